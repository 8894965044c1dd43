// The multiple-URL pane with a large real bookmark export (a 1.2 MB Delicious
// export of some 6,000 links, from the shared real fixtures): "&Open", from
// the menu command to the last URL painted, against loading the same file
// into the same pane with nothing painted (read, decoded and put into the
// box). Both end when the box has laid out the whole text; the goal is in
// bench/goals.tsv. The real main window runs on the offscreen platform, its
// desktop services answered by the tests' fakes.

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/qt/main_window.h"
#include "bench/bench_support.h"
#include "bench/mean_times.h"
#include "core/report_error.h"
#include "tests/gui/fake_services.h"
#include "tests/support/fake_environment.h"
#include "tests/support/scripted_dialogs.h"

namespace {

const std::string Export = std::string(MARKSTOW_REAL_FIXTURES) + "/netscape/delicious_export_large_1.2MB.html";

// One main window in the two-pane view, over a folder of its own.
struct Window {
    Window() {
        const std::string config = folder.Path() + "/config";
        const std::string bookmarks = folder.File("bookmarks.html");
        test_support::Write_Bytes(bookmarks,
                                  "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n</DL><p>\n");
        std::filesystem::create_directories(config + "/Markstow");
        test_support::Write_Bytes(config + "/Markstow/Markstow.ini",
                                  "[General]\nCurrent Bookmark File=" + bookmarks + "\n[Bookmark List]\nFile 0=" +
                                      bookmarks + "\nSection 0=Top Level of Listing\nFormat 0=Netscape\n");
        program = std::make_unique<app::Program>(
            test_support::Fake_Environment(
                {{"HOME", folder.Path()}, {"XDG_CONFIG_HOME", config}, {"XDG_DATA_HOME", folder.Path() + "/data"}}),
            dialogs, reporter);
        window = std::make_unique<app::Main_Window>(*program, app::Window_Services{clipboard, help, pickers});
        window->Start_Up();
        window->resize(1000, 700);
        window->show();
        pickers.file = Export;
        Open();  // the two-pane view, and the file's pages in the page cache
    }
    void Open() {
        window->Widgets().Markstow_Open->trigger();
        QApplication::processEvents();
    }

    bench_support::Bench_Folder folder;
    test_support::Scripted_Dialogs dialogs;
    core::Error_Reporter reporter{dialogs, [] { std::abort(); }};
    gui_test::Fake_Clipboard clipboard;
    gui_test::Fake_Help help;
    gui_test::Fake_Pickers pickers;
    std::unique_ptr<app::Program> program;
    std::unique_ptr<app::Main_Window> window;
};

Window* The_Window = nullptr;

// A box lays out a new text in the background; both sides are timed until it
// has laid out the last line, and the window has handled what the load left.
void Lay_Out_All(QTextEdit& box) {
    QApplication::processEvents();
    QTextDocument* document = box.document();
    benchmark::DoNotOptimize(document->documentLayout()->blockBoundingRect(document->lastBlock()));
}

void Unpainted_Load(benchmark::State& state) {
    QTextEdit* box = The_Window->window->Widgets().RichTextBox1;
    for (auto _ : state) {
        QFile file(QString::fromStdString(Export));
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("export unreadable");
            return;
        }
        const QString text = QString::fromUtf8(file.readAll());
        {
            const QSignalBlocker quiet(box);  // the pane would paint it
            box->setPlainText(text);
        }
        Lay_Out_All(*box);
    }
    if (box->document()->characterCount() < 1'000'000) state.SkipWithError("the export did not load");
}

void Open_And_Paint(benchmark::State& state) {
    for (auto _ : state) {
        The_Window->Open();
        Lay_Out_All(*The_Window->window->Widgets().RichTextBox1);
    }
    const std::size_t painted = The_Window->window->Pane().Painted();
    if (painted < 6000 || !The_Window->dialogs.shown.empty()) state.SkipWithError("the export was not painted");
    state.counters["painted"] = static_cast<double>(painted);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::filesystem::exists(Export)) {
        std::fprintf(stderr, "pane_bench: no real fixtures at %s\n", Export.c_str());
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int toolkit_argc = 1;
    QApplication application(toolkit_argc, argv);
    Window window;
    The_Window = &window;
    benchmark::RegisterBenchmark("Unpainted_Load", Unpainted_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Open_And_Paint", Open_And_Paint)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    bench_support::Mean_Times reporter(bench_support::Mean_Times::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench_support::Report_Ratio(reporter, "pane_open_and_paint", "Open_And_Paint", "Unpainted_Load", "wall");
    return 0;
}
