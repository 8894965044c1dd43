/*
 * Tests the Qt file, font and colour choosers. To_Name_Filters turns a pipe-separated
 * description/pattern list into Qt name filters, and Start_Folder picks where a chooser opens.
 * Build_Open_Dialog, Build_Font_Dialog and Build_Colour_Dialog make the dialogs, and Qt_Pickers
 * shows them modally and returns the choice, or nothing on cancel. Colour numbers convert to and
 * from QColor with red in the lowest byte. Modal cases go through Answer_When_Shown, which acts on
 * the chooser once the picker's own loop has shown it.
 */
#include "platform/qt/qt_pickers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/qt/colour_number.h"
#include "platform/qt/qt_strings.h"

namespace {

using platform::Font_Choice;
using platform::Open_File_Request;
using platform::qt::To_QString;
using platform::qt::To_Std;

TEST(Qt_Pickers, Filters_Become_Qt_Name_Filters_With_The_Right_One_Selected) {
    const QString all = QStringLiteral("All files (*)");
    const struct {
        std::string filter;
        int index;
        QStringList filters;
        QString selected;
    } cases[] = {
        {"All files (*.*)|*.*|Bookmark files (*.htm,*.html)|*.htm;*.html",
         2,
         {all, "Bookmark files (*.htm *.html)"},
         "Bookmark files (*.htm *.html)"},
        {"All files (*.*)|*.*|WS_FTP files (*.ini)|*.ini", 2, {all, "WS_FTP files (*.ini)"}, "WS_FTP files (*.ini)"},
        {"All files (*.*)|*.*|Favorite files (*.htm)|*.htm",
         2,
         {all, "Favorite files (*.htm)"},
         "Favorite files (*.htm)"},
        {"All files (*.*)|*.*|Hotlist files (*.hot)|*.hot", 2, {all, "Hotlist files (*.hot)"}, "Hotlist files (*.hot)"},
        {"All files (*.*)|*.*|CSV files (*.csv)|*.csv", 2, {all, "CSV files (*.csv)"}, "CSV files (*.csv)"},
        {"All files (*.*)|*.*|Opera Hotlist (*.adr)|*.adr", 2, {all, "Opera Hotlist (*.adr)"}, "Opera Hotlist (*.adr)"},
        // The index counts from 1; out of range falls back to the first.
        {"All files (*.*)|*.*|CSV files (*.csv)|*.csv", 1, {all, "CSV files (*.csv)"}, all},
        {"All files (*.*)|*.*|CSV files (*.csv)|*.csv", 0, {all, "CSV files (*.csv)"}, all},
        {"All files (*.*)|*.*|CSV files (*.csv)|*.csv", 3, {all, "CSV files (*.csv)"}, all},
        {"All files (*.*)|*.*|CSV files (*.csv)|*.csv", -1, {all, "CSV files (*.csv)"}, all},
        // A description left without patterns, or patterns that name nothing, are dropped;
        // the index still counts the pairs as written.
        {"All files (*.*)|*.*|Bookmark files", 2, {all}, all},
        {"All files (*.*)|*.*|", 2, {all}, all},
        {"All files (*.*)|*.*|Nothing| ; |Pages|*.htm", 3, {all, "Pages (*.htm)"}, "Pages (*.htm)"},
        {"All files (*.*)|*.*|Nothing| ; |Pages|*.htm", 2, {all, "Pages (*.htm)"}, all},
        {"", 2, {}, ""},
        {"|", 1, {}, ""},
        // Without bracketed patterns the description keeps all its words.
        {"Pages|*.htm; *.html", 1, {"Pages (*.htm *.html)"}, "Pages (*.htm *.html)"},
        {"Bookmarks (old style)|*.bm", 1, {"Bookmarks (old style) (*.bm)"}, "Bookmarks (old style) (*.bm)"},
        {"|*.htm", 1, {"(*.htm)"}, "(*.htm)"},
        {"Everything|*.*;*", 1, {"Everything (*)"}, "Everything (*)"},
    };
    // Worked example: the first case splits into the pairs (All files (*.*), *.*) and (Bookmark
    // files (*.htm,*.html), *.htm;*.html); each bracketed list in a description is replaced by the
    // patterns joined with spaces, *.* becomes *, and index 2 selects the second pair.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter + " #" + std::to_string(c.index));
        // The result holds the filter list and the selected entry; with no filters the selection
        // is empty, as the "" and "|" cases show.
        const auto result = platform::qt::To_Name_Filters(c.filter, c.index);
        EXPECT_EQ(result.filters, c.filters);
        // In the "Nothing| ; " cases the dropped pair still takes index 2, so index 3 picks Pages
        // and index 2 falls back to the first filter.
        EXPECT_EQ(result.selected, c.selected);
    }
}

// Creates an empty file; QFile closes it when it goes out of scope, and the absolute path is
// returned for comparison.
QString Write_File(const QTemporaryDir& folder, const QString& name) {
    QFile file(folder.filePath(name));
    file.open(QIODevice::WriteOnly);
    return QFileInfo(file).absoluteFilePath();
}

TEST(Qt_Pickers, Open_Dialog_Is_Built_From_The_Request) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QWidget parent;
    Open_File_Request request;
    request.title = "Open Bookmark File";
    request.filter = "All files (*.*)|*.*|Bookmark files (*.htm,*.html)|*.htm;*.html";
    request.filter_index = 2;
    request.default_extension = ".htm";
    request.start_folder = To_Std(folder.path());
    request.proposed_name = "bookmarks.htm";

    // The dialog opens in start_folder with proposed_name already selected, and the leading dot of
    // ".htm" is dropped to form the default suffix.
    auto dialog = platform::qt::Build_Open_Dialog(request, &parent);
    EXPECT_EQ(dialog->parentWidget(), &parent);
    EXPECT_EQ(dialog->windowTitle(), "Open Bookmark File");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList({"All files (*)", "Bookmark files (*.htm *.html)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "Bookmark files (*.htm *.html)");
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
    EXPECT_EQ(dialog->selectedFiles(), QStringList{QDir(folder.path()).absoluteFilePath("bookmarks.htm")});
    EXPECT_EQ(dialog->defaultSuffix(), "htm");

    // Qt reads the patterns out of the shown filter: every file for the first.
    auto* files = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->nameFilters(), QStringList({"*.htm", "*.html"}));
    dialog->selectNameFilter("All files (*)");
    EXPECT_EQ(files->nameFilters(), QStringList{"*"});

    // must_exist turns the mode from AnyFile to ExistingFile; an extension given without a dot is
    // kept as is.
    request.must_exist = true;
    request.default_extension = "csv";
    request.filter = "";
    dialog = platform::qt::Build_Open_Dialog(request, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->defaultSuffix(), "csv");
    // No usable filter: every file shows.
    files = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->nameFilters(), QStringList{"*"});
}

// A home folder of the test's own for as long as it lives.
class Home_Folder {
public:
    // The old value is read in the initialiser list before HOME is pointed at the temporary
    // folder; the destructor puts it back before the folder itself is removed, since members are
    // destroyed after the destructor body.
    Home_Folder() : old_(qgetenv("HOME")) { qputenv("HOME", folder_.path().toUtf8()); }
    ~Home_Folder() { qputenv("HOME", old_); }
    QString Path() const { return QDir(folder_.path()).absolutePath(); }

private:
    // Declared before old_, so it exists by the time the constructor body reads its path.
    QTemporaryDir folder_;
    QByteArray old_;
};

TEST(Qt_Pickers, A_Chooser_Opens_In_The_Home_Folder_Unless_Given_A_Folder_That_Exists) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString file = Write_File(elsewhere, "bookmarks.htm");
    Home_Folder home;
    const struct {
        const char* name;
        std::string start;
        QString expected;
    } cases[] = {
        {"nothing given", "", home.Path()},
        {"a folder that exists", To_Std(elsewhere.path()), elsewhere.path()},
        // The folder of a bare file name: the working folder, where a program started from a menu has no business.
        {"the working folder", ".", home.Path()},
        {"a relative folder", "tests", home.Path()},
        {"a folder that is gone", To_Std(elsewhere.path()) + "/gone", home.Path()},
        {"a file, not a folder", To_Std(file), home.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only an absolute path to an existing folder is kept; relative paths, missing folders and
        // files all fall back to HOME, which Home_Folder has set.
        EXPECT_EQ(platform::qt::Start_Folder(c.start), c.expected);
        Open_File_Request request;
        request.start_folder = c.start;
        const auto dialog = platform::qt::Build_Open_Dialog(request, nullptr);
        // The built dialog opens in the same folder Start_Folder picked.
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(c.expected).absolutePath());
    }
}

// Runs `answer` on the chooser once it is up over `parent`. A chooser still
// waiting after a while is closed, so a fault fails the test instead of hanging it.
template <typename Dialog>
void Answer_When_Shown(QWidget& parent, std::function<void(Dialog&)> answer) {
    // The five-second timer has the widget as its context, so it is dropped with it if the test
    // ends first.
    QTimer::singleShot(5000, &parent, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    // answer is captured by value because this lambda runs after Answer_When_Shown has returned;
    // parent is the timer's context object, so the lambda never runs after it is gone.
    QTimer::singleShot(0, &parent, [&parent, answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // An ASSERT here only leaves the lambda; the picker is then closed by the five-second
        // timer.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &parent);
        answer(*dialog);
    });
}

TEST(Qt_Pickers, Open_File_Returns_The_Chosen_Path_With_The_Default_Extension) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = Write_File(folder, "saved.htm");
    Write_File(folder, "notes");
    const QDir dir(folder.path());
    const struct {
        bool must_exist;
        QString typed;
        std::optional<QString> chosen;
    } cases[] = {
        {false, "new-list", dir.absoluteFilePath("new-list.htm")},
        {false, "new-list.html", dir.absoluteFilePath("new-list.html")},
        {false, "saved", existing},
        {true, "saved", existing},
        {true, "saved.htm", existing},
        {true, existing, existing},
        // The extension is added to any typed name without one, even when the bare name exists.
        {true, "notes", std::nullopt},
        {true, "missing", std::nullopt},
    };
    QWidget parent;
    platform::qt::Qt_Pickers pickers;
    pickers.Set_Parent(&parent);
    // Worked example: typing "saved" with default extension ".htm" yields saved.htm, which exists;
    // typing "notes" yields notes.htm, which does not, so with must_exist Qt refuses it even
    // though a file named notes is there.
    for (const auto& c : cases) {
        SCOPED_TRACE(To_Std(c.typed) + (c.must_exist ? " must exist" : ""));
        Open_File_Request request;
        request.title = "Open";
        request.filter = "All files (*.*)|*.*|Bookmark files (*.htm,*.html)|*.htm;*.html";
        request.default_extension = ".htm";
        request.start_folder = To_Std(folder.path());
        request.must_exist = c.must_exist;
        bool refused = false;
        Answer_When_Shown<QFileDialog>(parent, [&](QFileDialog& dialog) {
            dialog.selectFile(c.typed);
            // Qt says so in a box of its own when the file is not there; seeing it, close both.
            QTimer::singleShot(0, &dialog, [&] {
                // Queued before accept(), so it runs while Qt's warning box is open, if one is
                // shown.
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    refused = true;
                    box->close();
                }
            });
            // As the Open button does.
            static_cast<QDialog&>(dialog).accept();
            // If the accept was refused the chooser is still up; rejecting it makes Open_File
            // return nothing.
            if (dialog.isVisible()) dialog.reject();
        });
        const auto chosen = pickers.Open_File(request);
        if (c.chosen) {
            ASSERT_TRUE(chosen.has_value());
            EXPECT_EQ(To_QString(*chosen), *c.chosen);
        } else {
            EXPECT_EQ(chosen, std::nullopt);
            EXPECT_TRUE(refused);
        }
    }
}

TEST(Qt_Pickers, Open_File_Cancelled_Is_Nothing) {
    QWidget parent;
    platform::qt::Qt_Pickers pickers(&parent);
    Open_File_Request request;
    request.proposed_name = "bookmarks.htm";
    // Rejecting the chooser gives nothing even though a name was proposed.
    Answer_When_Shown<QFileDialog>(parent, [](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(pickers.Open_File(request), std::nullopt);
}

TEST(Qt_Pickers, Font_Starts_At_The_Current_One_And_Returns_The_Choice) {
    QWidget parent;
    platform::qt::Qt_Pickers pickers(&parent);
    auto dialog = platform::qt::Build_Font_Dialog({"DejaVu Serif", 14}, &parent);
    EXPECT_EQ(dialog->parentWidget(), &parent);
    EXPECT_EQ(dialog->currentFont().family(), "DejaVu Serif");
    EXPECT_EQ(dialog->currentFont().pointSize(), 14);

    Answer_When_Shown<QFontDialog>(parent, [](QFontDialog& shown) {
        QFont font("DejaVu Sans Mono");
        font.setPointSize(11);
        shown.setCurrentFont(font);
        shown.accept();
    });
    // The returned family and size come from the font the dialog held when accepted, not from the
    // one passed in.
    const auto chosen = pickers.Font({"DejaVu Serif", 14});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, "DejaVu Sans Mono");
    EXPECT_EQ(chosen->size, 11);

    Answer_When_Shown<QFontDialog>(parent, [](QFontDialog& shown) { shown.reject(); });
    EXPECT_EQ(pickers.Font({"DejaVu Serif", 14}), std::nullopt);
}

TEST(Qt_Pickers, Font_Size_Is_The_Nearest_Whole_Point) {
    const struct {
        qreal points;
        int size;
    } cases[] = {{8, 8}, {10.4, 10}, {10.6, 11}, {12.5, 13}};
    for (const auto& c : cases) {
        QFont font("DejaVu Sans");
        font.setPointSizeF(c.points);
        // Fractional sizes round to the nearest point, with halves going up: 10.4 gives 10, while
        // 10.6 and 12.5 give 11 and 13.
        const Font_Choice choice = platform::qt::Font_Choice_Of(font);
        EXPECT_EQ(choice.name, "DejaVu Sans");
        EXPECT_EQ(choice.size, c.size) << c.points;
    }
}

TEST(Qt_Pickers, Colour_Numbers_Hold_Red_Then_Green_Then_Blue) {
    const struct {
        long number;
        QColor colour;
    } cases[] = {
        {0, QColor(0, 0, 0)},
        {255, QColor(255, 0, 0)},
        {65280, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x800080, QColor(128, 0, 128)},
        {0x123456, QColor(0x56, 0x34, 0x12)},
        {0xFFFFFF, QColor(255, 255, 255)},
    };
    // Worked example: 0x123456 splits into red 0x56 from the low byte, green 0x34 and blue 0x12,
    // and the reverse puts them back in that order.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::qt::From_Colour_Number(c.number), c.colour) << c.number;
        EXPECT_EQ(platform::qt::To_Colour_Number(c.colour), c.number) << c.number;
    }
    // Bits above blue are not part of the colour.
    EXPECT_EQ(platform::qt::From_Colour_Number(0x10000FFL), QColor(255, 0, 0));
    // A colour made from hue, saturation and value is converted through its red, green and blue,
    // so pure blue gives 0xFF0000.
    EXPECT_EQ(platform::qt::To_Colour_Number(QColor::fromHsv(240, 255, 255)), 0xFF0000);
}

TEST(Qt_Pickers, Colour_Starts_At_The_Current_One_Unless_None_And_Returns_The_Choice) {
    QWidget parent;
    EXPECT_EQ(platform::qt::Build_Colour_Dialog(0x800080, &parent)->currentColor(), QColor(128, 0, 128));
    // Zero counts as no colour, so the dialog keeps the default a fresh QColorDialog starts with.
    EXPECT_EQ(platform::qt::Build_Colour_Dialog(0, &parent)->currentColor(), QColorDialog().currentColor());

    platform::qt::Qt_Pickers pickers(&parent);
    QColor shown_at;
    Answer_When_Shown<QColorDialog>(parent, [&](QColorDialog& shown) {
        shown_at = shown.currentColor();
        shown.setCurrentColor(QColor(0, 0, 255));
        shown.accept();
    });
    // 255 is pure red, which the dialog shows first; choosing pure blue returns 0xFF0000.
    EXPECT_EQ(pickers.Colour(255), 0xFF0000);
    EXPECT_EQ(shown_at, QColor(255, 0, 0));

    Answer_When_Shown<QColorDialog>(parent, [](QColorDialog& shown) { shown.reject(); });
    // Rejecting returns nothing rather than the starting colour.
    EXPECT_EQ(pickers.Colour(255), std::nullopt);
}

}  // namespace
