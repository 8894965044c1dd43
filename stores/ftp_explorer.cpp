/*
 * Keeps FTP sites as FTP Explorer profiles in the current user's registry rather than in a file.
 * The duplicate check reads an existing profile's Host under the same trimmed name the writer
 * uses, and asks before overwriting. The writer then puts the profile's values in one group of
 * registry changes. Both reach the store machinery through the procedure table at the end.
 */
#include "stores/ftp_explorer.h"

#include <string>

#include "core/run_error.h"
#include "core/text.h"
#include "platform/help.h"
#include "settings/registry_access.h"
#include "stores/store_procedures.h"

namespace stores {
namespace {

constexpr auto User = platform::Registry_Root::Current_User;

// The trailing backslash lets the profile name be appended directly. Settings_Key has none, so the
// LastProfile write adds it.
const char* const Profiles_Key = "Software\\FTP Explorer\\Profiles\\";
const char* const Settings_Key = "Software\\FTP Explorer\\FTP Explorer\\Settings";

// Adapts the writer to the procedure table's signature; the string argument goes unused.
void Write_Entry(Store_Context& context, Bookmark_State& state, const std::string&) {
    Write_URL_to_FTP_Explorer(context, state);
}

}  // namespace

bool FTP_Explorer_Installed(const platform::Registry& registry) { return registry.Key_Exists(User, Settings_Key); }

bool Duplicate_FTP_Explorer(Store_Context& context, Bookmark_State& state) {
    const std::string name = core::Trim_Blanks(state.FTP_Profile_Name);
    const std::string key = Profiles_Key + name;
    const std::string host = settings::Get_Registry_String(context.Registry, User, key, "Host", std::string());
    // A missing profile, or one with no Host, reads as the empty default and counts as no
    // duplicate.
    if (host.empty()) return false;
    std::string text = "A duplicate WS_FTP site\r\n\r\nProfile Name : " + name +
                       "\r\nHost Name    : " + core::Trim_Blanks(host) + "\r\n";
    const std::string path = settings::Get_Registry_String(context.Registry, User, key, "InitialPath", std::string());
    if (!path.empty()) text += "Remote Dir    : " + core::Trim_Blanks(path) + "\r\n";
    text += "\r\nalready exists. Overwrite the WS_FTP site?";
    // Returns the negation of the answer, so true means the user did not agree to overwrite.
    return !platform::Ask(context.Dialogs, text, platform::Icon::Exclamation, "Duplicate URL Check",
                          platform::help::Duplicate_URL);
}

void Write_URL_to_FTP_Explorer(Store_Context& context, Bookmark_State& state) {
    state.Write_Failed = false;
    const std::string name = core::Trim_Blanks(state.FTP_Profile_Name);
    const std::string key = Profiles_Key + name;
    try {
        // The profile's values are written together, or none of them.
        platform::Registry_Changes changes(context.Registry);
        settings::Set_Registry_String(context.Registry, User, key, "Host", state.FTP_Host_Name);
        settings::Set_Registry_String(context.Registry, User, key, "Login", "anonymous");
        settings::Set_Registry_String(context.Registry, User, key, "InitialPath", state.FTP_Remote_Dir);
        settings::Set_Registry_Number(context.Registry, User, key, "AnonLogin", 1);
        settings::Set_Registry_Number(context.Registry, User, key, "CacheData", 1);
        if (context.Options.Make_FTP_Site_Default)
            settings::Set_Registry_String(context.Registry, User, std::string(Settings_Key) + "\\", "LastProfile",
                                          name);
        // A Run_Error thrown before Commit leaves the group uncommitted. Write_Failed is set only
        // in the handler, after the user has been told.
        changes.Commit();
    } catch (const core::Run_Error& e) {
        platform::Tell(context.Dialogs,
                       "The FTP Explorer profile " + name + " cannot be saved.\r\n\r\n" + e.Full_Text(),
                       platform::Icon::Exclamation);
        state.Write_Failed = true;
    }
}

const Store_Procedures FTP_Explorer_Procedures{nullptr, Write_Entry, Duplicate_FTP_Explorer, nullptr, nullptr};

}  // namespace stores
