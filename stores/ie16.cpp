#include "stores/ie16.h"

#include <filesystem>
#include <system_error>

#include "core/text.h"
#include "stores/record_rewrite.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

namespace fs = std::filesystem;

// The entry of `folder` named `name`, ignoring case when no entry has exactly
// that name; the name as given when none matches.
std::string Entry_Ignoring_Case(const std::string& folder, const std::string& name) {
    std::error_code error;
    if (fs::exists(folder + "/" + name, error)) return name;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (core::Equal_Ignoring_Case(it->path().filename().string(), name)) return it->path().filename().string();
    return name;
}

// A Windows name relative to `folder` ("IEXPLORE\FAVORITE.HTM") as a path
// here, each part matched ignoring case.
std::string Resolve_Inside(std::string folder, const std::string& relative) {
    std::size_t at = 0;
    while (at <= relative.size()) {
        auto stop = relative.find_first_of("\\/", at);
        if (stop == std::string::npos) stop = relative.size();
        const std::string part = relative.substr(at, stop - at);
        if (!part.empty()) folder += "/" + Entry_Ignoring_Case(folder, part);
        at = stop + 1;
    }
    return folder;
}

}  // namespace

std::string Find_Internet_Explorer_16_File(const platform::Ini_Files& ini_files,
                                           const std::optional<std::string>& windows_folder) {
    if (!windows_folder || windows_folder->empty()) return {};
    std::string folder = *windows_folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string ini = folder + "/" + Entry_Ignoring_Case(folder, "Iexplore.ini");
    for (const char* key : {"Hotlist_File", "Favorite_File"}) {
        const std::string value = ini_files.Read_String(ini, "Main", key, "");
        if (!value.empty()) return Resolve_Inside(folder, value);
    }
    return {};
}

void Write_URL_to_Internet_Explorer_16(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    state.Write_Failed = false;
    Failing_On_Error(state, [&] {
        Record_Rewrite rewrite(state.Current_File);
        const bool first = context.Options.New_Bookmarks_First;
        bool written = false;
        for (std::string line; rewrite.Next(line);) {
            if (first && !written && !core::Is_No_Value(line) &&
                core::Find_Ignoring_Case(line, "<a") != std::string::npos) {
                rewrite.Write_Lines(entry);
                written = true;
            }
            rewrite.Write(line);
        }
        if (!written) rewrite.Write_Lines(entry);
        rewrite.Replace_File();
    });
}

const Store_Procedures IE16_Procedures{nullptr, Write_URL_to_Internet_Explorer_16, nullptr, nullptr, nullptr};

}  // namespace stores
