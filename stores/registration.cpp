#include "stores/registration.h"

#include <algorithm>
#include <filesystem>

#include "core/run_error.h"
#include "core/text.h"
#include "settings/setting_keys.h"
#include "stores/file_helpers.h"
#include "stores/formats.h"
#include "stores/ftp_explorer.h"
#include "stores/ie_favorites.h"
#include "stores/store_dispatch.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

namespace keys = settings::keys;

constexpr int Help_Cannot_Create = 3570;
constexpr int Help_Problems = 3580;
constexpr int Help_Error_Box = 3140;
constexpr int Help_File_Missing = 3670;

constexpr std::string_view Filter_HTML = "All files (*.*)|*.*|Bookmark files (*.htm,*.html)|*.htm;*.html";
constexpr std::string_view Filter_INI = "All files (*.*)|*.*|WS_FTP files (*.ini)|*.ini";
constexpr std::string_view Filter_Favorites = "All files (*.*)|*.*|Favorite files (*.htm)|*.htm";
constexpr std::string_view Filter_Hotlist = "All files (*.*)|*.*|Hotlist files (*.hot)|*.hot";
constexpr std::string_view Filter_CSV = "All files (*.*)|*.*|CSV files (*.csv)|*.csv";
constexpr std::string_view Filter_Opera = "All files (*.*)|*.*|Opera Hotlist (*.adr)|*.adr";

void Show_Error_Box(Store_Context& context, int number) {
    Show_Message(context, "Error " + std::to_string(number) + "\n" + core::Error_Description(number), platform::Icon::Critical,
         Help_Error_Box);
}

// True when the user wants a path that is registered already registered again.
bool Add_Again(Store_Context& context, const Registered_Files& files, const std::string& path) {
    if (!Is_Bookmark_File_Already_Added(files, path)) return true;
    const auto answer = context.Dialogs.Show({"Bookmark file  \"" + path + "\" already added.\r\rAdd it again?",
                                              platform::Buttons::Yes_No, platform::Icon::Exclamation, "",
                                              Help_Problems});
    return answer == platform::Answer::Yes;
}

std::string File_Title(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Is_Directory(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

Registration Register_Favorites(Store_Context& context, settings::Settings_Store& store, Registered_Files& files,
                                std::string& ftp_file, std::string folder, const std::string& default_folder) {
    if (core::Is_No_Value(folder)) return Registration::Bad_Input;
    if (folder.back() != '/') folder += '/';
    if (!Is_Directory(folder)) {
        Show_Message(context, "Favourites folder \r\n\r\n\"" + folder + "\"\r\n\r\n cannot be found.",
             platform::Icon::Exclamation, Help_File_Missing);
        return Registration::Bad_Input;
    }
    if (!Add_Again(context, files, folder)) return Registration::Declined;
    Save_File(store, files, ftp_file, folder, std::string(formats::Internet_Explorer), default_folder);
    return Registration::Added;
}

Registration Register_FTP_Explorer(Store_Context& context, settings::Settings_Store& store, Registered_Files& files,
                                   std::string& ftp_file, const std::string& default_folder) {
    const std::string path(FTP_Explorer_Profiles);
    // The format is offered only where FTP Explorer keeps its settings.
    if (!FTP_Explorer_Installed(context.Registry)) {
        Show_Message(context, "FTP Explorer is not installed.\r\n\r\n" + path + " cannot be added.",
             platform::Icon::Exclamation, 0);
        return Registration::Refused;
    }
    if (Is_Bookmark_File_Already_Added(files, path)) {
        Show_Message(context, path + " already added", platform::Icon::None, 0);
        return Registration::Refused;
    }
    Save_File(store, files, ftp_file, path, std::string(formats::FTP_Explorer), default_folder);
    return Registration::Added;
}

}  // namespace

const std::array<Format_Choice, 10> Format_Choices{{
    {0, "Netscape", formats::Netscape, "Top Level of Listing", Filter_HTML,
     "Markstow - Select Netscape Format bookmark file", ".htm", false, ""},
    {1, "WS_FTP", formats::WS_FTP, "At end of file", Filter_INI, "Markstow - Select WS_FTP Initialisation file",
     ".ini", true, ""},
    {2, "Internet Explorer 32 bit", formats::Internet_Explorer, "In Favorites Folder", "", "", "", false, ""},
    {3, "Internet Explorer 16 bit", formats::Internet_Explorer_16, "In Favorites Folder", Filter_Favorites,
     "Markstow - Select Internet Explorer Favourite file", ".htm", true, "favorite.htm"},
    {4, "NCSA Mosaic", formats::Mosaic, "TOPLEVEL", Filter_Hotlist, "Markstow - Select NCSA Mosaic Hotlist file",
     ".hot", false, ""},
    {5, "Compuserve Mosaic", formats::Compuserve, " ", Filter_Hotlist,
     "Markstow - Select Compuserve Mosaic Hotlist file", ".hot", false, ""},
    {6, "Websurfer", formats::Websurfer, "Top Level", Filter_Hotlist, "Markstow - Select Websurfer file", ".hot",
     false, ""},
    {7, "FTP Explorer", formats::FTP_Explorer, "At end of profile list", "", "", "", false, ""},
    {8, "CSV", formats::CSV, "End of file", Filter_CSV, "Markstow - Select CSV file", ".csv", false, ""},
    {9, "Opera", formats::Opera, " ", Filter_Opera, "Markstow - Select Opera Hotlist", ".adr", false, ""},
}};

const Format_Choice* Find_Format_Choice(std::string_view format) {
    for (const auto& choice : Format_Choices)
        if (choice.Format == format) return &choice;
    return nullptr;
}

bool Is_Bookmark_File_Already_Added(const Registered_Files& files, const std::string& path) {
    return !core::Is_No_Value(path) && Find_Registered_File(files, path).has_value();
}

std::optional<std::size_t> Find_Registered_File(const Registered_Files& files, const std::string& path) {
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i].File == path) return i;
    return std::nullopt;
}

std::size_t Save_File(settings::Settings_Store& store, Registered_Files& files, std::string& ftp_file,
                      const std::string& path, const std::string& format, const std::string& folder) {
    {
        // Numbered after the list as it is stored now, which another copy may have grown.
        settings::Settings_Store::Batch batch(store);
        const std::string n = std::to_string(settings::Stored_Files(store).size());
        store.Set(settings::sections::Bookmark_List, std::string(keys::File_Prefix) + n, path);
        store.Set(settings::sections::Bookmark_List, std::string(keys::Section_Prefix) + n, folder);
        store.Set(settings::sections::Bookmark_List, std::string(keys::Format_Prefix) + n, format);
    }
    files.push_back({path, folder, format});
    if (format == formats::WS_FTP && ftp_file.empty()) ftp_file = path;
    return files.size() - 1;
}

Registration Register_Bookmark_File(Store_Context& context, settings::Settings_Store& store, Registered_Files& files,
                                    std::string& ftp_file, const std::string& typed_path, const std::string& format,
                                    const std::optional<std::string>& folder) {
    const Format_Choice* choice = Find_Format_Choice(format);
    if (!choice) {
        Show_Message(context, "Unknown File Format - " + format, platform::Icon::None, 0);
        return Registration::Bad_Input;
    }
    const std::string default_folder = folder.value_or(std::string(choice->Default_Folder));
    // Stored as typed, a relative path would name another file from any other folder.
    const std::string path = Absolute_Bookmark_Path(typed_path, format);
    if (choice->Format == formats::Internet_Explorer)
        return Register_Favorites(context, store, files, ftp_file, path, default_folder);
    if (choice->Format == formats::FTP_Explorer)
        return Register_FTP_Explorer(context, store, files, ftp_file, default_folder);

    if (core::Is_No_Value(path)) return Registration::Bad_Input;
    const int access = Check_File_Access(path);
    if (access == core::Err_File_Not_Found) {
        if (choice->File_Must_Exist) {
            Show_Message(context, "Bookmark file \n" + path + "\ncannot be found", platform::Icon::Exclamation,
                 Help_File_Missing);
            return Registration::Bad_Input;
        }
        const int created = Create_New_Bookmark_File(context, path, File_Title(path), format);
        if (created != 0) {
            // What a failed template left behind is no bookmark file.
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            Show_Message(context, "Bookmark File cannot be created\n" + path, platform::Icon::Critical, Help_Cannot_Create);
            Show_Error_Box(context, created);
            return Registration::Bad_Input;
        }
    } else if (access != 0) {
        Show_Message(context, "Bookmark File is giving problems\n" + path, platform::Icon::Critical, Help_Problems);
        Show_Error_Box(context, access);
        return Registration::Bad_Input;
    }
    if (!Add_Again(context, files, path)) return Registration::Declined;
    Save_File(store, files, ftp_file, path, format, default_folder);
    return Registration::Added;
}

std::string Favorites_Folder_To_Offer(Store_Context& context, const Registered_Files& files) {
    const std::string folder = Find_Internet_Explorer_File(context);
    return Is_Bookmark_File_Already_Added(files, folder) ? std::string() : folder;
}

bool Remove_File(settings::Settings_Store& store, Registered_Files& files, std::string& ftp_file, std::size_t index) {
    if (index >= files.size()) return false;
    const settings::Registered_File removed = files[index];
    if (removed.Format == formats::WS_FTP) ftp_file.clear();
    files.erase(files.begin() + static_cast<std::ptrdiff_t>(index));
    // The row is found again in the list as stored now: another copy may have
    // registered or removed files since this list was read.
    settings::Settings_Store::Batch batch(store);
    Registered_Files stored = settings::Stored_Files(store);
    const auto row = std::find_if(stored.begin(), stored.end(),
                                  [&](const settings::Registered_File& r) { return r.File == removed.File; });
    if (row != stored.end()) stored.erase(row);
    settings::Save_All_Files(store, stored);
    return true;
}

std::string Absolute_Bookmark_Path(const std::string& path, std::string_view format) {
    if (core::Is_No_Value(path) || format == formats::FTP_Explorer) return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    return absolute.lexically_normal().string();
}

}  // namespace stores
