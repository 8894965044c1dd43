/*
 * Reads and edits a WebSurfer hotlist line by line. Any line holding "[" counts as a section
 * header, and its name is the text between its first two double quotes. Writing an entry and
 * adding a folder both go through Place_Line. Place_Line streams the file through a Record_Rewrite
 * and replaces the file only when the chosen section was found, so a refused save leaves the file
 * as it was. The duplicate check reads each entry's four quoted fields again. The procedures table
 * gives no separator operation.
 */
#include "stores/websurfer.h"

#include <algorithm>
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

// Eight blanks go before every line Place_Line writes into a section.
constexpr std::string_view Indent = "        ";

// A "[" anywhere in a line makes it a header. This is why entries and folder names holding "[" are
// refused before writing.
bool Is_Header(std::string_view line) { return line.find('[') != std::string_view::npos; }

// The text between the first and the second double quote, or "".
std::string Section_Name(std::string_view line) {
    // For example, the line ["News"] gives News, and a line with a single quote gives "".
    const auto open = line.find('"');
    if (open == std::string_view::npos) return {};
    const auto close = line.find('"', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(line.substr(open + 1, close - open - 1));
}

// Rewrites Current_File with eight blanks + line in the section
// Current_Section and `appended` after the last line. False, with the file
// untouched, when the file has no such section.
bool Place_Line(Store_Context& context, Bookmark_State& state, const std::string& text,
                const std::vector<std::string>& appended) {
    Record_Rewrite rewrite(state.Current_File);
    // in_section tracks whether the current lines belong to the chosen section, and found whether
    // it appeared at all. written keeps the entry to a single insertion in the whole file.
    const bool first = context.Options.New_Bookmarks_First;
    const std::string entry = std::string(Indent) + text;
    bool in_section = false;
    bool found = false;
    bool written = false;
    Folder_Seeker seeker(Chosen_Folder(state), Find_Format(formats::Websurfer)->folder_names);
    for (std::string line; rewrite.Next(line);) {
        // A blank line ends the chosen section: the entry is written before it, and the blank line
        // itself is written back as a single space.
        if (core::Is_No_Value(line)) {
            if (in_section && !written) {
                rewrite.Write(entry);
                written = true;
                rewrite.Write(" ");
                continue;
            }
        } else if (Is_Header(line)) {
            // A section that runs into the next header without a blank line ends here.
            if (in_section && !written) {
                rewrite.Write(entry);
                written = true;
            }
            // The seeker decides whether this header starts the chosen section. It also supplies
            // what is stored in Current_Section_Namesakes.
            in_section = seeker.Is_Chosen(Section_Name(line));
            found = found || in_section;
            rewrite.Write(line);
            // With New_Bookmarks_First the entry follows the header directly. Otherwise it waits
            // for the blank line or next header that ends the section.
            if (in_section && first && !written) {
                rewrite.Write(entry);
                written = true;
            }
            continue;
        }
        rewrite.Write(line);
    }
    // The chosen section ran to the end of the file with no blank line after it, so the entry goes
    // last.
    if (in_section && !written) rewrite.Write(entry);
    state.Current_Section_Namesakes = seeker.Namesakes();
    // Returning before Replace_File leaves the file untouched.
    if (!found) return false;
    // Appended lines follow the whole file, such as the blank line and header of a new section.
    for (const auto& line : appended) rewrite.Write(line);
    rewrite.Replace_File();
    return true;
}

}  // namespace

void Read_Websurfer_Headers(Store_Context&, const Bookmark_State& state, Folder_List& folders) {
    Record_Reader reader(state.Current_File);
    for (std::string line; reader.Next(line);) {
        if (!Is_Header(line)) continue;
        std::string name = Section_Name(line);
        // Headers whose quoted name is empty are skipped.
        if (!name.empty()) folders.push_back({std::move(name), 0});
    }
}

void Write_URL_to_Websurfer(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    state.Write_Failed = false;
    // A valid entry "desc","url" has exactly four quotes, so any quote inside the description or
    // URL changes the count and the entry is refused.
    if (std::count(entry.begin(), entry.end(), '"') != 4 || Is_Header(entry) || Holds_Line_Break(entry)) {
        Refuse_Entry(
            context, state, "URL", state.Current_File,
            "a Websurfer hotlist cannot store a double quote, a \"[\" or a line break in a description or URL");
        return;
    }
    // An exception from reading or rewriting the file sets Write_Failed and then propagates to the
    // caller.
    Failing_On_Error(state, [&] {
        if (!Place_Line(context, state, entry, {})) Refuse_Missing_Folder(context, state, state.Current_Section);
    });
}

void Add_Websurfer_Header(Store_Context& context, Bookmark_State& state, const std::string& name) {
    state.Write_Failed = false;
    // The name is wrapped in quotes twice, once in the reference and once in the header, so any
    // quote inside it is refused.
    if (name.find('"') != std::string::npos || Is_Header(name) || Holds_Line_Break(name)) {
        Refuse_Entry(context, state, "Folder", state.Current_File,
                     "a Websurfer hotlist cannot store a double quote, a \"[\" or a line break in a folder name");
        return;
    }
    // Unlike the entry writer, this first checks for a missing file or folder and uses the hotlist
    // wording.
    if (Refuse_Missing_Hotlist(context, state, "Websurfer")) return;
    Failing_On_Error(state, [&] {
        // For example, the name Tools writes <"Tools"> into the chosen section, then appends a
        // blank line and ["Tools"] at the end of the file.
        if (!Place_Line(context, state, "<\"" + name + "\">", {"", "[\"" + name + "\"]"}))
            Refuse_Missing_Folder(context, state, state.Current_Section);
    });
}

bool Duplicate_Websurfer_URL(Store_Context& context, Bookmark_State& state) {
    Record_Reader reader(state.Current_File);
    for (std::string line; reader.Next(line);) {
        const std::string trimmed = core::Trim_Blanks(line);
        // Headers and <"folder"> references are skipped, so only entries are compared.
        if (core::Is_No_Value(trimmed) || trimmed[0] == '[' || trimmed[0] == '<') continue;
        std::size_t quotes[4];
        std::size_t from = 0;
        bool complete = true;
        // Collects the positions of the first four quotes. A line with fewer than four is not an
        // entry and is skipped.
        for (auto& quote : quotes) {
            quote = trimmed.find('"', from);
            if (quote == std::string::npos) {
                complete = false;
                break;
            }
            from = quote + 1;
        }
        if (!complete) continue;
        const std::string description = trimmed.substr(quotes[0] + 1, quotes[1] - quotes[0] - 1);
        const std::string url = trimmed.substr(quotes[2] + 1, quotes[3] - quotes[2] - 1);
        // A URL of a single blank never counts as a duplicate. Only the first match asks the user.
        if (url != " " && url == state.Bookmark_URL)
            return Declines_Duplicate(context, "Bookmark \n" + state.Bookmark_URL + " " + description +
                                                   "\nhas been found in your hotlist.");
    }
    return false;
}

int Create_New_Websurfer_File(Store_Context&, const std::string& path, const std::string&) {
    // Returns the result of Write_New_File_Lines; the title is not used.
    return Write_New_File_Lines(path, {"[\"Sections\"]"});
}

namespace {

std::string Websurfer_Entry(const Store_Context&, const Bookmark_State& state) {
    // Produces "description","URL" without indentation; Place_Line adds the eight blanks.
    return "\"" + state.Bookmark_Description + "\",\"" + state.Bookmark_URL + "\"";
}

// Bookmarks and new folders are filed into a section: a file without a section
// header has no place for them. An entry line may hold "[" too, but never at its start.
std::string Websurfer_Format_Problem(std::string_view bytes) {
    const std::string kind = "Websurfer hotlist";
    // The shared text checks run first, and they refuse an empty file.
    if (std::string problem = Text_File_Problem(bytes, kind, Empty_File::Refused); !problem.empty()) return problem;
    for (const auto line : Lines_Of(bytes)) {
        const std::string_view trimmed = core::Trim_White(line);
        // A line must start with "[" after trimming and hold a quoted name. This way an entry that
        // merely contains "[" is not taken for a section header.
        if (!trimmed.empty() && trimmed.front() == '[' && !Section_Name(trimmed).empty()) return {};
    }
    return "is not a " + kind + ": it has no section header such as [\"Sections\"]";
}

}  // namespace

const Store_Procedures Websurfer_Procedures{Always_Listed<Read_Websurfer_Headers>,
                                            Write_URL_to_Websurfer,
                                            Duplicate_Websurfer_URL,
                                            Create_New_Websurfer_File,
                                            Add_Websurfer_Header,
                                            Websurfer_Entry,
                                            Websurfer_Format_Problem};

}  // namespace stores
