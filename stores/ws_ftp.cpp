/*
 * Saves FTP URLs as WS_FTP site sections of an INI file. Decode_for_WS_FTP splits a URL into host,
 * remote directory and profile name on the state. Duplicate_WS_FTP and Write_URL_to_WS_FTP then
 * read and write the section named by that profile, so decoding has to happen before either of
 * them. The entry text passed by the dispatch is ignored, and the table provides no folder list,
 * new file, folder adding or entry text.
 */
#include "stores/ws_ftp.h"

#include <vector>

#include "capture/string_helpers.h"
#include "core/encodings.h"
#include "core/ini_text.h"
#include "core/run_error.h"
#include "core/text.h"
#include "platform/help.h"
#include "stores/file_access.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

// Wraps the path in double quotes for messages.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The last part of the URL as FileName_Extract gives it. It is used both to test for a file name
// and as the profile name.
std::string Last_Component(std::string url) { return capture::FileName_Extract(url); }

// Fits the Write_Entry signature; the entry is unused because all the data comes from the state.
void Write_Entry(Store_Context& context, Bookmark_State& state, const std::string&) {
    Write_URL_to_WS_FTP(context, state);
}

// The site file is an INI file, in UTF-8 or UTF-16, whose sites are sections:
// the first line other than blanks and comments is a section header. An empty
// file gets its first site's section.
std::string WS_FTP_Format_Problem(std::string_view bytes) {
    const std::string kind = "WS_FTP site file";
    // The INI parser's objection comes first, so a file it cannot write back is refused before its
    // layout is looked at.
    const std::string unwritable = core::Ini_Text::Parse(bytes).Unwritable_Reason();
    if (!unwritable.empty()) return "is not a " + kind + " Markstow can add to: " + unwritable;
    const std::string decoded = core::Decode_Text_File(bytes).text;
    for (const core::Text_Line& line : core::Split_Lines(decoded)) {
        const std::string_view text = core::Trim_White(line.content);
        if (text.empty() || text.front() == ';') continue;
        // Only the first line that is neither blank nor a ";" comment decides: it must start with
        // "[" and contain "]".
        if (text.front() == '[' && text.find(']') != std::string_view::npos) return {};
        return "is not a " + kind + ": it does not start with a [section] line";
    }
    // A file that is empty or holds only blanks and comments is accepted.
    return {};
}

}  // namespace

void Decode_for_WS_FTP(Bookmark_State& state, const std::string& url_text) {
    // All three fields are cleared, so a decode that returns early keeps nothing from an earlier
    // URL.
    state.FTP_Host_Name.clear();
    state.FTP_Remote_Dir.clear();
    state.FTP_Profile_Name.clear();
    std::string url = url_text;
    if (url.find("://") == std::string::npos) {
        url = "ftp://" + url;
        capture::Replace_String_In_String(url, "ftp:.", "ftp.");
    }
    const auto scheme_end = url.find("://");
    if (url.find('/', scheme_end + 3) == std::string::npos) url += "/";
    // A last part without "." names a directory, not a file.
    if (Last_Component(url).find('.') == std::string::npos) url += "/";
    if (core::Is_No_Value(url)) return;

    const std::string rest = url.substr(url.find("://") + 3);
    const auto slash = rest.find('/');
    state.FTP_Host_Name = rest.substr(0, slash);
    if (slash != std::string::npos) state.FTP_Remote_Dir = rest.substr(slash);
    state.FTP_Profile_Name = Last_Component(core::Trim_Blanks(url));
    const std::size_t profile_length = state.FTP_Profile_Name.size();
    // When the profile name is the tail of the remote directory, such as "a.zip" of "/pub/a.zip",
    // it is cut off, leaving "/pub/".
    if (profile_length > 0 && profile_length <= state.FTP_Remote_Dir.size())
        state.FTP_Remote_Dir.erase(state.FTP_Remote_Dir.size() - profile_length);
    // Deletes "//" outright, both slashes included.
    capture::Replace_String_In_String(state.FTP_Remote_Dir, "//", "");
}

bool Duplicate_WS_FTP(Store_Context& context, Bookmark_State& state) {
    const std::string name = core::Trim_Blanks(state.FTP_Profile_Name);
    std::string text;
    try {
        const std::string host = context.Ini_Files.Read_String(state.Current_File, name, "HOST", "");
        // A section without a HOST key means there is no such site, so no question is asked.
        if (host.empty()) return false;
        text = "A duplicate WS_FTP site\r\n\r\nProfile Name : " + name + "\r\nHost Name    : " + host + "\r\n";
        const std::string dir = context.Ini_Files.Read_String(state.Current_File, name, "DIR", "");
        if (!dir.empty()) text += "Remote Dir    : " + dir + "\r\n";
    } catch (const core::Run_Error& e) {
        // A site file we cannot read is not overwritten on a guess.
        platform::Tell(context.Dialogs, "The WS_FTP file cannot be read.\r\n\r\n" + e.Full_Text(),
                       platform::Icon::Exclamation, platform::help::Registered_File_Missing);
        // A file that cannot be read is reported as declined, and the site is not added.
        return true;
    }
    text += "\r\nalready exists. Overwrite the WS_FTP site?";
    // Agreeing to overwrite returns false, which lets the write replace the section's keys.
    return !platform::Ask(context.Dialogs, text, platform::Icon::Exclamation, "Duplicate URL Check",
                          platform::help::Duplicate_URL);
}

void Write_URL_to_WS_FTP(Store_Context& context, Bookmark_State& state) {
    state.Write_Failed = false;
    const std::string& path = state.Current_File;
    const std::string not_saved = "\r\n\r\nThe site was not saved.";
    // Writing a key would create a missing file: a vanished site file is refused.
    if (Check_File_Access(path) != 0) {
        platform::Tell(context.Dialogs, "WS_FTP file \r\n\r\n" + Quoted(path) + "\r\n\r\n cannot be found." + not_saved,
                       platform::Icon::Exclamation, platform::help::Registered_File_Missing);
        state.Write_Failed = true;
        return;
    }
    const std::string section = core::Trim_Blanks(state.FTP_Profile_Name);
    // UID is always anonymous, and LOCDIR is the trimmed download directory.
    std::vector<platform::Ini_Change> site{
        {section, "HOST", state.FTP_Host_Name},
        {section, "UID", "anonymous"},
        {section, "LOCDIR", core::Trim_Blanks(state.Download_Directory)},
        {section, "DIR", state.FTP_Remote_Dir},
        {section, "PASVMODE", "0"},
    };
    // With Make_FTP_Site_Default, the SESSION key in _config_ names this site, and it is set in
    // the same write.
    if (context.Options.Make_FTP_Site_Default) site.push_back({"_config_", "SESSION", section});
    // One write: the file never holds half a site, whatever fails and whoever else writes.
    try {
        context.Ini_Files.Write_Strings(path, site);
    } catch (const core::Run_Error& e) {
        // The error is shown with the path and not rethrown, unlike in the Websurfer writers.
        platform::Tell(context.Dialogs,
                       "The WS_FTP site cannot be saved in\r\n\r\n" + Quoted(path) + "\r\n\r\n" + e.Full_Text(),
                       platform::Icon::Exclamation, platform::help::Registered_File_Missing);
        state.Write_Failed = true;
    }
}

// Fields are positional: Read_Folders, Create_New, Add_Folder and Entry are null, and Format_Check
// stays Whole_File.
const Store_Procedures WS_FTP_Procedures{nullptr, Write_Entry, Duplicate_WS_FTP,     nullptr,
                                         nullptr, nullptr,     WS_FTP_Format_Problem};

}  // namespace stores
