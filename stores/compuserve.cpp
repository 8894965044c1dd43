/*
 * Reads and writes Compuserve hotlists, plain text in which a "Hotlist" or "Sublist" line is
 * followed by the list's name and a brace block, and each bookmark is an "Item" line followed by
 * its description and its URL. Every scan skips the two lines after "Item", so a description or
 * URL that looks like a header or a brace is kept as data. Writes copy the file line by line
 * through Record_Rewrite and insert the new lines into the list the state has chosen; only
 * Replace_File puts the copy in place of the file.
 */
#include "stores/compuserve.h"

#include <vector>

#include "core/text.h"
#include "stores/folder_choice.h"
#include "stores/format_check.h"
#include "stores/formats.h"
#include "stores/new_file_template.h"
#include "stores/record_reader.h"
#include "stores/record_rewrite.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

// Matches a prefix, ignoring case, of a line the caller has trimmed, so "SUBLIST" and "Hotlist2"
// both count as headers.
bool Is_List_Header(std::string_view trimmed) {
    return core::Starts_With_Ignoring_Case(trimmed, "Hotlist") || core::Starts_With_Ignoring_Case(trimmed, "Sublist");
}

bool Starts_With(std::string_view text, char c) { return !text.empty() && text.front() == c; }

// The lines of an entry, or nothing when one of them holds a lone line break.
std::vector<std::string> Entry_Lines(const std::string& entry) {
    std::vector<std::string> lines;
    bool broken = false;
    For_Each_Line(entry, [&](std::string_view line) {
        // Once a piece holds a lone break the flag stays set; the lines are still collected and
        // only cleared at the end.
        broken = broken || Holds_Line_Break(line);
        lines.emplace_back(line);
    });
    if (broken) lines.clear();
    return lines;
}

// Rewrites Current_File with the entry in the list Current_Section. False, with
// the file untouched, when the file has no such list; a list left open at the
// end of the file, or an item cut short, refuses the write.
bool Place_Entry(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    const std::string& path = state.Current_File;
    Record_Rewrite rewrite(path);
    const bool first = context.Options.New_Bookmarks_First;
    bool inside = false;
    bool placed = false;
    Folder_Seeker seeker(Chosen_Folder(state), Find_Format(formats::Compuserve)->folder_names);
    // Set after the chosen list's name: the next non-blank line must open its block, though blank
    // lines may come between them.
    bool expect_block = false;
    // Counts the braces open since the chosen list's name; it starts at -1 and is only read after
    // entering the list resets it to 0.
    int depth = -1;
    int item_lines = 0;
    const auto place = [&] {
        rewrite.Write_Lines(entry);
        placed = true;
    };
    for (std::string line; rewrite.Next(line);) {
        const std::string trimmed = core::Trim_Blanks(line);
        // The description and URL of an item are copied unread.
        if (item_lines > 0) {
            --item_lines;
        } else if (expect_block && !trimmed.empty() && !Starts_With(trimmed, '{')) {
            throw Invalid_File_Format(path, "the list '" + state.Current_Section + "' has no block after its name");
        } else if (trimmed == "Item") {
            item_lines = 2;
        } else if (Is_List_Header(trimmed)) {
            rewrite.Write(line);
            // A header on the last line ends the copy, the header already written.
            if (!rewrite.Next(line)) break;
            // Only the first list the seeker chooses is entered; the seeker still counts the
            // namesakes after it.
            if (seeker.Is_Chosen(line) && !inside) {
                inside = true;
                expect_block = true;
                depth = 0;
            }
        } else if (Starts_With(trimmed, '{')) {
            rewrite.Write(line);
            ++depth;
            if (inside) expect_block = false;
            // New entries first: the entry goes right after the chosen list's opening brace.
            if (inside && first && !placed) place();
            continue;
        } else if (Starts_With(trimmed, '}')) {
            if (inside) {
                --depth;
                // Last: for "{ Sublist x { } }" depth goes 1, 2, 1, 0, so the entry lands after
                // the nested sublist and before the list's own closing brace, which is written
                // after it.
                if (!placed && depth == 0) place();
            }
        }
        rewrite.Write(line);
    }
    if (item_lines > 0) throw Invalid_File_Format(path, "the file ends in the middle of an item");
    // The namesakes are recorded even when the list was never found.
    state.Current_Section_Namesakes = seeker.Namesakes();
    if (!inside) return false;
    if (!placed)
        throw Invalid_File_Format(path, "the file ends before the list '" + state.Current_Section + "' is closed");
    rewrite.Replace_File();
    return true;
}

// Appends the file's first list after its "Hotlist" line (written too when the
// file lacks it).
void Append_First_List(Bookmark_State& state, const std::string& name) {
    Record_Rewrite rewrite(state.Current_File);
    std::string last;
    for (std::string line; rewrite.Next(line);) {
        const std::string trimmed = core::Trim_Blanks(line);
        if (!trimmed.empty()) last = trimmed;
        rewrite.Write(line);
    }
    // A header already on the last non-blank line, such as the template's lone "Hotlist", becomes
    // the new list's header instead of a second one being written.
    if (!Is_List_Header(last)) rewrite.Write("Hotlist");
    rewrite.Write(name);
    rewrite.Write("{");
    rewrite.Write("}");
    rewrite.Replace_File();
}

}  // namespace

void Read_Compuserve_Headers(Store_Context&, const Bookmark_State& state, Folder_List& folders) {
    Record_Reader reader(state.Current_File);
    int item_lines = 0;
    for (std::string line; reader.Next(line);) {
        const std::string trimmed = core::Trim_Blanks(line);
        if (item_lines > 0) {
            --item_lines;
        } else if (trimmed == "Item") {
            item_lines = 2;
        } else if (Is_List_Header(trimmed) && reader.Next(line)) {
            // A header on the file's last line has no name and adds no list.
            folders.push_back({core::Trim_Blanks(line), 0});
        }
    }
}

void Write_URL_to_Compuserve(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    state.Write_Failed = false;
    const auto lines = Entry_Lines(entry);
    // A line break in the description or URL makes more than three lines, or a lone break that
    // empties the list, and so is refused here.
    if (lines.size() != 3 || lines[0] != "Item") {
        Refuse_Entry(context, state, "URL", state.Current_File,
                     "a Compuserve hotlist cannot store a line break in a description or URL");
        return;
    }
    Failing_On_Error(state, [&] {
        if (!Place_Entry(context, state, entry)) Refuse_Missing_Folder(context, state, state.Current_Section);
    });
}

void Add_Compuserve_Header(Store_Context& context, Bookmark_State& state, const std::string& name) {
    state.Write_Failed = false;
    if (Holds_Line_Break(name)) {
        Refuse_Entry(context, state, "Folder", state.Current_File,
                     "a Compuserve hotlist cannot store a line break in a list name");
        return;
    }
    Failing_On_Error(state, [&] {
        Folder_List lists;
        Read_Compuserve_Headers(context, state, lists);
        if (lists.empty()) {
            Append_First_List(state, name);
        } else if (!Place_Entry(context, state, "Sublist\r\n" + name + "\r\n{\r\n}")) {
            Refuse_Missing_Folder(context, state, state.Current_Section);
        }
    });
}

bool Duplicate_Compuserve_URL(Store_Context& context, Bookmark_State& state) {
    Record_Reader reader(state.Current_File);
    for (std::string line; reader.Next(line);) {
        if (core::Trim_Blanks(line) != "Item") continue;
        // Skips the description; a file that ends inside an item ends the search with no
        // duplicate.
        if (!reader.Next(line) || !reader.Next(line)) break;
        const std::string url = core::Trim_Blanks(line);
        // The URL is compared exactly, after trimming, with the bookmark's URL.
        if (url == state.Bookmark_URL)
            return Declines_Duplicate(context, "Bookmark \n" + url + " \nhas been found in your hotlist.");
    }
    return false;
}

int Create_New_Compuserve_File(Store_Context&, const std::string& path, const std::string&) {
    return Write_New_File_Lines(path, {"Hotlist"});
}

namespace {

// A hotlist without lists still offers its top level.
bool List_Compuserve_Folders(Store_Context& context, const Bookmark_State& state, Folder_List& folders) {
    const std::size_t before = folders.size();
    Read_Compuserve_Headers(context, state, folders);
    // Comparing with the earlier size lets the caller pass a list that already holds entries.
    if (folders.size() == before) folders.push_back({std::string(Top_Level_Of_Listing), 0});
    return true;
}

std::string Compuserve_Entry(const Store_Context&, const Bookmark_State& state) {
    return "Item\r\n" + state.Bookmark_Description + "\r\n" + state.Bookmark_URL;
}

// An empty file is what the template writes but for its "Hotlist" line, which
// the first new folder adds; any other hotlist has one.
std::string Compuserve_Format_Problem(std::string_view bytes) {
    const std::string kind = "Compuserve hotlist";
    if (std::string problem = Text_File_Problem(bytes, kind, Empty_File::Usable); !problem.empty()) return problem;
    // After the generic text check, a file that holds no text is accepted as it is.
    if (Holds_No_Text(bytes)) return {};
    for (const auto line : Lines_Of(bytes))
        if (Is_List_Header(core::Trimmed_Blanks(line))) return {};
    return "is not a " + kind + ": it has no \"Hotlist\" line";
}

}  // namespace

// Binds these functions as the store's procedures, in the order of Store_Procedures' fields.
const Store_Procedures Compuserve_Procedures{
    List_Compuserve_Folders, Write_URL_to_Compuserve, Duplicate_Compuserve_URL, Create_New_Compuserve_File,
    Add_Compuserve_Header,   Compuserve_Entry,        Compuserve_Format_Problem};

}  // namespace stores
