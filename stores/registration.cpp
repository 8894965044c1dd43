#include "stores/registration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "platform/help.h"
#include "settings/setting_keys.h"
#include "stores/file_access.h"
#include "stores/formats.h"
#include "stores/ftp_explorer.h"
#include "stores/ie_favorites.h"
#include "stores/store_dispatch.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

namespace keys = settings::keys;

// What the box after a refusal says went wrong.
std::string Error_Text(int number) {
    return "Error " + std::to_string(number) + "\n" + core::Error_Description(number);
}

// True when the user wants a path that is registered already registered again.
bool Add_Again(Store_Context& context, const Registered_Files& files, const std::string& path) {
    if (!files.Contains(path)) return true;
    return platform::Ask(context.Dialogs, "Bookmark file  \"" + path + "\" already added.\r\rAdd it again?",
                         platform::Icon::Exclamation, {}, platform::help::Bookmark_File_Problems);
}

// The problem is told as the words that follow the file's path.
Registration Refuse_Picked_File(Store_Context& context, const std::string& path, const std::string& problem) {
    platform::Tell(context.Dialogs, "Bookmark file\n" + path + "\n" + problem, platform::Icon::Exclamation,
                   platform::help::Bookmark_File_Problems);
    return Registration::Bad_Input;
}

Registration Giving_Problems(Store_Context& context, const std::string& path, int error) {
    platform::Tell(context.Dialogs, "Bookmark File is giving problems\n" + path, platform::Icon::Critical,
                   platform::help::Bookmark_File_Problems);
    platform::Tell(context.Dialogs, Error_Text(error), platform::Icon::Critical, platform::help::Error_Number);
    return Registration::Bad_Input;
}

// Why an existing, readable file cannot be registered in the format's row; ""
// when it can. Reading it may throw core::Run_Error.
std::string Existing_File_Problem(const Format_Row& row, const std::string& path) {
    if (row.procedures->Format_Problem) {
        const std::optional<std::string> problem = File_Format_Problem(row, path);
        if (!problem) throw core::Error_From_Errno(ENOENT, path);  // gone since it was looked at
        if (!problem->empty()) return *problem;
    }
    // Every save replaces the file (the one a link names) through a new file
    // beside it, so a folder that cannot be written fails every save.
    const std::string folder = core::Folder_Of(core::Resolve_Link(path));
    if (::access(folder.c_str(), W_OK) != 0)
        return "is in a folder that cannot be written, so it could never be saved:\n" + folder;
    return core::Write_Problem(path);
}

Registration Register_Favorites(Store_Context& context, settings::Settings_Store& store, Registered_Files& files,
                                std::string folder, const std::string& default_folder) {
    if (core::Is_No_Value(folder)) return Registration::Bad_Input;
    if (folder.back() != '/') folder += '/';
    if (!core::Is_Directory(folder)) {
        platform::Tell(context.Dialogs, "Favourites folder \r\n\r\n\"" + folder + "\"\r\n\r\n cannot be found.",
                       platform::Icon::Exclamation, platform::help::Registered_File_Missing);
        return Registration::Bad_Input;
    }
    if (!Add_Again(context, files, folder)) return Registration::Declined;
    files.Add(store, {folder, default_folder, std::string(formats::Internet_Explorer)});
    return Registration::Added;
}

Registration Register_FTP_Explorer(Store_Context& context, settings::Settings_Store& store, Registered_Files& files,
                                   const std::string& default_folder) {
    const std::string path(FTP_Explorer_Profiles);
    // The format is offered only where FTP Explorer keeps its settings.
    if (!FTP_Explorer_Installed(context.Registry)) {
        platform::Tell(context.Dialogs, "FTP Explorer is not installed.\r\n\r\n" + path + " cannot be added.",
                       platform::Icon::Exclamation);
        return Registration::Refused;
    }
    if (files.Contains(path)) {
        platform::Tell(context.Dialogs, path + " already added", platform::Icon::None);
        return Registration::Refused;
    }
    files.Add(store, {path, default_folder, std::string(formats::FTP_Explorer)});
    return Registration::Added;
}

}  // namespace

Registration Register_Bookmark_File(Store_Context& context, settings::Settings_Store& store, Registered_Files& files,
                                    const std::string& typed_path, const std::string& format,
                                    const std::optional<std::string>& folder) {
    const Format_Row* row = Find_Format(format);
    if (!row) {
        platform::Tell(context.Dialogs, "Unknown File Format - " + format, platform::Icon::None);
        return Registration::Bad_Input;
    }
    const std::string default_folder = folder.value_or(std::string(row->default_folder));
    // Stored as typed, a relative path would name another file from any other folder.
    const std::string path = Absolute_Bookmark_Path(typed_path, format);
    if (row->place == Format_Place::Folder) return Register_Favorites(context, store, files, path, default_folder);
    if (row->place == Format_Place::Pseudo_Path) return Register_FTP_Explorer(context, store, files, default_folder);

    if (core::Is_No_Value(path)) return Registration::Bad_Input;
    if (const std::string problem = Not_A_File(path); !problem.empty())
        return Refuse_Picked_File(context, path, problem);
    const int access = Check_File_Access(path);
    if (access == core::Err_File_Not_Found) {
        if (row->dialog.must_exist) {
            platform::Tell(context.Dialogs, "Bookmark file \n" + path + "\ncannot be found",
                           platform::Icon::Exclamation, platform::help::Registered_File_Missing);
            return Registration::Bad_Input;
        }
        // A template is written atomically: one that fails leaves nothing
        // behind, and a link that was to name the new file stays.
        const int created = Create_New_Bookmark_File(context, path, core::File_Name_Of(path), format);
        if (created != 0) {
            Refuse_New_File(context.Dialogs, path);
            platform::Tell(context.Dialogs, Error_Text(created), platform::Icon::Critical,
                           platform::help::Error_Number);
            return Registration::Bad_Input;
        }
    } else if (access != 0) {
        return Giving_Problems(context, path, access);
    } else {
        try {
            if (const std::string problem = Existing_File_Problem(*row, path); !problem.empty())
                return Refuse_Picked_File(context, path, problem);
        } catch (const core::Run_Error& error) {
            return Giving_Problems(context, path, error.Number());
        }
    }
    if (!Add_Again(context, files, path)) return Registration::Declined;
    files.Add(store, {path, default_folder, format});
    return Registration::Added;
}

std::string Not_A_File(const std::string& path) {
    if (!path.empty() && path.back() == '/') return "is a folder, not a file";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ELOOP) return "is a link that leads back to itself, not a file";
        // A link that names nothing yet: the file is made where it points, so
        // that folder must be there.
        const std::string target = core::Resolve_Link(path);
        if (target != path && !core::Is_Directory(core::Folder_Of(target)))
            return "is a link to " + target + ", whose folder cannot be found";
        return {};
    }
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    return {};
}

std::string Favorites_Folder_To_Offer(Store_Context& context, const Registered_Files& files) {
    const std::string folder = Find_Internet_Explorer_File(context);
    return files.Contains(folder) ? std::string() : folder;
}

std::string Absolute_Bookmark_Path(const std::string& path, std::string_view format) {
    const Format_Row* row = Find_Format(format);
    if (core::Is_No_Value(path) || (row && row->place == Format_Place::Pseudo_Path)) return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    return absolute.lexically_normal().string();
}

}  // namespace stores
