#include "app/qt/multi_pane.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cerrno>
#include <optional>
#include <vector>

#include "app/qt/busy_pointer.h"
#include "capture/url_spans.h"
#include "core/display_text.h"
#include "core/files.h"
#include "core/run_error.h"
#include "platform/qt/colour_number.h"
#include "platform/qt/qt_strings.h"

namespace app {
namespace {

using platform::qt::From_Colour_Number;
using platform::qt::To_QString;
using platform::qt::To_Std;

// Texts shorter than this load and paint too fast for a progress bar to mean anything.
constexpr std::size_t Progress_From = 256 * 1024;
// A long text goes into the box in pieces, the window repainting between them.
constexpr qsizetype Piece = 1024 * 1024;
constexpr std::size_t Read_Block = 4 * 1024 * 1024;

// A long piece of work shown in the status bar. Between steps the window
// repaints, at most every 50 ms, while the user's input waits for the end.
class Progress_Shown {
public:
    Progress_Shown(QProgressBar* bar, std::size_t text_size) : bar_(text_size >= Progress_From ? bar : nullptr) {
        if (!bar_) return;
        bar_->setRange(0, 1000);
        bar_->setValue(0);
        bar_->show();
        shown_for_.start();
    }
    ~Progress_Shown() {
        if (bar_) bar_->hide();
    }
    Progress_Shown(const Progress_Shown&) = delete;
    Progress_Shown& operator=(const Progress_Shown&) = delete;

    // `events`: whether the window may handle its pending events now; without
    // them only the bar itself is redrawn.
    void Step(std::size_t done, std::size_t total, bool events) {
        if (!bar_ || shown_for_.elapsed() < 50 || total == 0) return;
        shown_for_.restart();
        bar_->setValue(static_cast<int>(1000.0 * static_cast<double>(done) / static_cast<double>(total)));
        if (events) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        } else {
            bar_->repaint();
        }
    }

private:
    QProgressBar* bar_;
    QElapsedTimer shown_for_;
};

QTextCharFormat Font_Format(long colour, const std::string& font_name, int font_size) {
    QTextCharFormat format;
    format.setForeground(From_Colour_Number(colour));
    if (!font_name.empty()) format.setFontFamilies({To_QString(font_name)});
    if (font_size > 0) format.setFontPointSize(font_size);
    return format;
}

// The box's paragraph and line separators as line feeds, one for one, so that
// positions in the text stay the document's positions.
QString With_Line_Feeds(QString text) {
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
    return text;
}

// An empty document set up as the box's is. Documents are filled and painted
// before the box shows them: the box then lays them out in the background,
// where changes to a shown document would be laid out at once, all of it.
QTextDocument* Blank_Like(const QTextDocument& shown, QObject* owner) {
    auto* blank = new QTextDocument(owner);
    blank->setDefaultFont(shown.defaultFont());
    blank->setDefaultTextOption(shown.defaultTextOption());
    blank->setDocumentMargin(shown.documentMargin());
    return blank;
}

std::string Read_Whole_File(const std::string& path, QProgressBar* bar) {
    std::optional<Progress_Shown> progress;
    std::optional<std::string> bytes =
        core::Read_File_In_Blocks(path, Read_Block, [&](std::size_t done, std::size_t expected) {
            if (!progress) progress.emplace(bar, expected);
            progress->Step(done, expected, true);
        });
    if (!bytes) throw core::Error_From_Errno(ENOENT, path);
    return std::move(*bytes);
}

}  // namespace

Multi_Pane::Multi_Pane(Multi_Pane_Controls controls, const settings::Display_Preferences& display,
                       const capture::Resource_Tables& tables)
    : c_(controls), display_(display), tables_(tables) {
    c_.Box->setAcceptRichText(false);
    // The right button shows the program's own menu of fonts and colours.
    c_.Box->setContextMenuPolicy(Qt::PreventContextMenu);
    c_.Box->installEventFilter(this);
    c_.Box->viewport()->installEventFilter(this);
    connect(c_.Box, &QTextEdit::textChanged, this, [this] { Content_Changed(); });
}

QTextCharFormat Multi_Pane::Multi_Format() const {
    return Font_Format(display_.Multi_Text_Colour, display_.Multi_Text_Font_Name, display_.Multi_Text_Font_Size);
}

QTextCharFormat Multi_Pane::URL_Format() const {
    QTextCharFormat format = Font_Format(display_.URL_Colour, display_.URL_Font_Name, display_.URL_Font_Size);
    format.setFontUnderline(true);
    return format;
}

// The used-bookmark font is applied with its colour: a user who chose one expects to see it.
QTextCharFormat Multi_Pane::Used_Format() const {
    return Font_Format(display_.Used_Bookmark_Colour, display_.Used_Bookmark_Font_Name,
                       display_.Used_Bookmark_Font_Size);
}

void Multi_Pane::Load_Text(const std::string& text) {
    Busy_Pointer busy;
    Insert_Text(To_QString(core::Displayable_Text(text)));
}

void Multi_Pane::Load_File(const std::string& path) {
    Busy_Pointer busy;
    c_.Status->setText(QStringLiteral("Loading ...."));
    std::string shown;
    {
        const std::string bytes = Read_Whole_File(path, c_.Progress);
        shown = core::Displayable_Text(bytes);
    }
    Insert_Text(To_QString(shown));
}

void Multi_Pane::Insert_Text(const QString& text) {
    // The program's own change: painted as a change not typed is, once, at the end.
    busy_ = true;
    QTextDocument* document = Blank_Like(*c_.Box->document(), c_.Box);
    document->setUndoRedoEnabled(false);  // nothing to undo in a whole new text
    {
        Progress_Shown progress(c_.Progress, static_cast<std::size_t>(text.size()));
        QTextCursor cursor(document);
        const QTextCharFormat format = Multi_Format();
        for (qsizetype at = 0; at < text.size();) {
            qsizetype length = std::min(Piece, text.size() - at);
            // A surrogate pair stays in one piece.
            if (at + length < text.size() && text[at + length].isLowSurrogate()) --length;
            cursor.insertText(text.mid(at, length), format);
            at += length;
            progress.Step(static_cast<std::size_t>(at), static_cast<std::size_t>(text.size()), true);
        }
    }
    document->setUndoRedoEnabled(true);
    if (!document->isEmpty()) Paint(*document);
    Show(document);
    c_.Box->setCurrentCharFormat(Multi_Format());
    user_edit_ = false;
    busy_ = false;
}

void Multi_Pane::Content_Changed() {
    if (!busy_ && !user_edit_ && !c_.Box->document()->isEmpty()) Recolour();
    user_edit_ = false;
}

void Multi_Pane::Recolour() {
    busy_ = true;
    QTextDocument* document = c_.Box->document()->clone(c_.Box);
    Paint(*document);
    Show(document);
    busy_ = false;
}

void Multi_Pane::Paint(QTextDocument& document) {
    Busy_Pointer busy;
    if (document.characterCount() > 1000) c_.Status->setText(QStringLiteral("Loading ...."));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const std::string text = To_Std(With_Line_Feeds(document.toRawText()));
    const std::vector<capture::Text_Span> spans = capture::Find_URL_Spans(text, tables_);
    std::vector<std::size_t> positions;
    positions.reserve(2 * spans.size());
    for (const capture::Text_Span& span : spans) {
        positions.push_back(span.Start);
        positions.push_back(span.End);
    }
    core::To_Utf16_Positions(text, positions);

    // All stretches in one edit of the document.
    {
        Progress_Shown progress(c_.Progress, static_cast<std::size_t>(document.characterCount()));
        const QTextCharFormat format = URL_Format();
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        for (std::size_t i = 0; i < positions.size(); i += 2) {
            cursor.setPosition(static_cast<int>(positions[i]));
            cursor.setPosition(static_cast<int>(positions[i + 1]), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
            progress.Step(i / 2, spans.size(), false);
        }
        cursor.endEditBlock();
    }
    painted_ = spans.size();
    c_.Status->clear();
}

// The box shows the document, the caret at its start; the one it showed goes.
void Multi_Pane::Show(QTextDocument* document) {
    c_.Box->setDocument(document);  // deletes the one it showed, a child of the box
    c_.Box->setTextCursor(QTextCursor(document));
}

std::string Multi_Pane::Grab_Selection() {
    busy_ = true;
    QTextCursor cursor = c_.Box->textCursor();
    const QString selected = With_Line_Feeds(cursor.selectedText());
    if (cursor.hasSelection()) cursor.mergeCharFormat(Used_Format());
    return To_Std(selected);
}

bool Multi_Pane::Select_Painted_URL_At(const QPoint& at) {
    const QTextCursor place = c_.Box->cursorForPosition(at);
    const int position = place.position();
    // A painted URL is a run of its own format: underlined, as nothing else in the pane is.
    for (auto fragment = place.block().begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment run = fragment.fragment();
        if (position < run.position() || position >= run.position() + run.length()) continue;
        if (!run.charFormat().fontUnderline()) return false;
        QTextCursor url(c_.Box->document());
        url.setPosition(run.position());
        url.setPosition(run.position() + run.length(), QTextCursor::KeepAnchor);
        c_.Box->setTextCursor(url);
        return true;
    }
    return false;
}

bool Multi_Pane::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonDblClick: {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && grab_ && watched == c_.Box->viewport() &&
            Select_Painted_URL_At(click->position().toPoint())) {
            grab_();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        user_edit_ = true;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) c_.Context_Menu->popup(press->globalPosition().toPoint());
        break;
    }
    case QEvent::KeyPress:
    case QEvent::InputMethod: user_edit_ = true; break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace app
