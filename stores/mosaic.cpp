/*
 * Saves bookmarks into a Mosaic hotlist: a text file of bracketed sections, each menu named by a
 * "Menu_Name=" line and holding numbered "Item<n>=" lines. A bookmark item reads
 * "description,url,date time", and a sub-menu item reads "MENU,<section>". Place_Item is the one
 * writer: it rewrites the file, puts the new item into the chosen menu and renumbers that menu's
 * items. Read_Mosaic_Headers lists the menus with the top-level one first. Add_Mosaic_Header adds
 * a sub-menu item plus a new section at the end, and Create_New_Mosaic_File starts a file with a
 * top-level menu.
 */
#include "stores/mosaic.h"

#include <vector>

#include "core/text.h"
#include "stores/date_text.h"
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

// An item line is only ever an item, whatever its description says.
bool Is_Item(std::string_view line) { return line.compare(0, 4, "Item") == 0; }

// "Menu_Name" may appear anywhere in a non-item line, in any case.
bool Is_Menu_Name(std::string_view line) {
    return !Is_Item(line) && core::Find_Ignoring_Case(line, "Menu_Name") != std::string_view::npos;
}

// The text after "Menu_Name=" (the first ten characters).
std::string Menu_Name_Of(std::string_view line) { return std::string(line.size() > 10 ? line.substr(10) : ""); }

// Any non-item line with a "[" anywhere counts as a section start.
bool Is_Section_Start(std::string_view line) { return !Is_Item(line) && line.find('[') != std::string_view::npos; }

// Rewrites Current_File with "Item<n>=" + value in the menu Current_Section and
// `appended` after the last line. False, with the file untouched, when the
// file has no such menu.
bool Place_Item(Store_Context& context, Bookmark_State& state, const std::string& value,
                const std::vector<std::string>& appended) {
    // Items of the chosen menu are renumbered from 0 in file order, and the new item takes the
    // number where it lands. With New_Bookmarks_First, Item0 and Item1 become new Item0, Item1,
    // Item2; otherwise the new item becomes Item2 after them.
    Record_Rewrite rewrite(state.Current_File);
    const bool first = context.Options.New_Bookmarks_First;
    bool inside = false;
    bool found = false;
    bool placed = false;
    // Is_Chosen is true only for the menu the seeker picks from Chosen_Folder, by name and
    // occurrence.
    Folder_Seeker seeker(Chosen_Folder(state), Find_Format(formats::Mosaic)->folder_names);
    long long number = 0;
    const auto place = [&] {
        rewrite.Write("Item" + std::to_string(number++) + "=" + value);
        placed = true;
    };
    for (std::string line; rewrite.Next(line);) {
        if (core::Is_No_Value(line)) {
            // The blank line that ends the menu's section.
            if (inside && !placed) place();
        } else if (Is_Item(line)) {
            if (inside) {
                // In first mode the item goes before the menu's first item. A menu with no items
                // gets it where the menu ends instead.
                if (first && !placed) place();
                const auto equals = line.find('=');
                // An item line with no "=" is written unchanged and keeps no number.
                if (equals != std::string::npos) {
                    rewrite.Write("Item" + std::to_string(number++) + line.substr(equals));
                    continue;
                }
            }
        } else if (Is_Menu_Name(line)) {
            if (inside && !placed) place();
            // Only the first menu of that name: a second one keeps its numbers.
            inside = seeker.Is_Chosen(Menu_Name_Of(line));
            if (inside) {
                found = true;
                number = 0;
            }
        } else if (Is_Section_Start(line)) {
            // A section that runs into the next one without a blank line ends here.
            if (inside && !placed) place();
            inside = false;
        }
        rewrite.Write(line);
    }
    // The chosen menu may run to the end of the file.
    if (inside && !placed) place();
    // Namesakes are recorded even when no menu is found.
    state.Current_Section_Namesakes = seeker.Namesakes();
    // Returning before Replace_File leaves the file as it was.
    if (!found) return false;
    for (const auto& line : appended) rewrite.Write(line);
    rewrite.Replace_File();
    return true;
}

}  // namespace

std::string Mosaic_Date_Time(const platform::Calendar_Time& when) { return Date_Text(when) + " " + Time_Text(when); }

void Read_Mosaic_Headers(Store_Context&, const Bookmark_State& state, Folder_List& folders) {
    // The first pass finds the first section with both a menu name and "Menu_Type=TOPLEVEL", in
    // either order. Each "[" line resets what was seen, so the two lines must be in the same
    // section.
    std::string top;
    {
        Record_Reader reader(state.Current_File);
        std::string pending;
        bool top_level = false;
        for (std::string line; reader.Next(line);) {
            if (Is_Item(line)) continue;
            if (line.find('[') != std::string::npos) {
                pending.clear();
                top_level = false;
            }
            if (Is_Menu_Name(line)) pending = Menu_Name_Of(line);
            if (core::Find_Ignoring_Case(line, "Menu_Type=TOPLEVEL") != std::string::npos) top_level = true;
            if (!pending.empty() && top_level) {
                top = pending;
                folders.push_back({top, 0});
                break;
            }
        }
    }
    Record_Reader reader(state.Current_File);
    for (std::string line; reader.Next(line);) {
        if (!Is_Menu_Name(line)) continue;
        std::string name = Menu_Name_Of(line);
        // Every other menu follows in file order at level 0. A menu named like the top one is
        // skipped too.
        if (name != top) folders.push_back({std::move(name), 0});
    }
}

void Write_URL_to_Mosaic(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    state.Write_Failed = false;
    // A line break would split the one-line record.
    if (Holds_Line_Break(entry)) {
        Refuse_Entry(context, state, "URL", state.Current_File,
                     "a Mosaic hotlist cannot store a line break in a description or URL");
        return;
    }
    // A comma would move the URL out of the second comma-separated field, where
    // Duplicate_Mosaic_URL reads it.
    if (state.Bookmark_Description.find(',') != std::string::npos) {
        Refuse_Entry(context, state, "URL", state.Current_File,
                     "a Mosaic hotlist cannot store a comma in a description");
        return;
    }
    Failing_On_Error(state, [&] {
        if (!Place_Item(context, state, entry, {})) Refuse_Missing_Folder(context, state, state.Current_Section);
    });
}

void Add_Mosaic_Header(Store_Context& context, Bookmark_State& state, const std::string& name) {
    state.Write_Failed = false;
    if (Holds_Line_Break(name)) {
        Refuse_Entry(context, state, "Folder", state.Current_File,
                     "a Mosaic hotlist cannot store a line break in a menu name");
        return;
    }
    if (Refuse_Missing_Hotlist(context, state, "Mosaic")) return;
    Failing_On_Error(state, [&] {
        Folder_List menus;
        // The count includes the top-level menu. For example, three menus try "[UserMenu3]", then
        // "[UserMenu4]" if that section exists, compared ignoring case.
        Read_Mosaic_Headers(context, state, menus);
        // The number of menus names the new one, unless a section of that name
        // exists already (menus removed by other programs leave gaps).
        std::vector<std::string> sections;
        {
            Record_Reader reader(state.Current_File);
            for (std::string line; reader.Next(line);)
                if (Is_Section_Start(line)) sections.push_back(core::Trim_Blanks(line));
        }
        // Number 0 gives "UserMenu" with no digits.
        const auto number_text = [](std::size_t k) { return k == 0 ? std::string() : std::to_string(k); };
        std::size_t k = menus.size();
        const auto taken = [&](std::size_t candidate) {
            for (const auto& section : sections)
                if (core::Equal_Ignoring_Case(section, "[UserMenu" + number_text(candidate) + "]")) return true;
            return false;
        };
        while (taken(k)) ++k;
        const std::string menu = "UserMenu" + number_text(k);
        // The sub-menu item goes into the current menu. The blank line, section header and name
        // are added after the last line of the file.
        if (!Place_Item(context, state, "MENU," + menu, {"", "[" + menu + "]", "Menu_Name=" + name}))
            Refuse_Missing_Folder(context, state, state.Current_Section);
    });
}

bool Duplicate_Mosaic_URL(Store_Context& context, Bookmark_State& state) {
    Record_Reader reader(state.Current_File);
    for (std::string line; reader.Next(line);) {
        if (!Is_Item(line)) continue;
        // The URL is the text between the first and second comma. The first item whose URL matches
        // exactly asks the user, and the answer decides the result.
        const auto first = line.find(',');
        if (first == std::string::npos) continue;
        const auto second = line.find(',', first + 1);
        if (second == std::string::npos) continue;
        const std::string url = line.substr(first + 1, second - first - 1);
        if (url == state.Bookmark_URL)
            return Declines_Duplicate(context, "Bookmark \n" + url + " \nhas been found in your hotlist.");
    }
    return false;
}

// The file name argument is ignored. The new file holds a top-level menu, so Mosaic_Format_Problem
// accepts it.
int Create_New_Mosaic_File(Store_Context& context, const std::string& path, const std::string&) {
    const auto now = context.Clock.Local_Time();
    const std::string stamp = "Rem on " + Date_Text(now) + " at " + Time_Text(now);
    return Write_New_File_Lines(path, {"Rem This Hotlist file was generated by Markstow", stamp, " ", "[User Menu0]",
                                       "Menu_Name=Top Level", "Menu_Type=TOPLEVEL"});
}

namespace {

std::string Mosaic_Entry(const Store_Context& context, const Bookmark_State& state) {
    return state.Bookmark_Description + "," + state.Bookmark_URL + "," + Mosaic_Date_Time(context.Clock.Local_Time());
}

// Bookmarks and new folders are filed into a menu: a file that names none has no place for them.
std::string Mosaic_Format_Problem(std::string_view bytes) {
    const std::string kind = "Mosaic hotlist";
    // Empty_File::Refused: an empty file names no menu to file into.
    if (std::string problem = Text_File_Problem(bytes, kind, Empty_File::Refused); !problem.empty()) return problem;
    for (const auto line : Lines_Of(bytes))
        if (Is_Menu_Name(line)) return {};
    return "is not a " + kind + ": it names no menu (no \"Menu_Name=\" line)";
}

}  // namespace

// All seven slots are set, with the header reader wrapped in Always_Listed.
const Store_Procedures Mosaic_Procedures{Always_Listed<Read_Mosaic_Headers>,
                                         Write_URL_to_Mosaic,
                                         Duplicate_Mosaic_URL,
                                         Create_New_Mosaic_File,
                                         Add_Mosaic_Header,
                                         Mosaic_Entry,
                                         Mosaic_Format_Problem};

}  // namespace stores
