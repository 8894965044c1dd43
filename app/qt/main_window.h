#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "app/bookmark_entry.h"
#include "app/program.h"
#include "app/qt/file_chooser.h"
#include "app/qt/main_window_controls.h"
#include "app/qt/multi_pane.h"
#include "app/qt/page_context.h"
#include "app/qt/window_presence.h"
#include "app/window_layout.h"
#include "app/window_state.h"

namespace app {

class Bookmark_Page;
class File_Page;
class Folder_Page;
class Settings_Page;
class Popup_Page;
class Pane_View;

// The main window: the frame around the five tabs' pages. It places and lays
// out the window, shows the tabs, answers the window's events and keys, and
// keeps the tray icon and the menu-bar window (its presence). Each page wires its own tab;
// pages reach the window through their calls, never each other. The program's
// messages go through program.dialogs.
class Main_Window : public QMainWindow {
public:
    Main_Window(Program& program, Window_Services services);
    ~Main_Window() override;

    // The start-up sequence after the single-instance check: places the
    // window, loads the files and selects the first tab. Call before show().
    void Start_Up();
    // A second copy of the program asked this one to come forward.
    void Show_From_Elsewhere();

    // Makes the row this path is used by (its last registered one) current,
    // with that row's format: a path has one format however often it is
    // registered. An unregistered path changes nothing.
    void Force_Format(const std::string& new_file);

    const Window_State& State() const { return window_; }
    const Controls& Widgets() const { return c_; }
    const Multi_Pane& Pane() const;
    watch::Menu_Bar_Window* Menu_Bar() const { return presence_.Menu_Bar(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Make_Pages();
    void Connect_Handlers();
    void Ensure_Tab(int tab);
    void TabStrip1_Click();
    Tab_Shown Show_Tab(int tab);
    void File_Loaded();
    void Resize_Windows();
    Layout_Input Layout_Now() const;  // the window's size and metrics, in twips
    void Restore_Geometry();
    void Show_Options();
    Rect Window_Twips() const;
    bool Bookmark_File_Missing();  // shows the message and the File tab
    void After_Restore();
    void After_Saving(After_Save action);
    void Watch(bool on);

    Program& program_;
    Window_Services services_;
    Controls c_;
    Window_State window_;
    int twips_per_pixel_ = 15;
    bool first_show_done_ = false;
    bool closing_ = false;  // a save from the close question must not close again
    Window_Presence presence_;
    std::unique_ptr<File_Chooser> chooser_;
    // Children of the window, which deletes them.
    Pane_View* pane_ = nullptr;
    Bookmark_Page* bookmark_ = nullptr;
    File_Page* file_ = nullptr;
    Folder_Page* folder_ = nullptr;
    Settings_Page* settings_ = nullptr;
    Popup_Page* popup_ = nullptr;
};

}  // namespace app
