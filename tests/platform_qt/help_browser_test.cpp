/*
 * Tests the Qt help window against the manual compiled into the program's resources. It checks
 * that the manual has one anchor per help context, that its links resolve, that nothing is fetched
 * from outside, and that its pictures load from beside it. It also checks how the window is
 * created, placed, scrolled and searched. Most checks parse the manual into a QTextDocument and
 * walk its blocks and fragments for anchor names and image formats. Placement is tested as
 * arithmetic through Place_Inside and then on a real window; the Help_Find fixture makes the help
 * window active first, so key clicks sent to the focus widget reach the find bar or the browser.
 */
#include "platform/qt/help_browser.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using platform::qt::Help_Browser;

// The manual's HTML, or an empty string when the resource cannot be opened, which the first test
// reports as the manual not being compiled in.
QString Manual_Text() {
    QFile file(platform::qt::Manual_Resource());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Every anchor name of a laid-out document, with the block that holds it.
std::multimap<QString, QTextBlock> Anchors_Of(const QTextDocument& document) {
    // A multimap keeps repeated names, so a count above one shows a duplicated anchor.
    std::multimap<QString, QTextBlock> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            for (const QString& name : it.fragment().charFormat().anchorNames()) anchors.emplace(name, block);
    return anchors;
}

// Counts the non-overlapping matches of the pattern in the text.
qsizetype Count(const QRegularExpression& pattern, const QString& text) {
    qsizetype count = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext(); it.next()) ++count;
    return count;
}

// A name in the program's resources, in the folder of the manual.
QString Beside_The_Manual(const QString& name) {
    // Joins the manual resource's folder with the name, giving the path that a relative picture
    // name resolves to.
    return QFileInfo(platform::qt::Manual_Resource()).path() + QLatin1Char('/') + name;
}

// The pictures the manual shows, each checked to be one the program carries: a
// bare file name, so it resolves beside the manual (in the resources, and where
// the manual is installed) and never to a scheme, another folder or the network.
QStringList Pictures_Of(const QString& html) {
    // Captures the double-quoted src value of each img tag, ignoring case.
    const QRegularExpression image(QStringLiteral("<img\\b[^>]*\\bsrc=\"([^\"]*)\""),
                                   QRegularExpression::CaseInsensitiveOption);
    // A bare png name starts with a letter or digit, then allows only letters, digits, underscores
    // and hyphens, so no slash, dot-dot, colon or scheme can pass.
    const QRegularExpression bare_name(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]*\\.png$"));
    QStringList pictures;
    // Failures are recorded with EXPECT, so every bad picture is reported and the list is still
    // returned.
    for (auto it = image.globalMatch(html); it.hasNext();) {
        const QString source = it.next().captured(1);
        EXPECT_TRUE(bare_name.match(source).hasMatch()) << "a picture from outside: " << source.toStdString();
        EXPECT_TRUE(QFile::exists(Beside_The_Manual(source))) << "not in the resources: " << source.toStdString();
        pictures << source;
    }
    return pictures;
}

TEST(Help_Browser, The_Manual_Has_One_Topic_For_Every_Help_Context) {
    const QString html = Manual_Text();
    ASSERT_FALSE(html.isEmpty()) << "the manual is not compiled in";
    QTextDocument document;
    document.setHtml(html);
    const auto anchors = Anchors_Of(document);
    // Each help context is looked up by its number as an anchor name and must occur exactly once.
    for (const int context : platform::help::All_Contexts)
        EXPECT_EQ(anchors.count(QString::number(context)), 1u) << "help context " << context;
}

TEST(Help_Browser, Every_Link_Inside_The_Manual_Leads_Somewhere_And_Nothing_Is_Fetched) {
    const QString html = Manual_Text();
    QTextDocument document;
    document.setHtml(html);
    const auto anchors = Anchors_Of(document);
    // Only in-page links are checked, and each target must be exactly one anchor of the parsed
    // document.
    const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    // links is counted by the loop's increment, once per match.
    for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
        const QString target = it.next().captured(1);
        EXPECT_EQ(anchors.count(target), 1u) << "link to #" << target.toStdString();
    }
    EXPECT_GT(links, 20) << "the contents should link to the topics";
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    // The only thing the manual loads is a picture the program carries beside it:
    // every source is an image's, and each names a resource (Pictures_Of checks it).
    const QRegularExpression any_source(QStringLiteral("\\bsrc\\s*="), QRegularExpression::CaseInsensitiveOption);
    // When every src= belongs to an img tag, the two counts agree, and Pictures_Of also checks
    // each of those sources.
    EXPECT_EQ(Count(any_source, html), Pictures_Of(html).size()) << "a src= that is not a picture's";
    // Nor is anything loaded by the other ways a page can: style sheets and backgrounds.
    for (const char* loader : {"<link", "url(", "@import", "background=", "<object", "<embed", "<iframe"})
        EXPECT_FALSE(html.contains(QLatin1String(loader), Qt::CaseInsensitive)) << loader;
}

TEST(Help_Browser, The_Manual_Shows_Its_Pictures_From_The_Program_s_Resources) {
    const QString html = Manual_Text();
    const QStringList pictures = Pictures_Of(html);
    // main-window.png must be among them, so at least one real picture is checked.
    ASSERT_TRUE(pictures.contains(QStringLiteral("main-window.png"))) << "the main window's picture";

    Help_Browser help;
    help.Show_Contents();
    QTextDocument* document = help.Browser()->document();
    QStringList shown;
    // Collects the image names in the browser's document in document order, to compare with the
    // pictures named in the HTML.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFormat format = it.fragment().charFormat(); format.isImageFormat())
                shown << format.toImageFormat().name();
    EXPECT_EQ(shown, pictures);
    for (const QString& name : pictures) {
        SCOPED_TRACE(name.toStdString());
        const QImage carried(Beside_The_Manual(name));
        ASSERT_FALSE(carried.isNull()) << "not in the program's resources beside the manual";
        // What the help window drew: the document loads it through the browser, relative to the manual.
        const QVariant loaded = document->resource(QTextDocument::ImageResource, QUrl(name));
        QImage image = loaded.value<QImage>();
        if (image.isNull()) image = loaded.value<QPixmap>().toImage();
        ASSERT_FALSE(image.isNull()) << "the help window did not load it";
        EXPECT_EQ(image.size(), carried.size());
        EXPECT_GT(carried.width(), 100) << "a placeholder, not a picture of a window";
    }
}

TEST(Help_Browser, The_Window_Is_Made_When_First_Needed_And_Closed_By_Hiding) {
    Help_Browser help;
    // Closing before anything was shown does not create the window.
    help.Close();
    EXPECT_EQ(help.Window(), nullptr);

    // The first Show_Contents creates the top-level window and shows it.
    help.Show_Contents();
    ASSERT_NE(help.Window(), nullptr);
    EXPECT_TRUE(help.Window()->isVisible());
    EXPECT_TRUE(help.Window()->isWindow());
    EXPECT_EQ(help.Window()->objectName(), "Help_Window");
    EXPECT_EQ(help.Window()->windowTitle(), "Markstow Help");
    EXPECT_TRUE(help.Browser()->toPlainText().contains("Markstow"));

    // Close only hides: the window object remains after it.
    help.Close();
    EXPECT_FALSE(help.Window()->isVisible());
}

TEST(Help_Browser, A_Context_Brings_Its_Topic_Into_View_And_Contents_The_Top) {
    Help_Browser help;
    // Every context is shown in turn in the same browser, so each scroll starts from where the
    // previous topic left it.
    for (const int context : platform::help::All_Contexts) {
        SCOPED_TRACE(context);
        help.Show_Context(context);
        QTextBrowser* browser = help.Browser();
        const auto anchors = Anchors_Of(*browser->document());
        const auto found = anchors.find(QString::number(context));
        ASSERT_NE(found, anchors.end());
        // The topic is in view when its block's top lies in the visible band, from the scroll
        // value up to that value plus the viewport height.
        const qreal top = browser->document()->documentLayout()->blockBoundingRect(found->second).top();
        const int scrolled = browser->verticalScrollBar()->value();
        const int height = browser->viewport()->height();
        EXPECT_GE(top, scrolled);
        EXPECT_LT(top, scrolled + height);
    }
    // The last topics lie well below the first screen.
    EXPECT_GT(help.Browser()->verticalScrollBar()->value(), 0);

    // Showing the contents returns the scroll to the top.
    help.Show_Contents();
    EXPECT_EQ(help.Browser()->verticalScrollBar()->value(), 0);
}

TEST(Help_Browser, The_Window_Is_Placed_With_Its_Whole_Frame_On_The_Screen) {
    using platform::qt::Place_Inside;
    // The wanted client size and the frame around it: 4 on the sides and bottom, 30 on top.
    const QSize wanted(640, 560);
    const QMargins frame(4, 30, 4, 4);
    const struct {
        const char* name;
        QRect over;
        QRect available;
        QRect expected;
    } cases[] = {
        {"room to spare: over the middle of the main window",
         {300, 200, 400, 300},
         {0, 0, 1920, 1080},
         {180, 70, 640, 560}},
        {"a main window low on the screen", {100, 600, 500, 400}, {0, 0, 1280, 800}, {30, 236, 640, 560}},
        {"a main window off the right edge", {1200, 100, 400, 300}, {0, 0, 1280, 800}, {636, 30, 640, 560}},
        {"a screen lower than the window, a panel on top", {0, 0, 300, 200}, {0, 32, 1024, 500}, {4, 62, 640, 466}},
        {"a second screen, no main window", {}, {1920, 0, 1280, 1024}, {2240, 245, 640, 560}},
        {"a screen narrower than the window", {0, 0, 100, 100}, {0, 0, 600, 800}, {4, 30, 592, 560}},
    };
    // Worked cases: the first centres 640x560 on the main window's centre (500, 350), giving (180,
    // 70). In the second the window would start at y 520, but the frame bottom 520+560+4 passes
    // 800, so y moves up to 800-4-560 = 236. Where the screen is too short or too narrow the size
    // shrinks, to 500-30-4 = 466 high or 600-4-4 = 592 wide.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = Place_Inside(wanted, frame, c.over, c.available);
        EXPECT_EQ(place, c.expected);
        // In every case the rectangle grown by the frame must fit inside the available area.
        EXPECT_TRUE(c.available.contains(place.marginsAdded(frame)));
    }
}

TEST(Help_Browser, It_Opens_Inside_The_Screen_Of_The_Main_Window) {
    QWidget main;
    // The available area of the main window's screen bounds where the help may appear.
    const QRect room = main.screen()->availableGeometry();
    // Low on the screen, as after a move: centred over it the help would hang below the edge.
    main.setGeometry(room.left() + 20, room.bottom() - 150, 300, 140);
    main.show();
    Help_Browser help;
    help.Set_Main_Window(&main);
    help.Show_Contents();
    EXPECT_TRUE(room.contains(help.Window()->frameGeometry()));
    // The size is the wanted 640x560, cut down only where the screen is smaller.
    EXPECT_EQ(help.Window()->size(), QSize(640, 560).boundedTo(room.size()));

    // Moved half off the screen and closed, it comes back inside it.
    help.Window()->move(room.right() - 100, room.top());
    // Showing again after Close places the window anew, so a window moved partly off the screen
    // comes back inside it.
    help.Close();
    help.Show_Context(platform::help::About);
    EXPECT_TRUE(room.contains(help.Window()->frameGeometry()));
}

// Every match of `text` in the manual, in order, as selection starts.
std::vector<int> Matches(const QTextDocument& document, const QString& text) {
    std::vector<int> starts;
    // QTextDocument::find without flags ignores case, and passing the last cursor continues the
    // search after that match.
    for (QTextCursor at = document.find(text); !at.isNull(); at = document.find(text, at))
        starts.push_back(at.selectionStart());
    return starts;
}

// Shows the contents and makes the help window active before each find test.
class Help_Find : public ::testing::Test {
protected:
    void SetUp() override {
        help.Show_Contents();
        QWidget* window = help.Window();
        // The window must be active before the test types, since key clicks go to the focused
        // widget.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Start of the browser's selection, which is where the current match begins.
    int Selected() const { return help.Browser()->textCursor().selectionStart(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sends the key to whatever has focus, as a user's key press would reach it.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    Help_Browser help;
};

TEST_F(Help_Find, Ctrl_F_Opens_The_Bar_And_Typing_Finds_The_First_Match) {
    EXPECT_FALSE(help.Find_Bar()->isVisible());
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(help.Find_Bar()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), help.Find_Text());
    // The word is typed in capitals, yet the first match of the lower-case word must be selected.
    QTest::keyClicks(help.Find_Text(), "FOLDER");
    const std::vector<int> all = Matches(*help.Browser()->document(), "folder");
    ASSERT_GE(all.size(), 3u) << "the test needs a word the manual uses often";
    // Ignoring case, and grown in place as the word is typed.
    EXPECT_EQ(Selected(), all[0]);
    EXPECT_EQ(help.Browser()->textCursor().selectedText().toLower(), "folder");
    // An empty status means a match was found.
    EXPECT_EQ(help.Find_Status()->text(), "");
}

TEST_F(Help_Find, Enter_And_F3_Go_Forward_Shift_Goes_Back_And_Both_Wrap_Around) {
    help.Open_Find_Bar();
    QTest::keyClicks(help.Find_Text(), "folder");
    const std::vector<int> all = Matches(*help.Browser()->document(), "folder");
    ASSERT_GE(all.size(), 3u);
    // Each step names a key and the index into all of the match it should select, starting from
    // match 0, which typing selected.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::size_t expected;
    } steps[] = {
        {Qt::Key_Return, Qt::NoModifier, 1},
        {Qt::Key_F3, Qt::NoModifier, 2},
        {Qt::Key_Return, Qt::ShiftModifier, 1},
        {Qt::Key_F3, Qt::ShiftModifier, 0},
        // Before the first lies the last.
        {Qt::Key_Enter, Qt::ShiftModifier, all.size() - 1},
        // After the last lies the first.
        {Qt::Key_Enter, Qt::NoModifier, 0},
    };
    for (const auto& step : steps) {
        // Names the step in failure messages by its key sequence.
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        Key(step.key, step.modifiers);
        EXPECT_EQ(Selected(), all[step.expected]);
    }
    // F3 goes on with the focus in the manual.
    help.Browser()->setFocus();
    // F3 still moves to the next match while the browser has focus, here from match 0 to match 1.
    Key(Qt::Key_F3);
    EXPECT_EQ(Selected(), all[1]);
}

TEST_F(Help_Find, Text_That_Is_Not_There_Says_Not_Found_And_Escape_Closes_The_Bar) {
    help.Open_Find_Bar();
    QTest::keyClicks(help.Find_Text(), "folder");
    // The selection where folder was found, kept to show that a failed search does not move it.
    const int found = Selected();
    // Appending makes folderxqzv, which the manual does not contain.
    QTest::keyClicks(help.Find_Text(), "xqzv");
    EXPECT_EQ(help.Find_Status()->text(), "Not found");
    // Searching again with Return keeps the status and leaves the selection where it was.
    Key(Qt::Key_Return);
    EXPECT_EQ(help.Find_Status()->text(), "Not found");
    // The last match stays where the reader was.
    EXPECT_EQ(Selected(), found);

    // Escape hides only the find bar and clears its status; the help window stays open.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(help.Find_Bar()->isVisible());
    EXPECT_TRUE(help.Window()->isVisible());
    EXPECT_EQ(help.Find_Status()->text(), "");
}

TEST(Help_Browser, The_Program_Icon_Is_Compiled_In) {
    // The program icon is a compiled-in resource, checked here for its size and its transparency.
    const QImage icon(QStringLiteral(":/icons/markstow.png"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_TRUE(icon.hasAlphaChannel());
    // Drawn, not blank: the middle is covered, the corners are see-through.
    EXPECT_EQ(qAlpha(icon.pixel(32, 32)), 255);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
}

}  // namespace
