#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/file_lock.h"
#include "core/files.h"
#include "core/ini_text.h"
#include "settings/setting_keys.h"

namespace settings {

// The rule every Boolean setting reads by: on exactly when its text begins with "True".
inline bool Reads_As_On(std::string_view text) { return text.substr(0, 4) == "True"; }

// The program's own settings: section -> key -> text, kept in an INI file in
// insertion order, sections and keys matched ignoring case. Every change is
// written at once (atomically); Batch groups several changes into one write.
// Other Markstow processes write the same file: each change (or batch) takes
// the file's lock, reads the file as it is now and is applied to that, so no
// process writes back a stale copy over another's change.
// The file is one of Markstow's own (core::File_Kind::Own): 0600, in a 0700
// folder. Failures to read or write throw core::Run_Error naming the file.
class Settings_Store {
public:
    // Loads the file; a missing file is an empty store.
    explicit Settings_Store(std::string path);

    const std::string& Path() const { return path_; }

    // The stored text, or default_value when the key is absent.
    std::string Get(std::string_view section, std::string_view key, std::string_view default_value = "") const;
    // The stored text, or the key's default from the table.
    std::string Get(const Setting_Key& key) const;
    // On exactly when the text begins with "True".
    bool Get_Bool(const Setting_Key& key) const;
    // The stored whole number; the table's default when absent or not a number
    // in [minimum, maximum].
    long long Get_Number(const Setting_Key& key, long long minimum = -32768, long long maximum = 32767) const;

    void Set(std::string_view section, std::string_view key, std::string_view value);
    void Set(const Setting_Key& key, std::string_view value);
    void Set_Bool(const Setting_Key& key, bool on);
    void Delete_Key(std::string_view section, std::string_view key);
    void Delete_Section(std::string_view section);

    core::Ini_Text::Entries Section(std::string_view section) const;
    std::vector<std::string> Section_Names() const;

    // Holds writes back until the outermost batch commits, then writes once.
    // The outermost batch takes the lock and reads the file anew, so what is
    // read inside it is what is on disk and stays so until it ends. A batch
    // that ends without Commit (an exception on the way) drops its changes.
    class Batch {
    public:
        explicit Batch(Settings_Store& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Writes the changes when this is the outermost batch; throws when the
        // file cannot be written, keeping the changes in the store.
        void Commit();

    private:
        void End() noexcept;

        Settings_Store& store_;
        bool ended_ = false;
    };

    // One user action's changes, written once at its end. Unlike a batch it
    // takes no lock when it begins: the first batch inside it does (reading
    // the file anew when it changed), and the lock is then held to the
    // action's end. Questions asked before anything is stored (a file
    // chooser) so never hold other copies of the program waiting.
    class Action {
    public:
        explicit Action(Settings_Store& store);
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;
        // Writes what the action changed; throws as Batch::Commit does.
        void Commit();

    private:
        void End() noexcept;

        Settings_Store& store_;
        bool ended_ = false;
    };

    // Runs `edit` (which changes the store through Set and the like) on the
    // file as it stands, without the writers' lock: when it changes nothing,
    // that is all, so a reader never waits for a writer. When it does, it runs
    // again in a batch, on the file read under the lock, and is written.
    void Update(const std::function<void()>& edit);

private:
    void Change(bool changed);
    void Begin();
    void Save();
    void Reload();
    void Reload_If_Changed();  // reads only when the file is not the one last read or written
    void Drop_Uncommitted() noexcept;

    std::string path_;
    core::Ini_Text text_;
    std::string on_disk_;                  // the file's bytes as last read or written
    core::File_Stamp on_disk_stamp_;       // and which version of the file that was,
    core::Kept_Open on_disk_file_;         // kept open, so no other file can take its inode number
    std::optional<core::File_Lock> lock_;  // held while a batch is open
    int batch_depth_ = 0;
    int action_depth_ = 0;
    bool action_holds_ = false;  // an action keeps the lock its first batch took
    bool dirty_ = false;
    bool trying_ = false;  // Update's first run: no lock taken, nothing written
};

}  // namespace settings
