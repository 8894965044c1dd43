/*
 * Checks that Qt_Clipboard::Text returns the system clipboard's plain text as UTF-8. It returns
 * nothing when there is no text, or when the data carries the password hint with the value
 * "secret". Each case puts fresh data on the clipboard through Put, then reads it back (sometimes
 * twice) through the same Qt_Clipboard.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// setMimeData takes ownership of the data, so each caller allocates a new QMimeData and never
// deletes it.
void Put(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard); }

TEST(Qt_Clipboard, Reads_Text_As_UTF8) {
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x93 http://www.example.com/\n"));
    Put(data);
    EXPECT_EQ(platform::qt::Qt_Clipboard().Text(), "Caf\xC3\xA9 \xE2\x80\x93 http://www.example.com/\n");
}

TEST(Qt_Clipboard, Nothing_When_There_Is_No_Text) {
    platform::qt::Qt_Clipboard clipboard;
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    EXPECT_EQ(clipboard.Text(), std::nullopt);

    auto* picture_only = new QMimeData;
    picture_only->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    Put(picture_only);
    EXPECT_EQ(clipboard.Text(), std::nullopt);
}

TEST(Qt_Clipboard, A_Password_Marked_Secret_Is_Never_Read) {
    platform::qt::Qt_Clipboard clipboard;
    auto* secret = new QMimeData;
    secret->setText(QStringLiteral("hunter2"));
    secret->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    Put(secret);
    EXPECT_EQ(clipboard.Text(), std::nullopt);

    // Only the value "secret" hides the text.
    auto* other_hint = new QMimeData;
    other_hint->setText(QStringLiteral("http://example.com/"));
    other_hint->setData(QStringLiteral("x-kde-passwordManagerHint"), "public");
    Put(other_hint);
    EXPECT_EQ(clipboard.Text(), "http://example.com/");
}

TEST(Qt_Clipboard, What_Is_Kept_Between_Looks_Follows_Every_Change) {
    platform::qt::Qt_Clipboard clipboard;
    // The last text equals the first, so a read must follow each replacement even when the content
    // returns to an earlier value.
    for (const char* text : {"ftp://first.example/", "ftp://second.example/", "ftp://first.example/"}) {
        auto* data = new QMimeData;
        data->setText(QString::fromLatin1(text));
        Put(data);
        EXPECT_EQ(clipboard.Text(), text);
        EXPECT_EQ(clipboard.Text(), text) << "a second look at an unchanged clipboard";
    }
    Put(new QMimeData);
    EXPECT_EQ(clipboard.Text(), std::nullopt);
}

}  // namespace
