#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ini_text.h"
#include "settings/setting_keys.h"

namespace settings {

// The program's own settings: section -> key -> text, kept in an INI file in
// insertion order, sections and keys matched ignoring case. Every change is
// written at once (atomically); Batch groups several changes into one write.
// Failures to read or write throw core::Run_Error naming the file.
class Settings_Store {
public:
    // Loads the file; a missing file is an empty store.
    explicit Settings_Store(std::string path);

    const std::string& Path() const { return path_; }

    // The stored text, or default_value when the key is absent.
    std::string Get(std::string_view section, std::string_view key,
                    std::string_view default_value = "") const;
    // The stored text, or the key's default from the table.
    std::string Get(const Setting_Key& key) const;
    // On exactly when the text begins with "True".
    bool Get_Bool(const Setting_Key& key) const;
    // The stored whole number; the table's default when absent or not a number
    // in [minimum, maximum].
    long long Get_Number(const Setting_Key& key, long long minimum = -32768,
                         long long maximum = 32767) const;

    void Set(std::string_view section, std::string_view key, std::string_view value);
    void Set(const Setting_Key& key, std::string_view value);
    void Set_Bool(const Setting_Key& key, bool on);
    void Delete_Key(std::string_view section, std::string_view key);
    void Delete_Section(std::string_view section);

    core::Ini_Text::Entries Section(std::string_view section) const;
    std::vector<std::string> Section_Names() const;

    // Holds writes back until the outermost batch ends, then writes once.
    class Batch {
    public:
        explicit Batch(Settings_Store& store);
        ~Batch() noexcept(false);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Settings_Store& store_;
    };

private:
    void Changed();
    void Save();

    std::string path_;
    core::Ini_Text text_;
    int batch_depth_ = 0;
    bool dirty_ = false;
};

}  // namespace settings
