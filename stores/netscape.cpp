#include "stores/netscape.h"

#include <algorithm>

#include "capture/html_entities.h"
#include "capture/url_search.h"
#include "core/encodings.h"
#include "core/filing.h"
#include "core/run_error.h"
#include "core/text.h"
#include "core/version.h"
#include "platform/help.h"
#include "settings/registry_access.h"
#include "stores/folder_choice.h"
#include "stores/format_check.h"
#include "stores/formats.h"
#include "stores/html_text.h"
#include "stores/netscape_format.h"
#include "stores/new_file_template.h"
#include "stores/record_rewrite.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

// True when a line outside every <DL> holds a bookmark or a folder header
// before any <DL> of its own: the file lists its top level without a <DL>
// around it, as some browsers write it.
bool Item_Before_Body(std::string_view line) {
    const auto item = std::min(core::Find_Ignoring_Case(line, "<DT"), core::Find_Ignoring_Case(line, "<H3"));
    return item != std::string_view::npos && item < core::Find_Ignoring_Case(line, "<DL>");
}

// The end of a listing that no </DL> closes: the end of the page.
bool Ends_Listing(std::string_view line) {
    return core::Find_Ignoring_Case(line, "</BODY") != std::string_view::npos ||
           core::Find_Ignoring_Case(line, "</HTML") != std::string_view::npos;
}

void Write_Entry(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    Write_URL_to_Netscape(context, state, entry, state.Current_File, Chosen_Folder(state));
}

std::string Netscape_Entry(const Store_Context& context, const Bookmark_State& state) {
    const std::string date = context.Options.Netscape_No_Add_Date ? "0" : std::to_string(context.Clock.Unix_Time());
    const std::string anchor =
        "<DT><A HREF=\"" + Encode_Href(state.Bookmark_URL) + "\" ADD_DATE=\"" + date + "\" LAST_VISIT=\"0\">";
    const std::string description = Escape_Html_Text(state.Bookmark_Description);
    if (context.Options.Netscape_Name_Description_Split)
        return anchor + Escape_Html_Text(state.Bookmark_Name) + "</A>\r\n<DD>" + description;
    return anchor + description + "</A>";
}

void Add_Netscape_Separator(Store_Context& context, Bookmark_State& state) {
    if (Is_Netscape_Running(context, state)) {
        platform::Tell(context.Dialogs,
                       "Netscape is running.\n\nCannot add a new separator to the Netscape bookmark file\n\n" +
                           state.Current_File + "\n\nPlease retry later.",
                       platform::Icon::Exclamation, platform::help::Netscape_Running);
        return;
    }
    Write_URL_to_Netscape(context, state, "<HR>", state.Current_File, Chosen_Folder(state));
}

}  // namespace

const Store_Procedures Netscape_Procedures{Always_Listed<Read_Netscape_Headers>,
                                           Write_Entry,
                                           Duplcate_Netscape_URL,
                                           Create_New_Netscape_File,
                                           Add_Netscape_Header,
                                           Netscape_Entry,
                                           Netscape_Format_Problem,
                                           Add_Netscape_Separator,
                                           Format_Check_Extent::Head};

std::string Search_for_Header(std::string_view line) {
    const auto h3 = core::Find_Ignoring_Case(line, "<H3");
    if (h3 == std::string_view::npos) return " ";
    const auto close = line.find('>', h3);
    if (close == std::string_view::npos) return " ";
    const auto end = core::Find_Ignoring_Case(line, "</H3>", close);
    if (end == std::string_view::npos) return " ";
    return core::Trim_Blanks(capture::Decode_Html_Entities(line.substr(close + 1, end - close - 1)));
}

void Read_Netscape_Headers(Store_Context&, const Bookmark_State& state, Folder_List& folders) {
    core::Filing file;
    file.FileName(state.Current_File);
    file.OpenForRead();
    int level = -1;
    // Only the lines with a folder's tags count; the bookmarks between them are passed over, never copied.
    std::string_view records;
    while (file.Read_Records(records)) {
        std::size_t from = 0;
        while (const auto line = Next_Tagged_Line(records, from)) {
            const Line_Tags tags = Scan_Line_Tags(*line);
            if (tags.DL_Open) {
                ++level;
            } else if (tags.DL_Close) {
                --level;
            } else if (tags.H3) {
                std::string name = Search_for_Header(*line);
                if (name != " ") folders.push_back({std::move(name), level});
            }
        }
    }
    file.CloseFile();
}

void Write_URL_to_Netscape(Store_Context& context, Bookmark_State& state, const std::string& entry,
                           const std::string& file, const Folder_Choice& wanted) {
    state.Write_Failed = false;
    Folder_Choice chosen = wanted;
    std::string& folder = chosen.Name;
    while (!folder.empty() && folder.back() == '\0') folder.pop_back();
    if (folder.empty()) {
        Refuse_Missing_Folder(context, state, folder);  // no folder places nothing: never a silent success
        return;
    }

    Failing_On_Error(state, [&] {
        Record_Rewrite rewrite(file);
        const bool first = context.Options.New_Bookmarks_First;
        const bool top_level = folder == Top_Level_Of_Listing;
        Folder_Seeker seeker(chosen);
        bool inside = top_level;
        bool placed = false;
        bool rootless = false;  // the top level's items stand outside any <DL>
        int depth = 0;
        std::string line;
        while (rewrite.Next(line)) {
            if (line.empty()) continue;  // a rewrite drops empty lines, as it always has
            const Line_Tags tags = Scan_Line_Tags(line);
            if (!top_level && tags.H3 && seeker.Is_Chosen(Search_for_Header(line))) inside = true;
            if (inside && top_level && !rootless && depth == 0 && Item_Before_Body(line)) {
                // No <DL> holds the whole listing: its first <DL> is a folder's.
                rootless = true;
                if (first) {
                    rewrite.Write_Lines(entry);
                    inside = false;
                    placed = true;
                }
            }
            if (inside && rootless) {
                if (depth < 1 && Ends_Listing(line)) {
                    rewrite.Write_Lines(entry);
                    inside = false;
                    placed = true;
                }
                if (tags.DL_Open) ++depth;
                if (tags.DL_Close) --depth;
                rewrite.Write(line);
            } else if (inside && first) {
                rewrite.Write(line);
                if (tags.DL_Open) ++depth;
                if (depth > 0) {
                    rewrite.Write_Lines(entry);
                    inside = false;
                    placed = true;
                }
            } else if (inside) {
                if (tags.DL_Open) ++depth;
                if (tags.DL_Close && --depth < 1) {
                    rewrite.Write_Lines(entry);
                    inside = false;
                    placed = true;
                }
                rewrite.Write(line);
            } else {
                rewrite.Write(line);
            }
        }
        if (inside && rootless) {
            // The listing runs to the end of the file: the entry follows its last item.
            rewrite.Write_Lines(entry);
            placed = true;
        }
        state.Current_Section_Namesakes = seeker.Namesakes();
        if (placed) rewrite.Replace_File();
        state.Write_Failed = !placed;
    });
    // Told only once the temporary file is gone, so none is left while the message waits.
    if (state.Write_Failed) Refuse_Missing_Folder(context, state, folder);
}

void Add_Netscape_Header(Store_Context& context, Bookmark_State& state, const std::string& name) {
    if (Is_Netscape_Running(context, state)) {
        platform::Tell(context.Dialogs,
                       "Netscape is running.\n\nCannot add new header to the Netscape bookmark file\n\n" +
                           state.Current_File + "\n\nPlease retry later.",
                       platform::Icon::Exclamation, platform::help::Netscape_Running);
        state.Write_Failed = true;
        return;
    }
    const std::string entry = "<DT><H3 ADD_DATE=\"" + std::to_string(context.Clock.Unix_Time()) + "\">" +
                              Escape_Html_Text(name) + "</H3>\r\n<DL><p>\r\n</DL><p>";
    Write_URL_to_Netscape(context, state, entry, state.Current_File, Chosen_Folder(state));
}

bool Duplcate_Netscape_URL(Store_Context& context, Bookmark_State& state) {
    core::Filing file;
    file.FileName(state.Current_File);
    file.OpenForRead();
    // A URL is written with the characters an HREF cannot hold percent-encoded.
    const std::string written = Encode_Href(state.Bookmark_URL);
    std::string line;
    while (!file.EndOfFile()) {
        file.ReadRecord(line);
        if (line.empty() || line.find("<DT>") == std::string::npos) continue;
        const auto anchor = capture::Search_for_A_Tag(line);
        if (!anchor || (anchor->URL != state.Bookmark_URL && anchor->URL != written)) continue;
        return Declines_Duplicate(context, "Bookmark \n" + anchor->URL + " " + anchor->Name + " " +
                                               anchor->Description + "\nhas been found in your bookmark file");
    }
    return false;
}

bool Netscape_Process_Running(const Store_Context& context) {
    return context.Processes.Is_Running({"netscape", "Netscape.exe"});
}

bool Is_Netscape_Running(const Store_Context& context, const Bookmark_State& state) {
    const std::string own_file = core::Trim_Blanks(context.Discovered.Netscape_File);
    if (own_file.empty() || !core::Equal_Ignoring_Case(core::Trim_Blanks(state.Current_File), own_file)) return false;
    return Netscape_Process_Running(context);
}

void Find_Netscape_Files_32(Store_Context& context, std::string& path, std::string& folder) {
    using platform::Registry_Root;
    path.clear();
    const std::string users = "Software\\Netscape\\Netscape Navigator\\Users";
    const std::string user =
        settings::Get_Registry_String(context.Registry, Registry_Root::Local_Machine, users, "CurrentUser");
    if (!user.empty()) {
        const std::string root = core::Trim_Blanks(settings::Get_Registry_String(
            context.Registry, Registry_Root::Local_Machine, users + "\\" + core::Trim_Blanks(user), "DirRoot"));
        if (!root.empty()) {
            const char separator = root.find('/') != std::string::npos ? '/' : '\\';
            core::Filing prefs;
            prefs.FileName(root + separator + "prefs.js");
            try {
                prefs.OpenForRead();
                std::string line;
                while (!prefs.EndOfFile()) {
                    prefs.ReadRecord(line);
                    const auto at = core::Find_Ignoring_Case(line, "browser.bookmark_location");
                    if (at == std::string::npos) continue;
                    std::string value = at + 28 <= line.size() ? line.substr(at + 28) : std::string();
                    std::string cleaned;
                    for (const char c : value)
                        if (c != '"' && c != ')' && c != ';') cleaned += c;
                    std::string unescaped;
                    for (std::size_t i = 0; i < cleaned.size(); ++i) {
                        unescaped += cleaned[i];
                        if (cleaned[i] == '\\' && i + 1 < cleaned.size() && cleaned[i + 1] == '\\') ++i;
                    }
                    path = core::Trim_Blanks(unescaped);
                    break;
                }
            } catch (const core::Run_Error&) {
                // No prefs.js: the location stays unknown.
            }
        }
    }
    if (!path.empty()) {
        folder = " ";
        try {
            core::Filing bookmarks;
            bookmarks.FileName(path);
            bookmarks.OpenForRead();
            std::string line;
            while (!bookmarks.EndOfFile()) {
                bookmarks.ReadRecord(line);
                if (core::Find_Ignoring_Case(line, "NEWITEMHEADER") == std::string::npos) continue;
                folder = Search_for_Header(line);
                break;
            }
        } catch (const core::Run_Error&) {
            // Discovery checks the file again and drops it when it cannot be read.
        }
        return;
    }
    const std::string list = "Software\\Netscape\\Netscape Navigator\\Bookmark List";
    if (!context.Registry.Key_Exists(Registry_Root::Current_User, list)) return;
    const auto location = context.Registry.Query(Registry_Root::Current_User, list, "File Location");
    if (!location) return;
    path = core::Trim_Blanks(
        settings::Get_Registry_String(context.Registry, Registry_Root::Current_User, list, "File Location"));
    folder = core::Trim_Blanks(
        settings::Get_Registry_String(context.Registry, Registry_Root::Current_User, list, "Add URLs Under"));
}

int Create_New_Netscape_File(Store_Context&, const std::string& path, const std::string& title) {
    const std::string escaped = Escape_Html_Text(title);
    const std::string title_line = "<title>" + escaped + "</title>";
    const std::string heading = "<H1>" + escaped + "</H1>";
    const std::string created = "This bookmark file was created by Markstow " + core::Version_Text();
    return Write_New_File_Lines(path, {Netscape_Doctype, "<!-- This file was generated by Markstow. -->",
                                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
                                       "<html>", "<head>", title_line, "</head>", "<body>", heading, " ", "<DL><p> ",
                                       "</DL><p>", "<HR>", created, "</body>", ""});
}

}  // namespace stores
