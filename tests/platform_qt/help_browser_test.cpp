#include "platform/qt/help_browser.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

using platform::qt::Help_Browser;

QString Manual_Text() {
    QFile file(platform::qt::Manual_Resource());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Every anchor name of a laid-out document, with the block that holds it.
std::multimap<QString, QTextBlock> Anchors_Of(const QTextDocument& document) {
    std::multimap<QString, QTextBlock> anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            for (const QString& name : it.fragment().charFormat().anchorNames()) anchors.emplace(name, block);
    return anchors;
}

TEST(Help_Browser, The_Manual_Has_One_Topic_For_Every_Help_Context) {
    const QString html = Manual_Text();
    ASSERT_FALSE(html.isEmpty()) << "the manual is not compiled in";
    QTextDocument document;
    document.setHtml(html);
    const auto anchors = Anchors_Of(document);
    for (const int context : platform::help::All_Contexts)
        EXPECT_EQ(anchors.count(QString::number(context)), 1u) << "help context " << context;
}

TEST(Help_Browser, Every_Link_Inside_The_Manual_Leads_Somewhere_And_Nothing_Is_Fetched) {
    const QString html = Manual_Text();
    QTextDocument document;
    document.setHtml(html);
    const auto anchors = Anchors_Of(document);
    const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
        const QString target = it.next().captured(1);
        EXPECT_EQ(anchors.count(target), 1u) << "link to #" << target.toStdString();
    }
    EXPECT_GT(links, 20) << "the contents should link to the topics";
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("src="), Qt::CaseInsensitive));
}

TEST(Help_Browser, The_Window_Is_Made_When_First_Needed_And_Closed_By_Hiding) {
    Help_Browser help;
    help.Close();
    EXPECT_EQ(help.Window(), nullptr);

    help.Show_Contents();
    ASSERT_NE(help.Window(), nullptr);
    EXPECT_TRUE(help.Window()->isVisible());
    EXPECT_TRUE(help.Window()->isWindow());
    EXPECT_EQ(help.Window()->objectName(), "Help_Window");
    EXPECT_EQ(help.Window()->windowTitle(), "Markstow Help");
    EXPECT_TRUE(help.Browser()->toPlainText().contains("Markstow"));

    help.Close();
    EXPECT_FALSE(help.Window()->isVisible());
}

TEST(Help_Browser, A_Context_Brings_Its_Topic_Into_View_And_Contents_The_Top) {
    Help_Browser help;
    for (const int context : platform::help::All_Contexts) {
        SCOPED_TRACE(context);
        help.Show_Context(context);
        QTextBrowser* browser = help.Browser();
        const auto anchors = Anchors_Of(*browser->document());
        const auto found = anchors.find(QString::number(context));
        ASSERT_NE(found, anchors.end());
        const qreal top = browser->document()->documentLayout()->blockBoundingRect(found->second).top();
        const int scrolled = browser->verticalScrollBar()->value();
        const int height = browser->viewport()->height();
        EXPECT_GE(top, scrolled);
        EXPECT_LT(top, scrolled + height);
    }
    // The last topics lie well below the first screen.
    EXPECT_GT(help.Browser()->verticalScrollBar()->value(), 0);

    help.Show_Contents();
    EXPECT_EQ(help.Browser()->verticalScrollBar()->value(), 0);
}

TEST(Help_Browser, The_Program_Icon_Is_Compiled_In) {
    const QImage icon(QStringLiteral(":/icons/markstow.png"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_TRUE(icon.hasAlphaChannel());
    // Drawn, not blank: the middle is covered, the corners are see-through.
    EXPECT_EQ(qAlpha(icon.pixel(32, 32)), 255);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
}

}  // namespace
