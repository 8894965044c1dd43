/*
 * Keeps bookmarks as Internet Shortcut files (".url") in the Favorites folder named in the
 * registry, and treats its sub-directories as folders. Dir_Scan lists them for the folder choice.
 * Validate_Internet_Explorer checks that a description can be a file name of allowed length.
 * Duplicate_Internet_Explorer asks before an overwrite and stores the approved path in
 * Replace_Approved. Write_URL_to_Internet_Explorer uses that approval once, so the user is not
 * asked a second time, then writes the shortcut under a file lock. Add_Internet_Explorer_Folder
 * makes a new directory directly in the Favorites folder.
 */
#include "stores/ie_favorites.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/file_lock.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "platform/help.h"
#include "settings/registry_access.h"
#include "stores/date_text.h"
#include "stores/file_access.h"
#include "stores/formats.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"
#include "stores/trim_nulls.h"

namespace stores {
namespace {

namespace fs = std::filesystem;

// The per-user shell-folder key; its "Favorites" value names the folder.
const char* const Favorites_Key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char* const Amend = "Please amend the description before saving.";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// An empty folder becomes "/", so a shortcut path is never relative by accident.
std::string With_Final_Slash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The Favorites folder itself: a section with no value or In_Favorites_Folder.
bool Is_Top_Entry(const std::string& section) { return core::Is_No_Value(section) || section == In_Favorites_Folder; }

// A section names a folder inside the Favorites folder: relative, and with no
// "." or ".." step that could lead elsewhere.
bool Stays_Inside(const std::string& section) {
    // Each "/"-separated step must be a real name. "News/Tech" passes, while "News//Tech",
    // "News/", "./x" and "../x" fail because of an empty, "." or ".." step.
    if (section.empty() || section.front() == '/') return false;
    std::size_t at = 0;
    for (;;) {
        const auto slash = section.find('/', at);
        const std::string step = section.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (step.empty() || step == "." || step == "..") return false;
        if (slash == std::string::npos) return true;
        at = slash + 1;
    }
}

std::string Shortcut_Path(const Bookmark_State& state) {
    return Shortcut_Folder(state) + state.Bookmark_Description + ".url";
}

// Like the system's number formatting: a blank stands where a minus sign would.
std::string Number_Text(long number) { return (number >= 0 ? " " : "") + std::to_string(number); }

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link named like the shortcut counts as existing even when
    // its target is gone.
    return ::lstat(path.c_str(), &st) == 0;
}

// True when the user lets the new shortcut replace the one of the same name.
bool User_Lets_Replace(Store_Context& context, const Bookmark_State& state) {
    return platform::Ask(context.Dialogs,
                         "A shortcut named\r\n\r\n" + Quoted(state.Bookmark_Description + ".url") +
                             "\r\n\r\nalready exists in\r\n\r\n" + Quoted(Shortcut_Folder(state)) +
                             "\r\n\r\nReplace it?",
                         platform::Icon::Exclamation, {}, platform::help::Internet_Shortcut);
}

// Writes the shortcut file; one that is there already is replaced only when
// the user approved it, even if another program made it after we asked.
void Write_Shortcut(const std::string& path, const std::string& bytes, bool replace_approved) {
    // The lock lives until the function returns, so the existence check and the write happen as
    // one step.
    const core::File_Lock lock(path);  // no other Markstow makes it between the look and the write
    // The shortcut appeared without approval. The error is thrown to
    // Write_URL_to_Internet_Explorer, which reports it and sets Write_Failed.
    if (!replace_approved && Exists(path)) throw core::Error_From_Errno(EEXIST, path);
    core::Remove_Left_Overs_Ending(core::Folder_Of(path), ".url");
    core::Write_File_Atomically(path, bytes);
}

// The entry text is ignored: the shortcut text is built from the state when it is written.
void Write_Entry(Store_Context& context, Bookmark_State& state, const std::string&) {
    Write_URL_to_Internet_Explorer(context, state);
}

}  // namespace

// Reads the Favorites value under the current user's root, with "" as the default.
std::string Find_Internet_Explorer_File(Store_Context& context) {
    std::string folder = settings::Get_Registry_String(context.Registry, platform::Registry_Root::Current_User,
                                                       Favorites_Key, "Favorites", std::string());
    if (folder.empty()) return {};
    // Nulls are trimmed, so the value is tested for emptiness again after the trim.
    Trim_Nulls(folder);
    if (folder.empty()) return {};
    folder = With_Final_Slash(folder);
    // A named path that is not a directory counts as no Favorites folder.
    return core::Is_Directory(folder) ? folder : std::string();
}

bool Read_Internet_Explorer_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders) {
    if (!core::Is_Directory(state.Current_File)) {
        platform::Tell(context.Dialogs,
                       "Favourites folder \r\n\r\n" + Quoted(state.Current_File) +
                           "\r\n\r\n cannot be found and will be removed from Markstow.",
                       platform::Icon::None);
        return false;
    }
    // The scan starts at the Favorites folder itself (relative folder "") at level 0.
    Dir_Scan(With_Final_Slash(state.Current_File), "", 0, folders);
    return true;
}

void Dir_Scan(const std::string& root, const std::string& folder, int level, Folder_List& folders) {
    struct Child {
        std::string name;
        bool follow;  // a folder reached through a link is listed but not entered, so a loop cannot form
    };
    std::vector<Child> children;
    std::error_code error;
    // The error_code overloads keep an unreadable folder or entry from throwing; such a folder
    // just adds no children.
    fs::directory_iterator entries(root + folder, error);
    // A folder that cannot be read lists nothing below it.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code ignored;
        // is_directory follows links, so a link to a folder is listed, and follow stays false for
        // it.
        if (!entries->is_directory(ignored)) continue;
        children.push_back({entries->path().filename().string(), !entries->is_symlink(ignored)});
    }
    // The order ignores case, and raw byte order breaks ties between names that differ only in
    // case: "ABC" sorts before "abc". For example "b" and "A" with "A/x" give "A" (0), "A/x" (1),
    // "b" (0), since a parent is pushed before its children.
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        if (core::Less_Ignoring_Case(a.name, b.name)) return true;
        if (core::Less_Ignoring_Case(b.name, a.name)) return false;
        return a.name < b.name;
    });
    for (const auto& child : children) {
        const std::string relative = folder.empty() ? child.name : folder + "/" + child.name;
        folders.push_back({relative, level});
        if (child.follow) Dir_Scan(root, relative, level + 1, folders);
    }
}

std::string Shortcut_Folder(const Bookmark_State& state) {
    std::string folder = With_Final_Slash(state.Current_File);
    if (!Is_Top_Entry(state.Current_Section)) folder += state.Current_Section + "/";
    return folder;
}

bool Validate_Internet_Explorer(Store_Context& context, const Bookmark_State& state, const std::string& description) {
    // A name starting with "." is refused. Together with the characters below, this keeps the
    // description from naming a path outside the folder.
    if (!description.empty() && description.front() == '.') {
        platform::Tell(context.Dialogs,
                       std::string("An Internet Shortcut description\ncannot start with a . (full stop)\r\n\r\n") +
                           Amend,
                       platform::Icon::Exclamation, platform::help::Internet_Shortcut);
        return false;
    }
    if (description.find_first_of("\\/:*?\"<>|()") != std::string::npos) {
        platform::Tell(context.Dialogs,
                       std::string("An Internet Shortcut description\ncannot contain the characters\n\n"
                                   "\\ / : * ? \" < > | ( )\n\n") +
                           Amend,
                       platform::Icon::Exclamation, platform::help::Internet_Shortcut);
        return false;
    }
    // Folder, description and ".url" together make at most 259 characters.
    const long largest = 255 - static_cast<long>(Shortcut_Folder(state).size());
    if (static_cast<long>(description.size()) > largest) {
        platform::Tell(context.Dialogs,
                       "This Internet Shortcut description \r\ncannot contain more than " + Number_Text(largest) +
                           " characters.\r\n\r\n" + Amend,
                       platform::Icon::Exclamation, platform::help::Internet_Shortcut);
        return false;
    }
    return true;
}

bool Duplicate_Internet_Explorer(Store_Context& context, Bookmark_State& state) {
    const std::string path = Shortcut_Path(state);
    // Any nonzero result from Check_File_Access counts as no duplicate, and the save goes on.
    if (Check_File_Access(path) != 0) return false;
    std::string url;
    try {
        url = context.Ini_Files.Read_String(path, "InternetShortcut", "url", "");
    } catch (const core::Run_Error& e) {
        // A shortcut we cannot read is not overwritten on a guess.
        platform::Tell(context.Dialogs, "The existing Internet Shortcut cannot be read.\r\n\r\n" + e.Full_Text(),
                       platform::Icon::Exclamation, platform::help::Internet_Shortcut);
        // True stops the save as if the user had declined.
        return true;
    }
    std::string text = "A duplicate Internet shortcut\r\n\r\n" + state.Bookmark_Description + "\r\n";
    // The stored address is shown only when the shortcut has one.
    if (!url.empty()) text += url + "\r\n\r\n";
    text += "already exists. Overwrite the shortcut?";
    if (!platform::Ask(context.Dialogs, text, platform::Icon::Exclamation, "Duplicate URL Check",
                       platform::help::Duplicate_URL))
        return true;
    // Records the approval for this path. Write_URL_to_Internet_Explorer then replaces the
    // shortcut without asking again.
    state.Replace_Approved = path;
    return false;
}

// Two Rem lines with the local date and time, a blank line, then the [InternetShortcut] section
// with the URL, all with CRLF line ends.
std::string Internet_Shortcut_Text(const platform::Clock& clock, const std::string& url) {
    const platform::Calendar_Time now = clock.Local_Time();
    return "Rem This Internet Shortcut was generated by Markstow\r\n"
           "Rem on " +
           Date_Text(now) + " at " + Time_Text(now) +
           "\r\n"
           "\r\n"
           "[InternetShortcut]\r\n"
           "URL=" +
           url + "\r\n";
}

void Write_URL_to_Internet_Explorer(Store_Context& context, Bookmark_State& state) {
    state.Write_Failed = false;
    const std::string not_saved = "\r\n\r\nThe Internet Shortcut was not saved.";
    // The section is checked before any file-system call, so a section with "." or ".." steps
    // never reaches a path.
    if (!Is_Top_Entry(state.Current_Section) && !Stays_Inside(state.Current_Section)) {
        platform::Tell(context.Dialogs,
                       "The folder " + Quoted(state.Current_Section) + " is not inside the Favourites folder\r\n\r\n" +
                           Quoted(state.Current_File) + not_saved,
                       platform::Icon::Exclamation, platform::help::Internet_Shortcut);
        state.Write_Failed = true;
        return;
    }
    const std::string folder = Shortcut_Folder(state);
    if (!core::Is_Directory(folder)) {
        platform::Tell(context.Dialogs,
                       "Favourites folder \r\n\r\n" + Quoted(folder) + "\r\n\r\n cannot be found." + not_saved,
                       platform::Icon::Exclamation, platform::help::Internet_Shortcut);
        state.Write_Failed = true;
        return;
    }
    const std::string path = Shortcut_Path(state);
    const bool replace = Exists(path);
    // The approval applies only to the exact path it was given for. It is cleared either way, so
    // it is used at most once and a stale approval for another name cannot carry over.
    const bool asked = state.Replace_Approved == path;
    state.Replace_Approved.clear();
    if (replace && !asked && !User_Lets_Replace(context, state)) {
        state.Write_Failed = true;  // the shortcut there stays, and so does the entry on screen
        return;
    }
    try {
        Write_Shortcut(path, Internet_Shortcut_Text(context.Clock, state.Bookmark_URL), replace);
    } catch (const core::Run_Error& e) {
        platform::Tell(context.Dialogs, "The Internet Shortcut cannot be written.\r\n\r\n" + e.Full_Text(),
                       platform::Icon::Exclamation, platform::help::Internet_Shortcut);
        state.Write_Failed = true;
    }
}

void Add_Internet_Explorer_Folder(Store_Context& context, Bookmark_State& state, const std::string& name) {
    // Write_Failed stays set on every early return and is cleared only after the directory is
    // made.
    state.Write_Failed = true;
    // The name must be one folder's name, so the new folder is made directly in the Favorites
    // folder.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        platform::Tell(context.Dialogs,
                       "A Favourites folder description\ncannot contain the characters \\ /\nand cannot be . or ..\n\n"
                       "Please amend the folder description.",
                       platform::Icon::Exclamation, platform::help::Folder_Description);
        return;
    }
    // The folder goes into the Favorites folder itself, whatever the current section is.
    const std::string path = With_Final_Slash(state.Current_File) + name;
    if (::mkdir(path.c_str(), 0777) != 0) {
        // errno is saved before the dialog calls below can change it.
        const int error = errno;
        if (error == EEXIST) {
            platform::Tell(context.Dialogs,
                           "The folder " + Quoted(name) + " already exists in the Favourites folder\r\n\r\n" +
                               Quoted(state.Current_File),
                           platform::Icon::Exclamation, platform::help::Folder_Description);
        } else {
            platform::Tell(context.Dialogs,
                           "The folder " + Quoted(name) + " cannot be made.\r\n\r\n" +
                               core::Error_From_Errno(error, path).Full_Text(),
                           platform::Icon::Exclamation, platform::help::Folder_Description);
        }
        return;
    }
    state.Write_Failed = false;
}

// Headers, writer, duplicate check and folder adding are set. There is no new-file creator, and
// the remaining slots keep their defaults.
const Store_Procedures IE_Favorites_Procedures{Read_Internet_Explorer_Headers, Write_Entry, Duplicate_Internet_Explorer,
                                               nullptr, Add_Internet_Explorer_Folder};

}  // namespace stores
