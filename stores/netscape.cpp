/*
 * Reads and changes a Netscape bookmark file, an HTML listing in which each folder is an <H3>
 * header followed by its own <DL> list. Folders are listed with their depths, URLs are checked for
 * duplicates, new files are created, and the installed Netscape's file and default folder are
 * found through the registry and prefs.js. Every read or write first takes the charset the file's
 * head declares. Names are read into UTF-8, and entries are converted from UTF-8 before they are
 * written. A write streams the file through Record_Rewrite, and Netscape_Placement picks the
 * offset where the entry goes. The file is replaced only when the entry was placed.
 * Netscape_Procedures gathers these functions into the table the generic store code calls.
 */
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
#include "stores/netscape_charset.h"
#include "stores/netscape_format.h"
#include "stores/netscape_listing.h"
#include "stores/netscape_tags.h"
#include "stores/new_file_template.h"
#include "stores/record_rewrite.h"
#include "stores/running_program.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

// Where an item that starts a text ends: at the start or the end of a list, so
// that the item of a line that holds more keeps to its own tags.
std::size_t End_Of_Item(std::string_view item) {
    // If neither tag is found, both finds give npos, and the min is npos, so the later substr
    // keeps the whole item. Otherwise the nearer tag wins: in "<DT><A HREF=x>a</A><DL>" the item
    // ends at "<DL".
    return std::min(core::Find_Ignoring_Case(item, "<DL"), core::Find_Ignoring_Case(item, "</DL"));
}

void Write_Entry(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    Write_URL_to_Netscape(context, state, entry, state.Current_File, Chosen_Folder(state));
}

std::string Netscape_Entry(const Store_Context& context, const Bookmark_State& state) {
    // ADD_DATE is the current Unix time in seconds, or "0" when the options ask for no date.
    const std::string date = context.Options.Netscape_No_Add_Date ? "0" : std::to_string(context.Clock.Unix_Time());
    const std::string anchor =
        "<DT><A HREF=\"" + Encode_Href(state.Bookmark_URL) + "\" ADD_DATE=\"" + date + "\" LAST_VISIT=\"0\">";
    const std::string description = Escape_Html_Text(state.Bookmark_Description);
    // With the split option, the name is the anchor text and the description follows on its own CR
    // LF line in a <DD>. Without it, the description is the anchor text and the name is not
    // written.
    if (context.Options.Netscape_Name_Description_Split)
        return anchor + Escape_Html_Text(state.Bookmark_Name) + "</A>\r\n<DD>" + description;
    return anchor + description + "</A>";
}

void Add_Netscape_Separator(Store_Context& context, Bookmark_State& state) {
    // Nothing is written while Netscape runs on its own file, because it may rewrite the file.
    if (Is_Netscape_Running(context, state)) {
        platform::Tell(context.Dialogs,
                       Running_Text(Running_Words::Bookmark_File, "Netscape", "a new separator", state.Current_File) +
                           "Please retry later.",
                       platform::Icon::Exclamation, platform::help::Netscape_Running);
        return;
    }
    Write_URL_to_Netscape(context, state, "<HR>", state.Current_File, Chosen_Folder(state));
}

}  // namespace

// The aggregate is positional, so each procedure must sit in the slot Store_Procedures declares
// for it.
const Store_Procedures Netscape_Procedures{Always_Listed<Read_Netscape_Headers>,
                                           Write_Entry,
                                           Duplcate_Netscape_URL,
                                           Create_New_Netscape_File,
                                           Add_Netscape_Header,
                                           Netscape_Entry,
                                           Netscape_Format_Problem,
                                           Add_Netscape_Separator,
                                           Format_Check_Extent::Head};

// Three searches, each starting from the one before: "<H3", the first '>' after it, then "</H3>".
// A miss at any step gives " ". For `<DT><H3 ADD_DATE="1"> News </H3>` the result is "News".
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
    const Netscape_Charset charset = Netscape_Charset::Of_File(state.Current_File);
    // Only the tags of the listing count; the bookmarks between them are passed over, never copied.
    Listing_Tag_Reader reader(Listing_Detail::Lists);
    // Starts at -1, so the top-level <DL> gives depth 0. A folder's header comes before its own
    // <DL>, so it gets the depth of the list that holds it. For <DL> A <DL> B, A is at 0 and B at
    // 1.
    int level = -1;
    std::string_view chunk;
    while (file.Read_Records(chunk)) {
        std::size_t from = 0;
        Found_Tag tag;
        while (reader.Next(chunk, from, tag)) {
            if (tag.kind == Listing_Tag::List_Open)
                ++level;
            else if (tag.kind == Listing_Tag::List_Close)
                --level;
            else if (tag.kind == Listing_Tag::Folder)
                folders.push_back({Netscape_Folder_Name(tag.name, charset), level});
        }
    }
    file.CloseFile();
}

void Write_URL_to_Netscape(Store_Context& context, Bookmark_State& state, const std::string& entry,
                           const std::string& file, const Folder_Choice& wanted) {
    // Cleared first so that an earlier call's failure does not carry into this one.
    state.Write_Failed = false;
    Folder_Choice chosen = wanted;
    std::string& folder = chosen.Name;
    while (!folder.empty() && folder.back() == '\0') folder.pop_back();
    if (folder.empty()) {
        Refuse_Missing_Folder(context, state, folder);  // no folder places nothing: never a silent success
        return;
    }

    // Starts as Placed, so the switch below tells the user nothing unless the placement reported
    // another outcome.
    Netscape_Placement::Outcome outcome = Netscape_Placement::Outcome::Placed;
    Failing_On_Error(state, [&] {
        Record_Rewrite rewrite(file);
        const Netscape_Charset charset = Netscape_Charset::Of_File(file);
        // The entry is converted once, into the file's declared charset, before the scan.
        const std::string text = charset.From_Utf8(entry);
        Netscape_Placement placement(chosen, context.Options.New_Bookmarks_First, charset);
        Netscape_Copy copy(rewrite);
        // The place is just after a CR that ended the last chunk: after its LF, if one starts this chunk.
        bool after_lf = false;
        std::string_view chunk;
        // Scanning stops once the placement refuses. The chunks left are not copied, which does no
        // harm because the file is then not replaced.
        while (!placement.Refused() && rewrite.Next_Records(chunk)) {
            copy.Learn_Ending(chunk);
            std::size_t at = placement.Read(chunk);
            // The previous chunk ended in CR at the insertion point. The entry goes after the LF
            // when this chunk starts with one, otherwise at 0. For "…<DL><p>\r" followed by
            // "\n<DT>…", it lands at 1, before <DT>.
            if (after_lf) {
                at = chunk.front() == '\n' ? 1 : 0;
                after_lf = false;
            }
            if (at == std::string_view::npos) {
                copy.Copy(chunk);
            } else if (at == chunk.size() && chunk.back() == '\r') {
                copy.Copy(chunk);
                after_lf = true;
            } else {
                copy.Copy(chunk.substr(0, at));
                copy.Insert(text);
                copy.Copy(chunk.substr(at));
            }
        }
        // This catches the file ending right after that CR, and placements whose place is the end
        // of the file.
        if (after_lf || placement.Goes_At_End()) copy.Insert(text);
        state.Current_Section_Namesakes = placement.Namesakes();
        outcome = placement.Result();
        // On any other outcome the rewrite is not committed, so the original file stays as it was.
        if (outcome == Netscape_Placement::Outcome::Placed) rewrite.Replace_File();
        state.Write_Failed = outcome != Netscape_Placement::Outcome::Placed;
    });
    // Told only once the temporary file is gone, so none is left while the message waits.
    switch (outcome) {
    case Netscape_Placement::Outcome::Placed: break;
    // Tells the NUL-trimmed name.
    case Netscape_Placement::Outcome::Folder_Missing: Refuse_Missing_Folder(context, state, folder); break;
    case Netscape_Placement::Outcome::No_List:
        Refuse_Entry(context, state, "The entry", file,
                     "the header of the folder '" + folder +
                         "' is not followed by a list (<DL>) of its items, so nothing can be filed in it");
        break;
    case Netscape_Placement::Outcome::List_Unclosed:
        Refuse_Entry(context, state, "The entry", file,
                     "the list of the folder '" + folder +
                         "' has no end (</DL>), so the last place in it is not known");
        break;
    }
}

void Add_Netscape_Header(Store_Context& context, Bookmark_State& state, const std::string& name) {
    if (Is_Netscape_Running(context, state)) {
        platform::Tell(context.Dialogs,
                       Running_Text(Running_Words::Bookmark_File, "Netscape", "new header", state.Current_File) +
                           "Please retry later.",
                       platform::Icon::Exclamation, platform::help::Netscape_Running);
        // Marks the failure so the caller knows no header was added.
        state.Write_Failed = true;
        return;
    }
    // The header carries an empty <DL><p>…</DL><p> list, CR LF separated. Without it, a later
    // write into the new folder would end in No_List.
    const std::string entry = "<DT><H3 ADD_DATE=\"" + std::to_string(context.Clock.Unix_Time()) + "\">" +
                              Escape_Html_Text(name) + "</H3>\r\n<DL><p>\r\n</DL><p>";
    Write_URL_to_Netscape(context, state, entry, state.Current_File, Chosen_Folder(state));
}

bool Duplcate_Netscape_URL(Store_Context& context, Bookmark_State& state) {
    core::Filing file;
    file.FileName(state.Current_File);
    file.OpenForRead();
    const Netscape_Charset charset = Netscape_Charset::Of_File(state.Current_File);
    // A URL is written with the characters an HREF cannot hold percent-encoded,
    // and those the file's charset cannot hold too.
    const std::string written = Encode_Href(state.Bookmark_URL);
    // The URL as the file would hold it once written in its charset and read back. Together with
    // the raw URL and the encoded one, this gives three forms to compare.
    const std::string read_back = charset.To_Utf8(charset.Href_From_Utf8(written));
    std::string line;
    std::string decoded;
    while (!file.EndOfFile()) {
        file.ReadRecord(line);
        // The raw bytes can be searched for "<DT>" before decoding, because an accepted charset
        // keeps markup as its ASCII bytes. The test is case-sensitive.
        if (line.find("<DT>") == std::string::npos) continue;
        if (!charset.Is_Utf8()) decoded = charset.To_Utf8(line);
        const std::string_view text = charset.Is_Utf8() ? std::string_view(line) : std::string_view(decoded);
        // Each item of the line on its own: a file may hold its listing on one line.
        for (std::size_t item = text.find("<DT>"); item != std::string::npos;) {
            // +4 steps past this item's own "<DT>".
            const std::size_t next = text.find("<DT>", item + 4);
            const std::string_view rest =
                text.substr(item, next == std::string::npos ? std::string::npos : next - item);
            item = next;
            // The anchor is looked for only before the item's list tag, so the anchor of a nested
            // item is never taken as this one's.
            const auto anchor = capture::Search_for_A_Tag(rest.substr(0, End_Of_Item(rest)));
            if (!anchor || (anchor->URL != state.Bookmark_URL && anchor->URL != written && anchor->URL != read_back))
                continue;
            // The first match ends the search, and the user's answer is returned.
            return Declines_Duplicate(context, "Bookmark \n" + anchor->URL + " " + anchor->Name + " " +
                                                   anchor->Description + "\nhas been found in your bookmark file");
        }
    }
    return false;
}

bool Netscape_Process_Running(const Store_Context& context) {
    return context.Processes.Is_Running({"netscape", "Netscape.exe"});
}

bool Is_Netscape_File(const Store_Context& context, const std::string& file) {
    // An empty discovered file means no installed Netscape file is known, so no file counts as its
    // own.
    const std::string own_file = core::Trim_Blanks(context.Discovered.Netscape_File);
    return !own_file.empty() && core::Equal_Ignoring_Case(core::Trim_Blanks(file), own_file);
}

bool Is_Netscape_Running(const Store_Context& context, const Bookmark_State& state) {
    return Is_Netscape_File(context, state.Current_File) && Netscape_Process_Running(context);
}

// The user profile's prefs.js is tried first. The Bookmark List key under the current user is read
// only when that gives no path.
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
            // A root that already uses '/' gets '/' before prefs.js, and any other root gets '\'.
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
                    // The name is 25 characters long, and +28 also skips three more. In
                    // `user_pref("browser.bookmark_location", "C:\\B\\b.htm");` those are `", `.
                    // Cleaning then leaves `C:\\B\\b.htm`, and unescaping turns it into
                    // `C:\B\b.htm`.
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
        // " " stands for no folder, as Search_for_Header gives it, when no line is marked
        // NEWITEMHEADER.
        folder = " ";
        try {
            core::Filing bookmarks;
            bookmarks.FileName(path);
            bookmarks.OpenForRead();
            const Netscape_Charset charset = Netscape_Charset::Of_File(path);
            std::string line;
            while (!bookmarks.EndOfFile()) {
                bookmarks.ReadRecord(line);
                if (core::Find_Ignoring_Case(line, "NEWITEMHEADER") == std::string::npos) continue;
                folder = Search_for_Header(charset.To_Utf8(line));
                break;
            }
        } catch (const core::Run_Error&) {
            // Discovery checks the file again and drops it when it cannot be read.
        }
        // A path found through prefs.js is final, even when its folder stays " ".
        return;
    }
    const std::string list = "Software\\Netscape\\Netscape Navigator\\Bookmark List";
    if (!context.Registry.Key_Exists(Registry_Root::Current_User, list)) return;
    const auto location = context.Registry.Query(Registry_Root::Current_User, list, "File Location");
    // The value must exist before its string is read.
    if (!location) return;
    path = core::Trim_Blanks(
        settings::Get_Registry_String(context.Registry, Registry_Root::Current_User, list, "File Location"));
    folder = core::Trim_Blanks(
        settings::Get_Registry_String(context.Registry, Registry_Root::Current_User, list, "Add URLs Under"));
}

// The file declares UTF-8, so its later reads and writes need no converter. It opens with an empty
// top-level list that new entries are placed in. The title is escaped once and used for both
// <title> and <H1>. The result is Write_New_File_Lines' own.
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
