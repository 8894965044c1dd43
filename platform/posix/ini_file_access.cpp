/*
 * Reads and writes other programs' INI files through core::Ini_Text, reading the bytes again on
 * every call.
 */
#include "platform/posix/ini_file_access.h"

#include "core/atomic_rewrite.h"
#include "core/ini_text.h"
#include "core/run_error.h"

namespace platform {

std::string Ini_File_Access::Read_String(const std::string& path, const std::string& section, const std::string& key,
                                         const std::string& default_value) const {
    const auto bytes = core::Read_File_If_Exists(path);
    if (!bytes) return default_value;
    return core::Ini_Text::Parse(*bytes).Get(section, key).value_or(default_value);
}

void Ini_File_Access::Write_Strings(const std::string& path, const std::vector<Ini_Change>& changes) {
    // The callback gets the file's current bytes, or nothing when there is no file, and a missing
    // file parses as empty text.
    core::Rewrite_File(path, [&](const std::optional<std::string>& bytes) -> std::optional<std::string> {
        core::Ini_Text ini = core::Ini_Text::Parse(bytes.value_or(std::string()));
        if (!ini.Unwritable_Reason().empty())
            throw core::Run_Error::Numbered(core::Err_Path_File_Access, path + ": " + ini.Unwritable_Reason());
        bool changed = false;
        // changed comes last in the expression so Set still runs for every change after one has
        // returned true.
        for (const auto& change : changes) changed = ini.Set(change.section, change.key, change.value) || changed;
        // Nothing is returned when no key changed and the file exists, while a missing file gets
        // its new bytes even when nothing changed.
        if (!changed && bytes) return std::nullopt;
        return ini.Bytes();
    });
}

}  // namespace platform
