// Start-up of the window program, as whole processes, against a bare Qt window
// of the same kind: a menu bar, five tabs of labelled boxes and buttons and a
// status bar, at Markstow's first size, with nothing behind them. All run on
// the offscreen platform, interleaved in the same run, so the loading of the
// toolkit and the page cache cost them alike. Markstow starts with 20
// registered bookmark files, the current one a 22 MB Netscape file of 2,000
// folders. Start-up and the idle resident memory are each set against the
// window of the same kind (the goals are in bench/goals.tsv). Two more
// baselines tell where the difference lies: the least any Qt program with a
// window does (an empty main window, at its own small size), and a window with
// a menu and a line of text, which loads the fonts any real window loads.
//
// The bench program is also the child: run with --child=KIND it becomes one of
// the measured programs instead (see Run_Child).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/qt/main_window.h"
#include "app/qt/run_window.h"
#include "bench/bench_support.h"
#include "bench/mean_times.h"
#include "bench/netscape_file.h"
#include "settings/settings_store.h"
#include "stores/registration.h"
#include "stores/store_dispatch.h"

extern char** environ;

namespace {

constexpr int Registered = 20;
constexpr int Idle_Ms = 1500;
// A child that shows a message box on the offscreen platform would wait for
// an answer forever; this ends it instead.
constexpr unsigned Child_Time_Limit_S = 60;
// How a markstow child ends when it came up without the files it was given.
constexpr int Not_What_Was_Measured = 90;
// Markstow's window at its first start, in pixels at 15 twips a pixel.
constexpr int Markstow_Width = 551;
constexpr int Markstow_Height = 361;

// ---- The children

// A field of /proc/self/status in kB ("VmRSS", "RssAnon"), or -1.
long Status_Kb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// Idle in the event loop, then print the resident memory (all of it, then the
// part that is the process's own rather than pages of shared libraries and
// fonts) and end.
void Report_Memory_Later() {
    QTimer::singleShot(Idle_Ms, [] {
        std::printf("%ld %ld\n", Status_Kb("VmRSS"), Status_Kb("RssAnon"));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

// Shows the window and ends once it is up, or reports its memory after idling.
int Show_And_Run(QMainWindow& window, bool idle) {
    window.show();
    QTimer::singleShot(0, &window, [idle] {
        if (idle)
            Report_Memory_Later();
        else
            QCoreApplication::quit();
    });
    return QApplication::exec();
}

// An empty main window; with `text`, a menu bar and a line of text as well,
// so it also loads the fonts and draws text as any real window does.
int Empty_Window(const char* program, bool idle, bool text) {
    int toolkit_argc = 1;
    char* toolkit_argv[] = {const_cast<char*>(program), nullptr};
    QApplication application(toolkit_argc, toolkit_argv);
    QMainWindow window;
    if (text) {
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        window.setCentralWidget(new QLabel(QStringLiteral("Select file and folder and edit Netscape bookmark")));
    }
    return Show_And_Run(window, idle);
}

// A bare window of Markstow's kind, at its first size: a menu bar, five tabs of
// labelled boxes and buttons, and a status bar, all made at once, with no
// settings, files or lists behind them.
int Same_Kind_Window(const char* program, bool idle) {
    int toolkit_argc = 1;
    char* toolkit_argv[] = {const_cast<char*>(program), nullptr};
    QApplication application(toolkit_argc, toolkit_argv);
    QMainWindow window;
    for (const char* menu : {"&File", "&Edit", "&Help"}) {
        QMenu* items = window.menuBar()->addMenu(QString::fromUtf8(menu));
        for (const char* item : {"&Open", "&Save", "E&xit"}) items->addAction(QString::fromUtf8(item));
    }
    auto* tabs = new QTabWidget;
    for (const char* caption : {"Bookmark", "File", "Folder", "Settings", "Popup"}) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        auto* box = new QGroupBox(QStringLiteral("Select file and folder"));
        auto* fields = new QGridLayout(box);
        for (int row = 0; row < 3; ++row) {
            fields->addWidget(new QLabel(QStringLiteral("Label %1").arg(row)), row, 0);
            if (row == 0)
                fields->addWidget(new QComboBox, row, 1);
            else
                fields->addWidget(new QLineEdit, row, 1);
        }
        grid->addWidget(box, 0, 0, 1, 3);
        for (int column = 0; column < 3; ++column) {
            grid->addWidget(new QCheckBox(QStringLiteral("Option %1?").arg(column)), 1, column);
            grid->addWidget(new QPushButton(QStringLiteral("Button %1").arg(column)), 2, column);
        }
        tabs->addTab(page, QString::fromUtf8(caption));
    }
    window.setCentralWidget(tabs);
    for (int panel = 0; panel < 3; ++panel) window.statusBar()->addWidget(new QLabel(QStringLiteral(" ")), 1);
    window.resize(Markstow_Width, Markstow_Height);
    return Show_And_Run(window, idle);
}

int Markstow_Window(const char* program, bool idle) {
    int status = 0;
    const int ended = app::Run_Window(program, [idle, &status](app::Main_Window& window) {
        // Started, but without the files it was given, it measured less than it claims.
        if (window.Widgets().Combo1_0->count() != Registered ||
            window.Widgets().Combo2_0->count() < bench_support::Folders) {
            std::fprintf(stderr, "markstow started with %d files and %d folders listed\n",
                         window.Widgets().Combo1_0->count(), window.Widgets().Combo2_0->count());
            status = Not_What_Was_Measured;
            QCoreApplication::quit();
            return;
        }
        if (idle)
            Report_Memory_Later();
        else
            QCoreApplication::quit();
    });
    return status ? status : ended;
}

// kind: "markstow", "empty", "text" or "kind", or one of those followed by "-idle".
int Run_Child(const std::string& kind, const char* program) {
    ::alarm(Child_Time_Limit_S);
    const bool idle = kind.size() > 5 && kind.compare(kind.size() - 5, 5, "-idle") == 0;
    const std::string base = idle ? kind.substr(0, kind.size() - 5) : kind;
    if (base == "markstow") return Markstow_Window(program, idle);
    if (base == "kind") return Same_Kind_Window(program, idle);
    if (base == "empty" || base == "text") return Empty_Window(program, idle, base == "text");
    std::fprintf(stderr, "unknown child %s\n", kind.c_str());
    return 2;
}

// ---- The parent

// The user's folders of every child: home, settings, data, runtime and the
// temporary folder (which holds the single-instance socket, so a Markstow the
// user is running is never asked to take over).
struct Session {
    bench_support::Bench_Folder folder;
    std::string home = folder.File("home");
    std::string config = folder.File("config");
    std::string data = folder.File("data");
    std::string runtime = folder.File("runtime");
    std::string temp = folder.File("tmp");
    std::string files = folder.File("files");
    std::string log = folder.File("child.log");
    std::string program;  // argv[0], handed on to the children
    std::vector<std::string> environment;
};

Session* session = nullptr;

std::vector<std::string> Child_Environment(const Session& s) {
    const std::map<std::string, std::string> ours{{"HOME", s.home},          {"XDG_CONFIG_HOME", s.config},
                                                  {"XDG_DATA_HOME", s.data}, {"XDG_RUNTIME_DIR", s.runtime},
                                                  {"TMPDIR", s.temp},        {"QT_QPA_PLATFORM", "offscreen"}};
    // Dropped so that nothing of the user's desktop or Windows folders reaches the children.
    const std::vector<std::string> dropped{"DISPLAY",        "WAYLAND_DISPLAY", "MARKSTOW_WINDOWS_DIR", "WINEPREFIX",
                                           "XDG_CACHE_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool keep = !ours.count(name);
        for (const auto& drop : dropped) keep = keep && name != drop;
        if (keep) environment.push_back(text);
    }
    for (const auto& [name, value] : ours) environment.push_back(name + "=" + value);
    return environment;
}

struct Child_Result {
    int status = -1;     // exit status, or 128 + signal
    double seconds = 0;  // spawn to exit
    std::string out;     // standard output
};

// Starts this program as the child `kind` and waits for it to end.
Child_Result Run(const std::string& kind) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, session->log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string child_argument = "--child=" + kind;
    std::vector<char*> argv{session->program.data(), child_argument.data(), nullptr};
    std::vector<char*> envp;
    for (auto& entry : session->environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    Child_Result result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0) {
        ::close(pipe_ends[0]);
        return result;
    }
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        result.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    int wait_status = 0;
    while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return result;
}

// Runs the child; on a failure stops the benchmark with the reason and the child's messages.
std::optional<Child_Result> Run_Checked(benchmark::State& state, const std::string& kind) {
    Child_Result result = Run(kind);
    if (result.status == 0) return result;
    std::string reason = "child " + kind + " ended with status " + std::to_string(result.status);
    if (result.status == Not_What_Was_Measured) reason += " (its files were not loaded)";
    if (result.status == 128 + SIGALRM) reason += " (it ran too long: a message box?)";
    const std::string messages = test_support::Read_Bytes(session->log);
    if (!messages.empty()) reason += ": " + messages.substr(0, 400);
    state.SkipWithError(reason.c_str());
    return std::nullopt;
}

// 20 registered files of six formats, the last and current one the big Netscape file.
void Make_Files(Session& s) {
    for (const auto& dir : {s.home, s.config + "/Markstow", s.data, s.runtime, s.temp, s.files})
        std::filesystem::create_directories(dir);
    std::filesystem::permissions(s.runtime, std::filesystem::perms::owner_all);
    const std::string big = s.files + "/bookmarks.html";
    bench_support::Write_Whole_File(big, bench_support::Netscape_Bookmark_File());

    bench_support::Quiet_Services services;
    services.files = stores::Registered_Files();
    settings::Settings_Store store(s.config + "/Markstow/Markstow.ini");
    const char* const formats[] = {"Netscape", "Opera", "CSV", "Mosaic", "Compuserve", "Websurfer"};
    for (int n = 0; n + 1 < Registered; ++n) {
        const std::string format = formats[n % 6];
        const std::string path = s.files + "/small-" + std::to_string(n) + "." + format;
        if (stores::Create_New_Bookmark_File(services.context, path, "Small " + std::to_string(n), format) != 0 ||
            stores::Register_Bookmark_File(services.context, store, services.files, path, format) !=
                stores::Registration::Added)
            std::abort();
    }
    if (stores::Register_Bookmark_File(services.context, store, services.files, big, "Netscape") !=
        stores::Registration::Added)
        std::abort();
    settings::Settings_Store::Batch batch(store);
    store.Set(settings::keys::Current_Bookmark_File, big);
    store.Set(settings::keys::Current_Bookmark_Section, services.files.back().Folder);
    store.Set(settings::keys::Current_Bookmark_Format, "Netscape");
    batch.Commit();
    if (!services.dialogs.shown.empty()) std::abort();
}

void BM_Start_Empty_Window(benchmark::State& state) {
    for (auto _ : state)
        if (!Run_Checked(state, "empty")) break;
}

// What of the difference any window with a menu and text pays, not Markstow's own work.
void BM_Start_Text_Window(benchmark::State& state) {
    for (auto _ : state)
        if (!Run_Checked(state, "text")) break;
}

// Each iteration also starts the empty window and the window of the same kind,
// untimed, for the ratios.
void BM_Start_Markstow(benchmark::State& state) {
    double empty = 0;
    double kind = 0;
    double markstow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto bare = Run_Checked(state, "empty");
        const auto same_kind = bare ? Run_Checked(state, "kind") : std::nullopt;
        state.ResumeTiming();
        if (!same_kind) break;
        const auto result = Run_Checked(state, "markstow");
        if (!result) break;
        empty += bare->seconds;
        kind += same_kind->seconds;
        markstow += result->seconds;
    }
    const double n = static_cast<double>(state.iterations());
    if (empty > 0 && kind > 0) {
        state.counters["empty_ms"] = empty / n * 1000;
        state.counters["kind_ms"] = kind / n * 1000;
        state.counters["markstow_ms"] = markstow / n * 1000;
        state.counters["vs_empty"] = markstow / empty;
        state.counters["vs_kind"] = markstow / kind;
    }
}

// Resident memory once each program has idled for 1.5 s after showing its
// window: all of it (VmRSS), and the process's own part (RssAnon) without the
// pages of shared libraries and fonts.
void BM_Idle_Memory(benchmark::State& state) {
    const char* const kinds[] = {"empty", "text", "kind", "markstow"};
    double rss[4] = {0, 0, 0, 0};
    double anon[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            const auto result = Run_Checked(state, std::string(kinds[k]) + "-idle");
            if (!result) return;
            long rss_kb = 0;
            long anon_kb = 0;
            if (std::sscanf(result->out.c_str(), "%ld %ld", &rss_kb, &anon_kb) != 2 || rss_kb <= 0 || anon_kb <= 0) {
                state.SkipWithError("a child reported no resident memory");
                return;
            }
            rss[k] += static_cast<double>(rss_kb);
            anon[k] += static_cast<double>(anon_kb);
        }
    }
    const double n = static_cast<double>(state.iterations());
    for (int k = 0; k < 4; ++k) {
        state.counters[std::string("rss_kb_") + kinds[k]] = rss[k] / n;
        state.counters[std::string("anon_kb_") + kinds[k]] = anon[k] / n;
    }
    state.counters["rss_vs_empty"] = rss[3] / rss[0];
    state.counters["rss_vs_text"] = rss[3] / rss[1];
    state.counters["rss_vs_kind"] = rss[3] / rss[2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strncmp(argv[1], "--child=", 8) == 0) return Run_Child(argv[1] + 8, argv[0]);

    Session s;
    s.program = argv[0];
    s.environment = Child_Environment(s);
    session = &s;
    Make_Files(s);
    // The first start seeds the settings and fills the caches: the timed runs
    // all start from the same files.
    for (const char* kind : {"empty", "text", "kind", "markstow"}) {
        const Child_Result warm = Run(kind);
        if (warm.status != 0) {
            std::fprintf(stderr, "the first %s start ended with status %d: %s\n", kind, warm.status,
                         test_support::Read_Bytes(s.log).c_str());
            return 1;
        }
    }

    benchmark::RegisterBenchmark("BM_Start_Empty_Window", BM_Start_Empty_Window)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
    benchmark::RegisterBenchmark("BM_Start_Text_Window", BM_Start_Text_Window)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
    benchmark::RegisterBenchmark("BM_Start_Markstow", BM_Start_Markstow)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
    benchmark::RegisterBenchmark("BM_Idle_Memory", BM_Idle_Memory)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    bench_support::Mean_Times reporter(bench_support::Mean_Times::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (const auto ratio = reporter.Counter("BM_Start_Markstow", "vs_empty"))
        bench_support::Report_Ratio("startup_vs_empty_window", *ratio, "start-up, interleaved with the empty window");
    if (const auto ratio = reporter.Counter("BM_Start_Markstow", "vs_kind"))
        bench_support::Report_Ratio("startup_vs_same_kind_window", *ratio,
                                    "start-up, interleaved with a bare window of the same kind");
    if (const auto ratio = reporter.Counter("BM_Idle_Memory", "rss_vs_kind"))
        bench_support::Report_Ratio("idle_memory_vs_same_kind_window", *ratio,
                                    "resident memory after 1.5 s idle, against a bare window of the same kind");
    if (const auto ratio = reporter.Counter("BM_Idle_Memory", "rss_vs_empty"))
        bench_support::Report_Ratio("idle_memory_vs_empty_window", *ratio, "resident memory after 1.5 s idle");
    return 0;
}
