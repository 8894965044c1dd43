#include "app/qt/run_window.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdlib>
#include <optional>

#include "app/program.h"
#include "app/qt/main_window.h"
#include "core/report_error.h"
#include "core/run_error.h"
#include "platform/posix/environment.h"
#include "platform/qt/help_browser.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_pickers.h"
#include "platform/qt/single_instance.h"

namespace app {

int Run_Window(const char* program_path, const std::function<void(Main_Window&)>& shown) {
    // The program's command line is ignored, whatever it holds: not even the
    // toolkit's own options are taken from it.
    // A Wayland desktop lets no program in the background read the clipboard, so
    // the watch would never see a copy: run on XWayland, as clipboard managers
    // do, unless the user chose a platform.
    if (std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    int toolkit_argc = 1;
    char* toolkit_argv[] = {const_cast<char*>(program_path ? program_path : "markstow"), nullptr};
    QApplication application(toolkit_argc, toolkit_argv);
    QApplication::setApplicationName(QStringLiteral("Markstow"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/markstow.png")));

    // A second copy brings the first forward and ends, writing nothing.
    platform::qt::Single_Instance instance;
    if (instance.Hand_Over()) return EXIT_SUCCESS;

    platform::qt::Help_Browser help;
    platform::qt::Qt_Dialogs dialogs(help, nullptr);
    platform::qt::Qt_Clipboard clipboard;
    platform::qt::Qt_Pickers pickers;
    core::Error_Reporter reporter(dialogs, [] { std::exit(3); });

    std::optional<Program> program;
    try {
        program.emplace(platform::System_Environment(), dialogs, reporter);
    } catch (const core::Run_Error& e) {
        // Without its settings the program cannot start; say why instead of failing silently.
        platform::Tell(dialogs, e.Full_Text(), platform::Icon::Critical);
        return 2;
    }
    Main_Window window(*program, {clipboard, help, pickers});
    dialogs.Set_Parent(&window);
    pickers.Set_Parent(&window);
    help.Set_Main_Window(&window);
    instance.Listen([&window] { window.Show_From_Elsewhere(); });
    window.Start_Up();
    if (program->options.Load_To_Menu_Bar)
        window.showMinimized();  // the menu-bar window stands in for it
    else
        window.show();
    if (shown) QTimer::singleShot(0, &window, [&] { shown(window); });
    return QApplication::exec();
}

}  // namespace app
