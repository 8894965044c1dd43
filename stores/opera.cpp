#include "stores/opera.h"

#include <vector>

#include "core/encodings.h"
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

constexpr std::string_view Version_Line = "Opera Hot List Version 1.0";
constexpr std::string_view Top_Level_Name = "Top level of listing";

// What the folder list and the folder argument call a folder block's name.
std::string_view Shown_Name(std::string_view name) { return core::Is_No_Value(name) ? Top_Level_Name : name; }

// "" when the first line names the version this store reads, else why it does not.
std::string Version_Problem(std::string_view first_line) {
    first_line = core::Without_Utf8_Bom(first_line);
    if (core::Equal_Ignoring_Case(core::Trimmed_Blanks(first_line), Version_Line)) return {};
    // Enough to tell the version by; a file of another kind may have a line of any length.
    std::string quoted(first_line);
    if (quoted.size() > 80) {
        std::size_t cut = 80;
        while (cut > 0 && (static_cast<unsigned char>(quoted[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        quoted = quoted.substr(0, cut) + "...";
    }
    return "the first line is \"" + quoted + "\", not \"" + std::string(Version_Line) +
           "\": Markstow adds only to hot lists of that version";
}

void Require_Version(const std::string& path, const std::string& first_line) {
    const std::string problem = Version_Problem(first_line);
    if (!problem.empty()) throw Invalid_File_Format(path, problem);
}

// A count line: plain digits are read here, as every line of a large hot list
// passes through; anything else goes to the general number rules.
bool Parse_Count(std::string_view text, long long& count) {
    if (text.empty() || text.size() > 18) return core::Parse_Whole_Number(text, count);
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return core::Parse_Whole_Number(text, count);
        value = value * 10 + (c - '0');
    }
    count = value;
    return true;
}

// Reads a hot list line by line along its counted structure; anything that
// breaks the structure (a count that is not a number, the file ending inside a
// block) refuses the operation.
template <class Source>
class Opera_Cursor {
public:
    Opera_Cursor(Source& source, const std::string& path) : source_(source), path_(path) {}

    // The next line as it stands.
    const std::string& Raw(const char* what) {
        if (!source_.Next(line_))
            throw Invalid_File_Format(path_, "the file ends at line " + std::to_string(number_) + ", where " + what +
                                                 " should follow");
        ++number_;
        return line_;
    }
    // The next line without its surrounding blanks, valid until the next read.
    std::string_view Line(const char* what) { return core::Trimmed_Blanks(Raw(what)); }
    long long Count(const char* what) {
        const std::string_view text = Line(what);
        long long count = 0;
        if (!Parse_Count(text, count) || count < 0)
            throw Invalid_File_Format(path_, "line " + std::to_string(number_) + " should hold " + what +
                                                 " but holds \"" + line_ + "\"");
        return count;
    }
    // Lines 1 and 2: the identification (checked) and a number kept as it is.
    void Start() {
        Require_Version(path_, Raw("the identification line"));
        first_ = line_;
        second_ = Raw("the second line");
    }
    // A line past the counted blocks, or false at the end of the file.
    bool Extra(std::string& line) {
        if (!source_.Next(line)) return false;
        ++number_;
        return true;
    }

    const std::string& First() const { return first_; }
    const std::string& Second() const { return second_; }
    long long Number() const { return number_; }

private:
    Source& source_;
    const std::string& path_;
    std::string line_;
    std::string first_;
    std::string second_;
    long long number_ = 0;
};

constexpr const char* Folder_Count = "the number of folders";
constexpr const char* Folder_Name = "a folder name";
constexpr const char* Item_Count = "a folder's number of items";
constexpr const char* Item_Name = "an item name";
constexpr const char* Line_Count = "an item's number of lines";
constexpr const char* Item_Line = "an item line";

// The entry forms exactly one folder block (name, "0") or one item block
// (name, count, that many lines), each line free of line breaks.
bool Entry_Is_One_Block(const std::string& entry, bool folder_block) {
    std::vector<std::string_view> lines;
    For_Each_Line(entry, [&lines](std::string_view line) { lines.push_back(line); });
    for (const auto line : lines)
        if (Holds_Line_Break(line)) return false;
    if (lines.size() < 2) return false;
    long long count = 0;
    if (!core::Parse_Whole_Number(lines[1], count) || count < 0) return false;
    if (folder_block) return lines.size() == 2 && count == 0 && !core::Is_No_Value(core::Trim_Blanks(lines[0]));
    return static_cast<long long>(lines.size()) == count + 2;
}

}  // namespace

void Read_opera_Headers(Store_Context&, const Bookmark_State& state, Folder_List& folders) {
    Record_Reader reader(state.Current_File);
    Opera_Cursor cursor(reader, state.Current_File);
    cursor.Start();
    for (long long folder = cursor.Count(Folder_Count); folder > 0; --folder) {
        const std::string name(cursor.Line(Folder_Name));
        folders.push_back({std::string(Shown_Name(name)), 0});
        for (long long item = cursor.Count(Item_Count); item > 0; --item) {
            cursor.Raw(Item_Name);
            for (long long line = cursor.Count(Line_Count); line > 0; --line) cursor.Raw(Item_Line);
        }
    }
}

void Write_URL_to_Opera(Store_Context& context, Bookmark_State& state, const std::string& entry,
                        const std::string& file, const Folder_Choice& folder) {
    state.Write_Failed = false;
    const bool adding_folder = folder.Name == " ";
    const char* const what = adding_folder ? "Folder" : "URL";
    if (!Entry_Is_One_Block(entry, adding_folder)) {
        Refuse_Entry(context, state, what, file,
                     adding_folder ? "an Opera hot list cannot store a folder name that is empty or holds a line break"
                                   : "an Opera hot list cannot store a line break in a description or URL");
        return;
    }
    bool placed = false;
    Failing_On_Error(state, [&] {
        {
            // Refuse another version before anything beside the file is touched.
            Record_Reader probe(file);
            Opera_Cursor(probe, file).Start();
        }
        Record_Rewrite rewrite(file);
        Opera_Cursor cursor(rewrite, file);
        cursor.Start();
        rewrite.Write(cursor.First());
        rewrite.Write(cursor.Second());
        const long long folders = cursor.Count(Folder_Count);
        rewrite.Write(std::to_string(adding_folder ? folders + 1 : folders));

        Folder_Seeker seeker(folder, Find_Format(formats::Opera)->folder_names);
        for (long long block = 0; block < folders; ++block) {
            const std::string name(cursor.Line(Folder_Name));
            rewrite.Write(name);
            const bool here = !adding_folder && seeker.Is_Chosen(Shown_Name(name));
            const long long items = cursor.Count(Item_Count);
            rewrite.Write(std::to_string(here ? items + 1 : items));
            for (long long item = 0; item < items; ++item) {
                rewrite.Write(cursor.Line(Item_Name));
                const long long lines = cursor.Count(Line_Count);
                rewrite.Write(std::to_string(lines));
                for (long long line = 0; line < lines; ++line) rewrite.Write(cursor.Line(Item_Line));
            }
            if (here) {
                rewrite.Write_Lines(entry);
                placed = true;
            }
        }
        // Only blank lines may follow the counted blocks; they stay after a new folder.
        std::vector<std::string> trailing;
        for (std::string line; cursor.Extra(line);) {
            if (!core::Trimmed_Blanks(line).empty())
                throw Invalid_File_Format(file, "line " + std::to_string(cursor.Number()) +
                                                    " follows the last counted folder: the counts do not "
                                                    "describe the whole file");
            trailing.push_back(line);
        }
        state.Current_Section_Namesakes = seeker.Namesakes();
        if (adding_folder) {
            rewrite.Write_Lines(entry);
            placed = true;
        }
        for (const auto& line : trailing) rewrite.Write(line);
        if (placed) rewrite.Replace_File();
    });
    // Told only once the temporary file is gone, so none is left while the message waits.
    if (!placed) Refuse_Missing_Folder(context, state, folder.Name);
}

void Add_Opera_Folder(Store_Context& context, Bookmark_State& state, const std::string& name) {
    Write_URL_to_Opera(context, state, name + "\r\n0", state.Current_File, " ");
}

bool Duplicate_Opera_URL(Store_Context& context, Bookmark_State& state) {
    Record_Reader reader(state.Current_File);
    Opera_Cursor cursor(reader, state.Current_File);
    cursor.Start();
    for (long long folder = cursor.Count(Folder_Count); folder > 0; --folder) {
        cursor.Raw(Folder_Name);
        std::string name;
        for (long long item = cursor.Count(Item_Count); item > 0; --item) {
            name = cursor.Line(Item_Name);
            for (long long line = cursor.Count(Line_Count); line > 0; --line) {
                const std::string_view text = cursor.Line(Item_Line);
                if (text == state.Bookmark_URL)
                    return Declines_Duplicate(context, "Bookmark \n" + state.Bookmark_URL + " " + name +
                                                           "\nhas been found in your hotlist.");
            }
        }
    }
    return false;
}

int Create_New_Opera_File(Store_Context&, const std::string& path, const std::string&) {
    return Write_New_File_Lines(path, {Version_Line, "0", "1", "", "0"});
}

namespace {

std::string Opera_Entry(const Store_Context&, const Bookmark_State& state) {
    return state.Bookmark_Description + "\r\n1\r\n" + state.Bookmark_URL;
}

// The writer needs the version line and the counts after it, so an empty file will not do.
std::string Opera_Format_Problem(std::string_view bytes) {
    const std::string kind = "Opera hot list";
    if (std::string problem = Text_File_Problem(bytes, kind, Empty_File::Refused); !problem.empty()) return problem;
    const std::string problem = Version_Problem(Lines_Of(bytes).front());
    return problem.empty() ? problem : "is not an " + kind + " Markstow can add to: " + problem;
}

}  // namespace

const Store_Procedures Opera_Procedures{Always_Listed<Read_opera_Headers>,
                                        [](Store_Context& context, Bookmark_State& state, const std::string& entry) {
                                            // " " names no folder of a bookmark: to the writer it means a new folder.
                                            if (core::Is_No_Value(state.Current_Section)) {
                                                Refuse_Missing_Folder(context, state, state.Current_Section);
                                                return;
                                            }
                                            Write_URL_to_Opera(context, state, entry, state.Current_File,
                                                               Chosen_Folder(state));
                                        },
                                        Duplicate_Opera_URL,
                                        Create_New_Opera_File,
                                        Add_Opera_Folder,
                                        Opera_Entry,
                                        Opera_Format_Problem,
                                        nullptr,
                                        Format_Check_Extent::Head};

}  // namespace stores
