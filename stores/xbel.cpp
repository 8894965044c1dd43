#include "stores/xbel.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "stores/folder_choice.h"
#include "stores/format_check.h"
#include "stores/formats.h"
#include "stores/new_file_template.h"
#include "stores/record_rewrite.h"
#include "stores/store_refusals.h"
#include "stores/xbel_document.h"

namespace stores {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view Kind = "XBEL bookmark file";
// KDE indents its bookmark files by one blank a level.
constexpr std::string_view Default_Indent_Step = " ";

// "" when the bytes are an XBEL document this store can add to, else why not.
std::string XBEL_Problem(std::string_view bytes, const Xml_Document& document) {
    if (std::string problem = Text_File_Problem(bytes, Kind, Empty_File::Refused); !problem.empty()) return problem;
    if (!document.problem.empty()) return document.problem;
    const std::string& root = document.elements.front().name;
    if (root != "xbel") return "is not an " + std::string(Kind) + ": its root element is <" + root + ">, not <xbel>";
    return {};
}

Xml_Document Read_XBEL(std::string_view bytes, const std::string& path) {
    Xml_Document document = Read_Xml_Document(bytes);
    if (const std::string problem = XBEL_Problem(bytes, document); !problem.empty())
        throw Invalid_File_Format(path, "the file " + problem);
    return document;
}

std::string Read_Store(const std::string& path) {
    std::optional<std::string> bytes = core::Read_File_If_Exists(path);
    if (!bytes) throw core::Error_From_Errno(ENOENT, path);
    return std::move(*bytes);
}

// The title of a folder or bookmark, trimmed; nothing when it has none.
std::optional<std::string> Title_Of(const Xml_Document& document, int element) {
    for (const int child : document.elements[element].children)
        if (document.elements[child].name == "title") return core::Trim_Blanks(document.elements[child].text);
    return std::nullopt;
}

std::string Child_Text(const Xml_Document& document, int element, std::string_view name) {
    for (const int child : document.elements[element].children)
        if (document.elements[child].name == name) return document.elements[child].text;
    return {};
}

// Calls each(element, level) for every folder and bookmark of the listing in
// file order. Only <xbel> and folders hold them: a metadata block may hold
// elements of any name.
template <class Each>
void For_Each_Item(const Xml_Document& document, int parent, int level, Each&& each) {
    for (const int child : document.elements[parent].children) {
        const std::string& name = document.elements[child].name;
        if (name != "folder" && name != "bookmark") continue;
        each(child, level);
        if (name == "folder") For_Each_Item(document, child, level + 1, each);
    }
}

// The element the folder argument names: <xbel> for the top entry, else the
// chosen one of the folders with that title, in listing order; -1 when none is.
int Find_Folder(const Xml_Document& document, const Folder_Choice& folder, Folder_Seeker& seeker) {
    if (folder.Name == Top_Level_Of_Listing) return 0;
    int found = -1;
    For_Each_Item(document, 0, 0, [&](int element, int) {
        if (document.elements[element].name != "folder") return;
        const auto title = Title_Of(document, element);
        if (title && !title->empty() && seeker.Is_Chosen(*title)) found = element;
    });
    return found;
}

std::size_t Line_Start(std::string_view bytes, std::size_t at) {
    while (at > 0 && bytes[at - 1] != '\n' && bytes[at - 1] != '\r') --at;
    return at;
}

bool Blank(std::string_view text) { return text.find_first_not_of(" \t") == npos; }

// The blanks and tabs that start the line holding `at`.
std::string Line_Indent(std::string_view bytes, std::size_t at) {
    const std::size_t start = Line_Start(bytes, at);
    std::size_t end = start;
    while (end < bytes.size() && (bytes[end] == ' ' || bytes[end] == '\t')) ++end;
    return std::string(bytes.substr(start, end - start));
}

// The indentation of a tag that begins its line; nothing for one that follows
// other text on it.
std::optional<std::string> Own_Indent(std::string_view bytes, std::size_t at) {
    const std::size_t start = Line_Start(bytes, at);
    if (!Blank(bytes.substr(start, at - start))) return std::nullopt;
    return std::string(bytes.substr(start, at - start));
}

// How much deeper the file indents a child than its parent: the first such
// step it shows, else KDE's.
std::string Indent_Step(const Xml_Document& document, std::string_view bytes) {
    for (const Xml_Element& element : document.elements) {
        if (element.parent < 0) continue;
        const auto child = Own_Indent(bytes, element.start_begin);
        const auto parent = Own_Indent(bytes, document.elements[element.parent].start_begin);
        if (child && parent && child->size() > parent->size() && child->compare(0, parent->size(), *parent) == 0)
            return child->substr(parent->size());
    }
    return std::string(Default_Indent_Step);
}

struct Insertion {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::string text;
};

// Where and how the entry goes into `parent` so that it reads like the
// children around it: whole lines at the children's indentation when the
// place starts a line, else lines of its own around it.
Insertion Place_Entry(const Xml_Document& document, std::string_view bytes, int parent, std::string_view entry,
                      bool first) {
    const Xml_Element& folder = document.elements[parent];
    const std::string eol = core::Line_Ending_Of(bytes);
    const std::string outer = Line_Indent(bytes, folder.start_begin);
    std::optional<std::string> inner;
    for (const int child : folder.children)
        if ((inner = Own_Indent(bytes, document.elements[child].start_begin))) break;
    std::string step;
    if (inner && inner->size() > outer.size() && inner->compare(0, outer.size(), outer) == 0)
        step = inner->substr(outer.size());
    else
        step = Indent_Step(document, bytes);
    if (!inner) inner = outer + step;

    std::vector<std::string_view> lines;
    For_Each_Line(entry, [&lines](std::string_view line) { lines.push_back(line); });
    std::string block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) block += eol;
        block += *inner;
        if (i > 0 && i + 1 < lines.size()) block += step;
        block += lines[i];
    }

    if (folder.empty_tag) {
        // "<xbel/>" opens to hold the entry.
        return {folder.start_end - 2, 2, ">" + eol + block + eol + outer + "</" + folder.name + ">"};
    }
    if (!first) {
        const std::size_t start = Line_Start(bytes, folder.end_begin);
        if (Blank(bytes.substr(start, folder.end_begin - start))) return {start, 0, block + eol};
        return {folder.end_begin, 0, eol + block + eol + outer};
    }
    // A folder's own title, info and description come before its items.
    std::size_t after = folder.start_end;
    for (const int child : folder.children) {
        const Xml_Element& element = document.elements[child];
        if (element.name != "title" && element.name != "info" && element.name != "desc") break;
        after = element.end_end;
    }
    std::size_t rest = after;
    while (rest < bytes.size() && (bytes[rest] == ' ' || bytes[rest] == '\t')) ++rest;
    if (rest < bytes.size() && (bytes[rest] == '\n' || bytes[rest] == '\r')) {
        const std::size_t next_line = rest + (bytes.compare(rest, 2, "\r\n") == 0 ? 2 : 1);
        return {next_line, 0, block + eol};
    }
    return {after, 0, eol + block + eol + (rest == folder.end_begin ? outer : *inner)};
}

}  // namespace

void Read_XBEL_Folders(Store_Context&, const Bookmark_State& state, Folder_List& folders) {
    const std::string bytes = Read_Store(state.Current_File);
    const Xml_Document document = Read_XBEL(bytes, state.Current_File);
    For_Each_Item(document, 0, 0, [&](int element, int level) {
        if (document.elements[element].name != "folder") return;
        // A folder without a title cannot be chosen by name.
        auto title = Title_Of(document, element);
        if (title && !title->empty()) folders.push_back({std::move(*title), level});
    });
}

void Write_URL_to_XBEL(Store_Context& context, Bookmark_State& state, const std::string& entry, const std::string& file,
                       const Folder_Choice& folder, std::string_view what) {
    state.Write_Failed = false;
    if (core::Is_No_Value(folder.Name)) {
        Refuse_Missing_Folder(context, state, folder.Name);  // no folder places nothing: never a silent success
        return;
    }
    if (!core::Is_Utf8(entry)) {
        Refuse_Entry(context, state, what, file, "an XBEL bookmark file holds UTF-8 text only, and this text is not");
        return;
    }
    enum class Outcome { Placed, No_Folder, Not_Well_Formed } outcome = Outcome::Placed;
    Failing_On_Error(state, [&] {
        core::Rewrite_File(file, [&](const std::optional<std::string>& bytes) -> std::optional<std::string> {
            if (!bytes) throw core::Error_From_Errno(ENOENT, file);
            const Xml_Document document = Read_XBEL(*bytes, file);
            Folder_Seeker seeker(folder);
            const int parent = Find_Folder(document, folder, seeker);
            state.Current_Section_Namesakes = seeker.Namesakes();
            if (parent < 0) {
                outcome = Outcome::No_Folder;
                return std::nullopt;
            }
            const Insertion insertion =
                Place_Entry(document, *bytes, parent, entry, context.Options.New_Bookmarks_First);
            std::string next = *bytes;
            next.replace(insertion.at, insertion.removed, insertion.text);
            // The file is rewritten only when it stays a document the next read accepts.
            if (!XBEL_Problem(next, Read_Xml_Document(next)).empty()) {
                outcome = Outcome::Not_Well_Formed;
                return std::nullopt;
            }
            outcome = Outcome::Placed;
            return next;
        });
    });
    // Told only once the temporary file is gone, so none is left while the message waits.
    if (outcome == Outcome::No_Folder) Refuse_Missing_Folder(context, state, folder.Name);
    if (outcome == Outcome::Not_Well_Formed)
        Refuse_Entry(context, state, what, file, "the text would not be well-formed XML in the file");
}

void Add_XBEL_Folder(Store_Context& context, Bookmark_State& state, const std::string& name) {
    Write_URL_to_XBEL(context, state, "<folder>\r\n<title>" + Escape_XML_Text(name) + "</title>\r\n</folder>",
                      state.Current_File, Chosen_Folder(state), "Folder");
}

void Add_XBEL_Separator(Store_Context& context, Bookmark_State& state) {
    Write_URL_to_XBEL(context, state, "<separator/>", state.Current_File, Chosen_Folder(state), "Separator");
}

bool Duplicate_XBEL_URL(Store_Context& context, Bookmark_State& state) {
    const std::string bytes = Read_Store(state.Current_File);
    const Xml_Document document = Read_XBEL(bytes, state.Current_File);
    int found = -1;
    For_Each_Item(document, 0, 0, [&](int element, int) {
        const Xml_Element& item = document.elements[element];
        if (found < 0 && item.name == "bookmark" && item.href == state.Bookmark_URL) found = element;
    });
    if (found < 0) return false;
    return Declines_Duplicate(
        context, "Bookmark \n" + document.elements[found].href + " " + Title_Of(document, found).value_or("") + " " +
                     Child_Text(document, found, "desc") + "\nhas been found in your bookmark file");
}

int Create_New_XBEL_File(Store_Context&, const std::string& path, const std::string& title) {
    constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    constexpr std::string_view Doctype = "<!DOCTYPE xbel>";
    constexpr std::string_view Root = "<xbel version=\"1.0\">";
    constexpr std::string_view Root_End = "</xbel>";
    // A title that is not UTF-8 cannot stand in the document: it goes without one.
    if (core::Is_No_Value(title) || !core::Is_Utf8(title))
        return Write_New_File_Lines(path, {Declaration, Doctype, Root, Root_End});
    const std::string title_line = std::string(Default_Indent_Step) + "<title>" + Escape_XML_Text(title) + "</title>";
    return Write_New_File_Lines(path, {Declaration, Doctype, Root, title_line, Root_End});
}

std::string Escape_XML_Text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // As references, so a reader neither folds them into blanks nor turns CR LF into LF.
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) break;
            // U+FFFE and U+FFFF are no XML characters.
            if (text.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < text.size() &&
                (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
                i += 2;
                break;
            }
            out += c;
        }
    }
    return out;
}

namespace {

std::string XBEL_Entry(const Store_Context& context, const Bookmark_State& state) {
    const bool split = context.Options.Netscape_Name_Description_Split && (state.Format_Flags & Flag_Separate_Name);
    std::string entry = "<bookmark href=\"" + Escape_XML_Text(state.Bookmark_URL) + "\">\r\n<title>" +
                        Escape_XML_Text(split ? state.Bookmark_Name : state.Bookmark_Description) + "</title>";
    if (split && !core::Is_No_Value(state.Bookmark_Description))
        entry += "\r\n<desc>" + Escape_XML_Text(state.Bookmark_Description) + "</desc>";
    return entry + "\r\n</bookmark>";
}

std::string XBEL_Format_Problem(std::string_view bytes) { return XBEL_Problem(bytes, Read_Xml_Document(bytes)); }

}  // namespace

const Store_Procedures XBEL_Procedures{Always_Listed<Read_XBEL_Folders>,
                                       [](Store_Context& context, Bookmark_State& state, const std::string& entry) {
                                           Write_URL_to_XBEL(context, state, entry, state.Current_File,
                                                             Chosen_Folder(state));
                                       },
                                       Duplicate_XBEL_URL,
                                       Create_New_XBEL_File,
                                       Add_XBEL_Folder,
                                       XBEL_Entry,
                                       XBEL_Format_Problem,
                                       Add_XBEL_Separator};

}  // namespace stores
