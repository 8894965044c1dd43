#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <cerrno>

#include "stores/formats.h"
#include "tests/gui/window_fixture.h"
#include "tests/stores/firefox_profile.h"

namespace gui_test {
namespace {

using test_support::Write_Bytes;

// Counts, through inotify, how often the settings file is opened for reading
// and how often a new version is renamed over it.
class Settings_File_Watch {
public:
    explicit Settings_File_Watch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~Settings_File_Watch() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    // Takes in what happened since the last call.
    void Drain() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) return;
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                const std::string name = event->len > 0 ? event->name : "";
                if (name == "Markstow.ini") {
                    if (event->mask & IN_MOVED_TO) ++rewrites;
                    if (event->mask & IN_OPEN) ++opens;
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
    }
    int opens = 0;
    int rewrites = 0;

private:
    int fd_;
};

class Registering_Many : public Window_Test {};

// Each registration from the File tab (the format's choice, the file, the new
// row shown and made current) reads the settings at most once and writes
// them at most once, however many steps of the window store something.
TEST_F(Registering_Many, EachRegistrationReadsAndWritesTheSettingsAtMostOnce) {
    std::filesystem::create_directories(Config() + "/Markstow");
    // FTP Explorer counts as installed when its settings key is there.
    Write_Bytes(Config() + "/Markstow/registry.reg",
                "Windows Registry Editor Version 5.00\r\n\r\n"
                "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\FTP Explorer\\Settings]\r\n\r\n");
    Start();
    Find<QTabWidget>("TabStrip1")->setCurrentIndex(1);
    QApplication::processEvents();
    const std::string favorites = dir.File("Favorites");
    std::filesystem::create_directories(favorites);
    const test_support::Firefox_Profile profile;
    profile.Exec("PRAGMA wal_checkpoint(TRUNCATE)");

    Settings_File_Watch watch(Config() + "/Markstow");
    ASSERT_TRUE(watch.Watching());
    watch.Drain();
    for (std::size_t i = 0; i < stores::Format_Table.size(); ++i) {
        const stores::Format_Row& row = stores::Format_Table[i];
        SCOPED_TRACE(std::string(row.identifier));
        const std::string file = dir.File("many" + std::to_string(i) + std::string(row.dialog.default_extension));
        if (row.identifier == stores::formats::Firefox) {
            std::filesystem::copy_file(profile.path, file);
        } else if (row.dialog.must_exist) {
            Write_Bytes(file, "");
        }
        pickers.file = file;
        pickers.answer = favorites;
        const int opens = watch.opens;
        const int rewrites = watch.rewrites;
        Click("Add_File_1");
        Find<QRadioButton>(("Option1_1_" + std::to_string(i)).c_str())->click();
        QApplication::processEvents();
        watch.Drain();
        ASSERT_EQ(program->files.size(), i + 1) << (dialogs.shown.empty() ? "" : dialogs.shown.back().text);
        EXPECT_LE(watch.opens - opens, 1);
        EXPECT_LE(watch.rewrites - rewrites, 1);
    }
    EXPECT_LE(watch.rewrites, static_cast<int>(stores::Format_Table.size()));
    std::printf("registering %zu files: Markstow.ini opened %d times (read or kept open), replaced %d times\n",
                stores::Format_Table.size(), watch.opens, watch.rewrites);
}

}  // namespace
}  // namespace gui_test
