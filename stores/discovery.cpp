/*
 * Finds the bookmark files to offer and loads the registered list. Find_Bookmark_Files first
 * gathers browser locations into context.Discovered and clears any it cannot open. Then, in one
 * store update, it filters the stored rows, adds the found files on a first run, picks the current
 * file and saves the list back. Missing files are reported only after that update returns, and the
 * holding file decides the result.
 */
#include "stores/discovery.h"

#include <filesystem>

#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "platform/help.h"
#include "settings/setting_keys.h"
#include "stores/file_access.h"
#include "stores/formats.h"
#include "stores/ie_favorites.h"
#include "stores/trim_nulls.h"

namespace stores {
namespace {

namespace fs = std::filesystem;
namespace keys = settings::keys;
constexpr auto Bookmark_List = settings::sections::Bookmark_List;

// Key names are compared ignoring case, so "file 0" counts as "File 0".
bool Has_Key(const settings::Settings_Store& store, const std::string& key) {
    for (const auto& entry : store.Section(Bookmark_List))
        if (core::Equal_Ignoring_Case(entry.first, key)) return true;
    return false;
}

// The 16-bit Netscape names its settings file in WIN.INI. Settings files that
// cannot be read count as not found: discovery only offers what it can see.
void Find_Netscape_Files_16(Store_Context& context, const std::optional<std::string>& windows_dir, std::string& path,
                            std::string& folder) {
    if (!windows_dir) return;
    const auto win_ini_name = core::Find_File_Ignoring_Case(*windows_dir, "WIN.INI");
    if (!win_ini_name) return;
    const std::string win_ini = (fs::path(*windows_dir) / *win_ini_name).string();
    // Any Run_Error from reading either settings file ends the search silently; path is assigned
    // only after a nonempty location has been read.
    try {
        const std::string netscape_ini = context.Ini_Files.Read_String(win_ini, "Netscape", "ini", "");
        if (netscape_ini.empty()) return;
        std::string location = context.Ini_Files.Read_String(netscape_ini, "Bookmark List", "File Location", "");
        if (location.empty()) return;
        // Trailing nulls and blanks in the stored value are stripped before it becomes the path.
        Trim_Nulls(location);
        path = location;
        folder = context.Ini_Files.Read_String(netscape_ini, "Bookmark List", "Add URLs Under", "");
    } catch (const core::Run_Error&) {
    }
}

void Keep_If_Accessible(std::string& path) {
    // A no-value path is left as it is; any other path that cannot be opened is cleared to empty.
    if (!core::Is_No_Value(path) && Check_File_Access(path) != 0) path.clear();
}

}  // namespace

std::string Stored_Format(const std::string& text) {
    const std::string format = core::Trim_Blanks(text);
    // Only the exact text "Cserve" is renamed; "cserve" is returned unchanged.
    if (format.empty()) return std::string(formats::Netscape);
    if (format == "Cserve") return std::string(formats::Compuserve);
    return format;
}

bool Find_Bookmark_Files(Store_Context& context, settings::Settings_Store& store, const Discovery_Sources& sources,
                         Registered_Files& files, Bookmark_State& state) {
    Discovered_Locations& found = context.Discovered;
    // Every discovered location and the current file are reset first, so nothing from an earlier
    // call survives a search that now finds less.
    found = Discovered_Locations{};
    state.Current_File.clear();
    state.Current_Section.clear();
    state.Current_Format = std::string(formats::Netscape);

    if (sources.Find_Netscape_Files_32) sources.Find_Netscape_Files_32(found.Netscape_File, found.Netscape_Folder);
    found.Favorites_Folder = Find_Internet_Explorer_File(context);
    // WIN.INI is consulted only when the 32-bit finder produced no Netscape file.
    if (core::Is_No_Value(found.Netscape_File))
        Find_Netscape_Files_16(context, sources.Windows_Dir, found.Netscape_File, found.Netscape_Folder);
    if (sources.Find_Internet_Explorer_16_File) found.IE16_Hotlist = sources.Find_Internet_Explorer_16_File();
    Keep_If_Accessible(found.Netscape_File);
    Keep_If_Accessible(found.IE16_Hotlist);

    // The list is read and written back in one batch, so a file another copy
    // registers meanwhile is not dropped; messages wait until the batch is over.
    // A list that needs no change is only read, without waiting for a writer.
    std::vector<std::string> missing;
    std::vector<settings::Registered_File> browsers;
    // Both lists are cleared at the start of the lambda, so each run of it starts from empty
    // lists.
    store.Update([&] {
        missing.clear();
        browsers.clear();
        std::vector<Registered_Files::Row> rows;
        for (auto& row : settings::Stored_Files(store)) {
            // A row whose file cannot be opened is left out of the saved list and reported after
            // the update.
            if (Check_File_Access(row.File) != 0) {
                missing.push_back(row.File);
                continue;
            }
            // A row without a folder is given the top level of the listing.
            if (row.Folder.empty()) row.Folder = std::string(Top_Level_Of_Listing);
            row.Format = Stored_Format(row.Format);
            rows.push_back(std::move(row));
        }

        // A first run is recognised by the absence of a "File 0" key. Only then are the found
        // files appended, in the order Netscape, Favorites, IE16, then browser profiles; otherwise
        // browsers stays empty.
        if (!Has_Key(store, std::string(keys::File_Prefix) + "0")) {
            if (!core::Is_No_Value(found.Netscape_File))
                rows.push_back({found.Netscape_File, found.Netscape_Folder, std::string(formats::Netscape)});
            if (!core::Is_No_Value(found.Favorites_Folder))
                rows.push_back({found.Favorites_Folder, std::string(In_Favorites_Folder),
                                std::string(formats::Internet_Explorer)});
            if (!core::Is_No_Value(found.IE16_Hotlist))
                rows.push_back(
                    {found.IE16_Hotlist, std::string(In_Favorites_Folder), std::string(formats::Internet_Explorer_16)});
            if (sources.Find_Browser_Profiles) browsers = sources.Find_Browser_Profiles();
            rows.insert(rows.end(), browsers.begin(), browsers.end());
        }

        const std::string current = core::Trim_Blanks(store.Get(keys::Current_Bookmark_File));
        // A stored current file wins. Without one, the first browser profile is used only when no
        // Netscape file was found; otherwise the Netscape values are used.
        if (current.empty() && core::Is_No_Value(found.Netscape_File) && !browsers.empty()) {
            // Without a Netscape file the first browser found is where bookmarks go.
            state.Current_File = browsers.front().File;
            state.Current_Section = browsers.front().Folder;
            state.Current_Format = browsers.front().Format;
        } else if (current.empty()) {
            state.Current_File = found.Netscape_File;
            state.Current_Section = found.Netscape_Folder;
            state.Current_Format = std::string(formats::Netscape);
        } else {
            state.Current_File = current;
            state.Current_Section = core::Trim_Blanks(store.Get(keys::Current_Bookmark_Section));
            state.Current_Format = Stored_Format(store.Get(keys::Current_Bookmark_Format));
        }

        // Save_All_Files writes back files.Rows(), so dropped missing files vanish from the store
        // and a first run's found files become registered.
        files.Load(std::move(rows));
        settings::Save_All_Files(store, files.Rows());
    });
    for (const auto& file : missing)
        platform::Tell(context.Dialogs, "Bookmark file \n" + file + "\ncannot be found", platform::Icon::Exclamation,
                       platform::help::Registered_File_Missing);
    // Bookmarks held while Netscape ran wait for the retry timer.
    const bool waiting = Check_File_Access(context.Holding_File) == 0;
    if (waiting) state.Holding_Timer_Enabled = true;
    return waiting;
}

}  // namespace stores
