/*
 * Runs the Bookmark tab's two-pane view: it owns the Multi_Pane over RichTextBox1 and the Divide
 * splitter state. Connect wires the Multiple URL button, the Open menu item and the pop-up menu's
 * font and colour items. Layout and tab changes are asked of the window through the Calls
 * callbacks, while the shared Window_State flag Multi_Pane_Visible records whether the view is
 * open. Font and colour choices are stored through Run_Slot and repaint the pane only when asked
 * to.
 */
#include "app/qt/pane_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/qt/run_slot.h"
#include "app/window_messages.h"
#include "platform/qt/qt_strings.h"

namespace app {

Pane_View::Pane_View(QObject* parent, Page_Context context, int twips_per_pixel, Calls calls)
    : QObject(parent),
      context_(context),
      twips_per_pixel_(twips_per_pixel),
      calls_(std::move(calls)),
      multi_(std::make_unique<Multi_Pane>(Multi_Pane_Controls{context_.c.RichTextBox1, context_.c.Markstow_PopUpMenu,
                                                              context_.c.Panels[0], context_.c.ProgressBar1},
                                          context_.program.options.Display, context_.program.tables)),
      divide_(twips_per_pixel) {}

void Pane_View::Connect() {
    Controls& c = context_.c;
    connect(c.Multiple_URL_0, &QPushButton::clicked, this, [this] { Multiple_URL_0_Click(); });
    connect(c.Markstow_Open, &QAction::triggered, this, [this] { Markstow_Open_Click(); });
    // The Repaint argument decides whether the pane's URLs are painted again once the setting is
    // stored.
    connect(c.PopUp_Multi_Font, &QAction::triggered, this, [this] { Select_Font(Multi_Text_Font, Repaint::Nothing); });
    connect(c.PopUp_URL_Font, &QAction::triggered, this, [this] { Select_Font(URL_Font, Repaint::Pane); });
    connect(c.PopUp_Bookmark_Font, &QAction::triggered, this,
            [this] { Select_Font(Used_Bookmark_Font, Repaint::Nothing); });
    connect(c.PopUp_Multi_Colour, &QAction::triggered, this,
            [this] { Select_Colour(Multi_Text_Colour, Repaint::Pane); });
    connect(c.Popup_URL_Colour, &QAction::triggered, this, [this] { Select_Colour(URL_Colour, Repaint::Pane); });
    connect(c.PopUp_Bookmark_Colour, &QAction::triggered, this,
            [this] { Select_Colour(Used_Bookmark_Colour, Repaint::Pane); });
    connect(c.PopUp_ZivezadIvevu_Colour, &QAction::triggered, this,
            [this] { Select_Colour(ZivezadIvevu_Colour, Repaint::Nothing); });
}

void Pane_View::Enter_Two_Pane() {
    context_.window.Multi_Pane_Visible = true;
    // The percent Enter_Two_Pane returns, worked out from the window's current size and the last
    // percent, becomes the stored one.
    context_.window.Divide_Percent = app::Enter_Two_Pane(calls_.Layout_Now(), context_.window.Divide_Percent, divide_);
    context_.c.Reparse_URL_0->setText(QString::fromLatin1(messages::Grab_Multi));
    context_.c.Multiple_URL_0->setText(QString::fromLatin1(messages::Single_URL));
}

void Pane_View::Show_Multi_Pane(bool shown) {
    context_.c.Frame2_0->setVisible(shown);
    context_.c.Divider1->setVisible(shown);
    context_.c.Divider1->setEnabled(shown);
}

void Pane_View::Multiple_URL_0_Click() {
    if (!context_.window.Multi_Pane_Visible) {
        Enter_Two_Pane();
        const std::string text = context_.services.Clipboard.Text().value_or(std::string());
        // The clipboard's text gets a line break after it; an empty or missing clipboard loads
        // only the line break.
        multi_->Load_Text(text + "\r\n");
        calls_.Relayout();
        // Window events other than user input are handled before the pane appears, so it shows at
        // its new place rather than the old one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Show_Multi_Pane(true);
    } else {
        // The pane keeps its text until it is shown again.
        context_.window.Multi_Pane_Visible = false;
        context_.c.Reparse_URL_0->setText(QString::fromLatin1(messages::Grab_Clipboard));
        context_.c.Multiple_URL_0->setText(QString::fromLatin1(messages::Multiple_URL));
        Show_Multi_Pane(false);
        calls_.Relayout();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void Pane_View::Markstow_Open_Click() {
    platform::Open_File_Request request;
    request.title = messages::Open_Multiple_Title;
    request.filter = messages::Open_Multiple_Filter;
    request.filter_index = 2;
    request.default_extension = ".htm";
    request.must_exist = true;
    const std::optional<std::string> path = context_.services.Pickers.Open_File(request);
    if (!path) return;
    // The Bookmark tab comes up first, since the pane lies on it.
    calls_.Show_Bookmark_Tab();
    // An already open view keeps its divide percent; only a closed one is entered.
    if (!context_.window.Multi_Pane_Visible) Enter_Two_Pane();
    calls_.Relayout();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Show_Multi_Pane(true);
    // The pane is shown and laid out before the possibly long load, which shows its own progress.
    try {
        multi_->Load_File(*path);
    } catch (const core::Run_Error& e) {
        // Its own message, not the file-failure one: the user chose this file and would wait for it.
        context_.c.Panels[0]->clear();
        platform::Tell(context_.program.dialogs, messages::Cannot_Open(*path, e.Description()),
                       platform::Icon::Exclamation);
    }
    // Laid out again after the load, whether it succeeded or the error was told.
    calls_.Relayout();
}

void Pane_View::Divider1_MouseMove(const QPoint& at, int window_width) {
    // dividing_ makes a call arriving while an earlier one is still being handled return at once.
    if (!context_.window.Multi_Pane_Visible || dividing_) return;
    dividing_ = true;
    const int t = twips_per_pixel_;
    // Pixels become twips, as Divide works in them; with 15 twips per pixel, x = 40 becomes 600.
    divide_.Mouse_Move(true, at.x() * t, at.y() * t);
    // The new split is held so the entry frame keeps its minimum width in a window this wide.
    Keep_Entry_Minimum(divide_, window_width);
    calls_.Relayout();  // also the new "Divide Percent"
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    dividing_ = false;
}

void Pane_View::Select_Font(const Font_Setting& font, Repaint repaint) {
    settings::Display_Preferences& display = context_.program.options.Display;
    std::string name = display.*font.Name;
    int size = display.*font.Size;
    // A cancelled picker leaves name and size as they were read from the settings.
    if (const std::optional<platform::Font_Choice> chosen = context_.services.Pickers.Font({name, size})) {
        name = chosen->name;
        size = chosen->size;
    }
    // Stored also after a cancel, unchanged.
    Run_Slot(context_.program, [&] { Set_Font(context_.program.store, display, font, name, size); });
    if (repaint == Repaint::Pane) multi_->Recolour();
}

void Pane_View::Select_Colour(const Colour_Setting& colour, Repaint repaint) {
    settings::Display_Preferences& display = context_.program.options.Display;
    // A cancelled colour picker yields the current colour, so the value stored is unchanged.
    const long value = context_.services.Pickers.Colour(display.*colour.Colour).value_or(display.*colour.Colour);
    Run_Slot(context_.program, [&] { Set_Colour(context_.program.store, display, colour, value); });
    // The window is told after every colour choice, not only the URL colour's.
    calls_.URL_Colour_Changed();
    if (repaint == Repaint::Pane) multi_->Recolour();
}

}  // namespace app
