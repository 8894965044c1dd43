#pragma once

#include <string>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/files.h"
#include "core/ini_text.h"
#include "core/run_error.h"
#include "platform/ini_files.h"

namespace test_support {

// Other programs' INI files on disk, through core's INI engine alone: a store
// test sees the bytes a store leaves without the system adapter's folder lock.
class Ini_Text_Files : public platform::Ini_Files {
public:
    std::string Read_String(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& default_value) const override {
        const auto bytes = core::Read_File_If_Exists(path);
        return bytes ? core::Ini_Text::Parse(*bytes).Get(section, key).value_or(default_value) : default_value;
    }
    // Every change or none reaches the file, as the interface promises.
    void Write_Strings(const std::string& path, const std::vector<platform::Ini_Change>& changes) override {
        core::Ini_Text text = core::Ini_Text::Parse(core::Read_File_If_Exists(path).value_or(std::string()));
        if (!text.Unwritable_Reason().empty())
            throw core::Run_Error::Numbered(core::Err_Path_File_Access, path + ": " + text.Unwritable_Reason());
        for (const auto& change : changes) text.Set(change.section, change.key, change.value);
        core::Write_File_Atomically(path, text.Bytes());
    }
};

}  // namespace test_support
