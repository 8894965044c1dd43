#pragma once

#include <QObject>
#include <QTextCharFormat>
#include <cstddef>
#include <functional>
#include <string>

#include "capture/resource_tables.h"
#include "settings/options.h"

class QLabel;
class QMenu;
class QProgressBar;
class QTextDocument;
class QTextEdit;

namespace app {

// The widgets the multiple-URL pane works with.
struct Multi_Pane_Controls {
    QTextEdit* Box = nullptr;          // RichTextBox1
    QMenu* Context_Menu = nullptr;     // Markstow_PopUpMenu
    QLabel* Status = nullptr;          // the status bar's first panel
    QProgressBar* Progress = nullptr;  // shown during long loads and paints
};

// The multiple-URL pane's text box: a whole text or file loaded into it, every
// URL painted, and the selections already grabbed marked. Loads show their
// progress and let the window repaint, but take no user input until done.
class Multi_Pane : public QObject {
public:
    Multi_Pane(Multi_Pane_Controls controls, const settings::Display_Preferences& display,
               const capture::Resource_Tables& tables);

    // Replaces the content with the text in the "Multi Text" colour and font,
    // then paints its URLs as any content change not typed by the user does.
    void Load_Text(const std::string& text);
    // The same with a file's bytes, whatever they are (bad bytes are shown as
    // U+FFFD). Throws core::Run_Error when the file cannot be read.
    void Load_File(const std::string& path);
    // Paints every URL of the pane in the URL colour and font, underlined.
    void Recolour();
    // Grab Multi: the selected text, with the selection painted as used. The
    // pane stays busy afterwards, so no later change repaints over the marks.
    std::string Grab_Selection();

    // A double click on a painted URL selects it and calls `grab`, as
    // selecting it and Grab Multi would.
    void On_URL_Double_Click(std::function<void()> grab) { grab_ = std::move(grab); }

    bool Busy() const { return busy_; }
    bool User_Edit() const { return user_edit_; }
    // Stretches painted by the last Recolour.
    std::size_t Painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Content_Changed();
    void Insert_Text(const QString& text);
    void Paint(QTextDocument& document);
    void Show(QTextDocument* document);
    QTextCharFormat Multi_Format() const;
    QTextCharFormat URL_Format() const;
    QTextCharFormat Used_Format() const;
    bool Select_Painted_URL_At(const QPoint& at);

    Multi_Pane_Controls c_;
    const settings::Display_Preferences& display_;
    const capture::Resource_Tables& tables_;
    bool busy_ = false;       // the program is changing the pane: changes are not repainted
    bool user_edit_ = false;  // a click or key in the pane since its last change
    std::size_t painted_ = 0;
    std::function<void()> grab_;
};

}  // namespace app
