#pragma once

#include <QColor>
#include <QKeySequence>
#include <QMainWindow>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/main_window_controls.h"
#include "app/multi_pane.h"
#include "app/program.h"
#include "app/window_layout.h"
#include "app/window_state.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/help.h"
#include "platform/pickers.h"
#include "settings/options.h"
#include "watch/menu_bar_window.h"
#include "watch/tray_icon.h"

class QAbstractButton;
class QLineEdit;

namespace app {

// The desktop services the window talks to; tests give it scripted ones.
struct Window_Services {
    platform::Clipboard& Clipboard;
    platform::Help_Window& Help;
    platform::Pickers& Pickers;
};

// The main window. It only wires: each handler copies its boxes into the
// engine's calls and shows what they return. The program's messages go
// through program.dialogs.
class Main_Window : public QMainWindow {
public:
    Main_Window(Program& program, Window_Services services);

    // The start-up sequence after the single-instance check: places the
    // window, loads the files and selects the first tab. Call before show().
    void Start_Up();
    // A second copy of the program asked this one to come forward.
    void Show_From_Elsewhere();

    // Makes the last registered row with this path current; an unregistered
    // path changes nothing. The format is the registered one.
    void Force_Format(const std::string& new_file, const std::string& new_format);

    const Window_State& State() const { return window_; }
    const Controls& Widgets() const { return c_; }
    const Multi_Pane& Pane() const { return *multi_; }
    watch::Menu_Bar_Window* Menu_Bar() const { return menu_bar_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect_Handlers();
    void Connect_Keys();
    void Show_Popup_Note();
    void Show_Bridge_Offer();
    void Bridge_1_Click();
    void Connect_Tab(int tab);
    void Ensure_Tab(int tab);
    QAbstractButton* Button_With_Mnemonic(const QKeySequence& key) const;
    void Set_Tab_Order();
    void TabStops(int tab);
    void TabStrip1_Click();
    void Tab_0();
    void Tab_1();
    void Tab_2();
    void Resize_Windows();
    Layout_Input Layout_Now() const;  // the window's size and metrics, in twips
    void Restore_Geometry();
    void Show_Options();
    Rect Window_Twips() const;

    void Select_File(std::size_t index);  // the three file choosers, then Combo1_0_Click
    void Combo1_0_Click();
    void Combo2_0_Click(int index);
    void Remove_File(std::size_t index);
    void Save_URL_0_Click();
    void Clear_URL_0_Click();
    void Reparse_URL_0_Click();
    void Clean_Up_URL_Click();
    void Name_0_Click();
    void Browse_0_Click();
    void Markstow_About_Click();
    void Add_File_1_Click();
    void Option1_1_Click(std::size_t index);
    void Clear_Format_Options();
    void Remove_File_1_Click();
    void Add_Header_0_Click();
    void Add_Seperator_0_Click();
    void Setting_Click(std::size_t index);
    void Tab_5(bool enable);
    void Timer2_Timer();
    void Show_Tray(bool shown);
    void Show_Menu_Bar(bool shown);
    void Minimised_Away();
    void PopupCommand_Click(std::size_t index);
    void PopupNew_Click();
    void Watch_Box_Done(QLineEdit* box, const settings::Setting_Key& key, int settings::Options::*value);
    using Display = settings::Display_Preferences;
    enum class Repaint { Pane, Nothing };
    void Select_Font(const settings::Setting_Key& name_key, const settings::Setting_Key& size_key,
                     std::string Display::*name, int Display::*size, Repaint repaint);
    void Select_Colour(const settings::Setting_Key& key, long Display::*colour, Repaint repaint);
    void Multiple_URL_0_Click();
    void Markstow_Open_Click();
    void Enter_Two_Pane();
    void Show_Multi_Pane(bool shown);
    void Divider1_MouseMove(const QPoint& at);
    void Timer1_Timer();
    void Arm_Holding_Timer();
    void After_Restore();

    bool Bookmark_File_Missing();  // shows the message and the File tab
    void Show_URL_Colour(bool altered);
    void Focus_Entry(QWidget* box);
    QWidget* Entry_Focus() const;
    int Selected_File() const;

    Program& program_;
    Window_Services services_;
    Controls c_;
    Window_State window_;
    Divide divide_;
    bool dividing_ = false;  // a splitter move is being handled
    int twips_per_pixel_ = 15;
    bool first_show_done_ = false;
    bool closing_ = false;  // a save from the close question must not close again
    QColor url_text_colour_;
    watch::Tray_Icon tray_;
    std::unique_ptr<Multi_Pane> multi_;
    std::unique_ptr<watch::Menu_Bar_Window> menu_bar_;
    bool told_no_tray_ = false;
    int watch_countdown_ = 0;   // ticks of Timer2 before the clipboard is looked at again
    std::string dialog_start_;  // where the File tab's file chooser opens, kept for the run  // Text1_0's own colour,
                                // given back by Clear
};

}  // namespace app
