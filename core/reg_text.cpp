/*
 * Reads a registry export into a tree of keys and values for lookups, while keeping every line of
 * the file as written so that an edit is made by splicing one value line into the original text.
 * The constructor runs Data::Load, which decodes the bytes, checks the header, passes key lines to
 * Read_Key_Line and value lines to Parse_Value_Line, and records each line as an Entry along with
 * every problem met. Key_Exists, Query and Sub_Keys walk the tree by names compared ignoring case.
 * With_Value builds a whole new file as bytes and leaves the loaded Data untouched. Reg_Value_Line
 * renders one value in a form Load reads back.
 */
#include "core/reg_text.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "core/encodings.h"
#include "core/text.h"

namespace core {
namespace {

using platform::Registry_Root;
using platform::Registry_Type;
using platform::Registry_Value;

constexpr std::size_t npos = std::string::npos;
constexpr std::string_view Header_5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view Header_4 = "REGEDIT4";

struct Root_Name {
    Registry_Root root;
    std::string_view name;
    std::string_view short_name;
};

// In the order of Registry_Root, so a root's index finds its names.
constexpr Root_Name Root_Names[] = {
    {Registry_Root::Classes_Root, "HKEY_CLASSES_ROOT", "HKCR"},
    {Registry_Root::Current_User, "HKEY_CURRENT_USER", "HKCU"},
    {Registry_Root::Local_Machine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {Registry_Root::Users, "HKEY_USERS", "HKU"},
    {Registry_Root::Current_Config, "HKEY_CURRENT_CONFIG", "HKCC"},
};
constexpr std::size_t Root_Count = sizeof Root_Names / sizeof Root_Names[0];

// The cast depends on Registry_Root's values matching positions in Root_Names.
std::size_t Root_Index(Registry_Root root) { return static_cast<std::size_t>(root); }

// Either spelling is accepted in any case, so "hkcu" and "HKEY_Current_User" both give
// Current_User.
std::optional<Registry_Root> Root_From_Name(std::string_view name) {
    for (const auto& root : Root_Names)
        if (Equal_Ignoring_Case(name, root.name) || Equal_Ignoring_Case(name, root.short_name)) return root.root;
    return std::nullopt;
}

// The parts of a key path; empty parts (doubled or trailing "\") are dropped, so
// "Software\A\" names the same key as "Software\A".
std::vector<std::string> Split_Key_Path(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    // The loop runs once more when at equals the size. An empty path therefore gives no parts,
    // naming the root itself, and for "Software\A\" the last pass finds stop equal to at and adds
    // nothing.
    while (at <= path.size()) {
        std::size_t stop = path.find('\\', at);
        if (stop == std::string_view::npos) stop = path.size();
        if (stop > at) parts.emplace_back(path.substr(at, stop - at));
        at = stop + 1;
    }
    return parts;
}

bool Parse_Hex_Number(std::string_view digits, std::uint32_t& number) {
    // At most eight digits keeps the result within 32 bits without overflow: "1F" gives 31, while
    // an empty or nine-digit text is refused.
    if (digits.empty() || digits.size() > 8) return false;
    number = 0;
    for (const char c : digits) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        number = (number << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
}

std::string Hex_Digits(std::uint32_t number, int width) {
    static constexpr char digits[] = "0123456789abcdef";
    // Fills from the last digit backward, zero-padded with lower-case digits, and digits above
    // width are dropped: Hex_Digits(31, 8) is "0000001f" and Hex_Digits(255, 2) is "ff".
    std::string out(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i, number >>= 4) out[static_cast<std::size_t>(i)] = digits[number & 0xF];
    return out;
}

// Comma-separated bytes of one or two hex digits; nothing at all is an empty list.
bool Parse_Hex_List(std::string_view text, std::string& bytes) {
    bytes.clear();
    if (Trim_White(text).empty()) return true;
    std::size_t at = 0;
    for (;;) {
        std::size_t stop = text.find(',', at);
        if (stop == std::string_view::npos) stop = text.size();
        // Each item is trimmed and must be one or two digits, so "41, 0" gives the bytes 0x41 and
        // 0x00. A trailing comma leaves an empty last item, which fails the whole list.
        const auto item = Trim_White(text.substr(at, stop - at));
        std::uint32_t byte = 0;
        if (item.size() > 2 || !Parse_Hex_Number(item, byte)) return false;
        bytes += static_cast<char>(byte);
        if (stop == text.size()) return true;
        at = stop + 1;
    }
}

// A quoted text starting at `at`, with the escapes \\ and \" undone; any other
// backslash stands for itself. False when the closing quote is missing.
bool Parse_Quoted(std::string_view line, std::size_t& at, std::string& text) {
    text.clear();
    // at must point at the opening quote, which is skipped without a check. On success at moves
    // past the closing quote, so the caller can see what follows it. The input "a\"b" gives the
    // text a"b.
    for (std::size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            at = i + 1;
            return true;
        }
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) ++i;
        text += line[i];
    }
    return false;
}

std::string Escape_Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::size_t Skip_White(std::string_view line, std::size_t at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    return at;
}

// Splits a value line (starting with '"' or '@') into its name and the data after
// "="; false with the problem when it is no such line.
bool Split_Value_Line(std::string_view line, std::string& name, std::string_view& data, std::string& problem) {
    std::size_t at = 0;
    name.clear();
    // "@" names the default value and leaves name empty, and Reg_Value_Line writes an empty name
    // back as "@".
    if (line[0] == '@') {
        at = 1;
    } else if (!Parse_Quoted(line, at, name)) {
        problem = "the value name has no closing quote";
        return false;
    }
    at = Skip_White(line, at);
    if (at >= line.size() || line[at] != '=') {
        problem = "no \"=\" after the value name";
        return false;
    }
    data = Trim_White(line.substr(at + 1));
    return true;
}

bool Is_Hex_Data(std::string_view line) {
    std::string name;
    std::string_view data;
    std::string problem;
    // Used before the value is parsed, only to decide whether Load joins the continuation lines
    // that follow. A line that fails to split is not joined, and Parse_Value_Line reports it
    // later.
    return Split_Value_Line(line, name, data, problem) && Starts_With_Ignoring_Case(data, "hex");
}

// The text of a hex(1) or hex(2) value: UTF-16LE in version 5 files, single bytes
// in REGEDIT4 files, ending at the first NUL.
bool Decode_Hex_Text(const std::string& bytes, bool unicode, std::string& text, std::string& problem) {
    if (unicode) {
        if (bytes.size() % 2 != 0) {
            problem = "a UTF-16 text with an odd number of bytes";
            return false;
        }
        // Everything from the first NUL on is cut off below, including the terminator that exports
        // add.
        text = Utf16le_To_Utf8(bytes).value_or(std::string());
    } else {
        text = bytes;
    }
    text = text.substr(0, text.find('\0'));
    if (!unicode && !Is_Utf8(text)) {
        problem = "a text that is not UTF-8";
        return false;
    }
    return true;
}

struct Value_Line {
    std::string name;
    bool remove = false;  // "name"=- removes the value
    Registry_Value value;
};

// One value line, continuation lines already joined.
bool Parse_Value_Line(std::string_view line, bool unicode, Value_Line& out, std::string& problem) {
    std::string_view data;
    if (!Split_Value_Line(line, out.name, data, problem)) return false;
    Registry_Value& value = out.value;
    if (!data.empty() && data[0] == '"') {
        std::size_t at = 0;
        if (!Parse_Quoted(data, at, value.text)) {
            problem = "the text has no closing quote";
            return false;
        }
        // A quoted value must end the line, so "x" y is refused rather than read as x.
        if (at != data.size()) {
            problem = "something after the closing quote";
            return false;
        }
        value.type = Registry_Type::String;
        return true;
    }
    if (data == "-") {
        out.remove = true;
        return true;
    }
    if (Starts_With_Ignoring_Case(data, "dword:")) {
        if (!Parse_Hex_Number(data.substr(6), value.number)) {
            problem = "a dword that is not 1 to 8 hex digits";
            return false;
        }
        value.type = Registry_Type::Number;
        return true;
    }
    if (Starts_With_Ignoring_Case(data, "hex")) {
        // The n of hex(n) is itself read as hex. In a version 5 file, hex(2):41,00,00,00 is four
        // UTF-16LE bytes that decode to "A" plus a NUL, so the result is an Expandable_String
        // holding "A".
        std::uint32_t kind = 3;  // plain "hex:" is binary data
        std::size_t colon = 3;
        if (data.size() > 3 && data[3] == '(') {
            const std::size_t close = data.find(')', 4);
            if (close == std::string_view::npos || !Parse_Hex_Number(data.substr(4, close - 4), kind)) {
                problem = "a hex value kind that is not \"hex(n)\"";
                return false;
            }
            colon = close + 1;
        }
        if (colon >= data.size() || data[colon] != ':') {
            problem = "no \":\" after \"hex\"";
            return false;
        }
        std::string bytes;
        if (!Parse_Hex_List(data.substr(colon + 1), bytes)) {
            problem = "a bad hex list";
            return false;
        }
        if (kind == 1 || kind == 2) {
            value.type = kind == 2 ? Registry_Type::Expandable_String : Registry_Type::String;
            return Decode_Hex_Text(bytes, unicode, value.text, problem);
        }
        // Any other hex kind keeps its whole data text, such as "hex(7):..." or "hex:...", as the
        // value's text, without decoding the bytes.
        value.type = Registry_Type::Other;
        value.text = std::string(data);
        return true;
    }
    problem = "value data of an unknown kind";
    return false;
}

struct Key_Line {
    bool remove = false;  // [-key] removes the key and everything below it
    Registry_Root root = Registry_Root::Current_User;
    std::vector<std::string> parts;
};

// `line` is trimmed and starts with '['. A key name may itself hold "]", so the
// key ends at the last one on the line.
bool Parse_Key_Line(std::string_view line, Key_Line& key, std::string& problem) {
    // The "]" found must end the line. "[-HKCU\Software\A]" gives remove, the root Current_User
    // and the parts Software and A, and "[HKCU]" names the root with no parts.
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos) {
        problem = "a key line without \"]\"";
        return false;
    }
    if (close + 1 != line.size()) {
        problem = "something after the \"]\" of a key line";
        return false;
    }
    std::string_view inside = line.substr(1, close - 1);
    if (!inside.empty() && inside[0] == '-') {
        key.remove = true;
        inside.remove_prefix(1);
    }
    const std::size_t slash = inside.find('\\');
    const std::string_view root_name = inside.substr(0, slash);
    const auto root = Root_From_Name(root_name);
    if (!root) {
        problem = "an unknown root key \"" + std::string(root_name) + "\"";
        return false;
    }
    key.root = *root;
    if (slash != std::string_view::npos) key.parts = Split_Key_Path(inside.substr(slash + 1));
    return true;
}

// Key and value names are written on one line and read back as UTF-8.
bool Is_Storable_Name(std::string_view name) {
    // The view is built with length 3 so it holds NUL as well as CR and LF; a plain literal would
    // stop at the NUL.
    return Is_Utf8(name) && name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

// The file as read: its lines, kept whole for rewriting, and the keys they give.
struct Reg_Text::Data {
    // There is one entry per logical line, so a hex value spread over several physical lines is
    // one entry, and replacing it replaces all of those lines.
    struct Entry {
        std::string text;  // its physical lines with their own line ends, as read
        bool blank = false;
    };

    struct Stored_Value {
        std::string name;  // spelled as in the file
        Registry_Value value;
        std::size_t entry = 0;
    };

    struct Key_Node {
        std::string name;                                          // spelled as first seen
        // Owning through unique_ptr keeps each node at one address while the vector grows, which
        // keeps the raw pointers in child_by_name valid.
        std::vector<std::unique_ptr<Key_Node>> children;           // in the order first seen
        std::unordered_map<std::string, Key_Node*> child_by_name;  // lower-case name
        std::unordered_map<std::string, Stored_Value> values;      // lower-case name
        // The last key or value line of the key's own block, where a new value goes;
        // npos when the key is only implied by a key below it.
        std::size_t block_end = npos;

        Key_Node* Child(std::string_view child) const {
            const auto found = child_by_name.find(Lower_Ascii(child));
            return found == child_by_name.end() ? nullptr : found->second;
        }
        // Looks the child up first, so a key seen again in a later block, or as the parent of
        // another key, reuses its node and keeps the spelling first seen.
        Key_Node& Make_Child(const std::string& child) {
            if (Key_Node* existing = Child(child)) return *existing;
            children.push_back(std::make_unique<Key_Node>());
            children.back()->name = child;
            child_by_name[Lower_Ascii(child)] = children.back().get();
            return *children.back();
        }
        // Drops the map entry and then the owning pointer, which frees the whole subtree.
        void Remove_Child(std::string_view child) {
            const Key_Node* node = Child(child);
            if (!node) return;
            child_by_name.erase(Lower_Ascii(child));
            for (auto it = children.begin(); it != children.end(); ++it)
                if (it->get() == node) {
                    children.erase(it);
                    break;
                }
        }
        void Clear() {
            children.clear();
            child_by_name.clear();
            values.clear();
            block_end = npos;
        }
    };

    std::string bytes;  // as given
    Text_File_Form form;
    // Stays true for a file with no lines, which matches the version 5 header that With_Value
    // writes into an empty file.
    bool unicode = true;  // a version 5 file rather than REGEDIT4
    std::string line_end = "\r\n";
    std::vector<Entry> entries;
    Key_Node roots[Root_Count];
    std::vector<Reg_Text_Problem> problems;

    // An empty parts list returns the root node, so Key_Exists is true for every root.
    const Key_Node* Find(Registry_Root root, const std::vector<std::string>& parts) const {
        const Key_Node* node = &roots[Root_Index(root)];
        for (const auto& part : parts)
            if (!(node = node->Child(part))) return nullptr;
        return node;
    }

    void Load(std::string file_bytes);

private:
    void Problem(std::size_t line, std::string what) { problems.push_back({line, std::move(what)}); }
    void Check_Characters(const Text_Line& line, std::size_t number);
    void Read_Key_Line(std::string_view body, std::size_t number, Key_Node*& current, bool& in_bad_key);
};

void Reg_Text::Data::Check_Characters(const Text_Line& line, std::size_t number) {
    // At most one problem is recorded per line, with a NUL reported ahead of bad UTF-8. UTF-16
    // files skip the UTF-8 check.
    if (line.content.find('\0') != std::string_view::npos)
        Problem(number, "binary data (a NUL character)");
    else if (!form.utf16 && !Is_Utf8(line.content))
        Problem(number, "text that is not UTF-8");
}

void Reg_Text::Data::Read_Key_Line(std::string_view body, std::size_t number, Key_Node*& current, bool& in_bad_key) {
    Key_Line key;
    std::string problem;
    // Clearing current first leaves value lines after a removal or an unreadable key line with no
    // key. After an unreadable line, in_bad_key makes Load skip them quietly, because the key line
    // already carries a problem. After a removal, each one is reported as outside any key.
    current = nullptr;
    in_bad_key = !Parse_Key_Line(body, key, problem);
    if (in_bad_key) {
        Problem(number, problem);
        return;
    }
    Key_Node& root = roots[Root_Index(key.root)];
    if (key.remove) {
        // "[-HKCU]" empties the whole root tree. A deeper removal walks to the parent and does
        // nothing when any part of that path is already missing.
        if (key.parts.empty()) {
            root.Clear();
            return;
        }
        Key_Node* parent = &root;
        for (std::size_t i = 0; parent && i + 1 < key.parts.size(); ++i) parent = parent->Child(key.parts[i]);
        if (parent) parent->Remove_Child(key.parts.back());
        return;
    }
    // Importing a key creates its missing parents, so they exist from here on.
    current = &root;
    for (const auto& part : key.parts) current = &current->Make_Child(part);
    // Load pushes the key line's entry before calling here, so entries.size() - 1 is the key line
    // itself. A later block of the same key moves block_end into that block.
    current->block_end = entries.size() - 1;
}

void Reg_Text::Data::Load(std::string file_bytes) {
    bytes = std::move(file_bytes);
    const Decoded_Text_File file = Decode_Text_File(bytes);
    form = file.form;
    line_end = Line_Ending_Of(file.text);
    const std::vector<Text_Line> lines = Split_Lines(file.text);
    // An empty file is no problem: entries stay empty, and With_Value writes the header itself.
    if (lines.empty()) {
        if (file.cut_short) Problem(1, "the file ends inside a UTF-16 character");
        return;  // nothing yet: the first value set writes the header
    }

    std::size_t i = 0;
    const std::string_view first = Trim_White(lines[0].content);
    // The header must match exactly after trimming, case included. When it does not, i stays 0, so
    // the first line is also read below as an ordinary line.
    if (first == Header_5 || first == Header_4) {
        unicode = first == Header_5;
        Check_Characters(lines[0], 1);
        entries.push_back({std::string(lines[0].content) + std::string(lines[0].ending), false});
        i = 1;
    } else {
        Problem(1,
                "the file does not begin with \"" + std::string(Header_5) + "\" or \"" + std::string(Header_4) + "\"");
    }

    Key_Node* current = nullptr;  // the key the value lines belong to
    bool in_bad_key = false;      // values under a key line we could not read are skipped
    for (; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        Check_Characters(lines[i], number);
        const std::string_view line = Trim_White(lines[i].content);
        Entry entry{std::string(lines[i].content) + std::string(lines[i].ending), line.empty()};

        if (line.empty() || line[0] == ';') {
            entries.push_back(std::move(entry));
        } else if (line[0] == '[') {
            entries.push_back(std::move(entry));
            Read_Key_Line(line, number, current, in_bad_key);
        } else if (line[0] == '"' || line[0] == '@') {
            std::string joined(line);
            // A hex list goes on over lines ending in "\".
            if (Is_Hex_Data(joined)) {
                // Each trailing "\" is dropped and the trimmed next line is appended to joined,
                // while entry.text gathers the physical lines unchanged. For a value over three
                // lines, i ends on the third and one entry covers all three.
                while (!joined.empty() && joined.back() == '\\') {
                    joined.pop_back();
                    if (i + 1 >= lines.size()) {
                        Problem(number, "a hex list that goes on past the end of the file");
                        break;
                    }
                    ++i;
                    Check_Characters(lines[i], i + 1);
                    entry.text += std::string(lines[i].content) + std::string(lines[i].ending);
                    joined += Trim_White(lines[i].content);
                }
            }
            entries.push_back(std::move(entry));
            if (in_bad_key) continue;
            if (!current) {
                Problem(number, "a value line outside any key");
                continue;
            }
            Value_Line value;
            std::string problem;
            if (!Parse_Value_Line(joined, unicode, value, problem)) {
                Problem(number, problem);
                continue;
            }
            // block_end follows every value line, removals included, so a new value goes after the
            // last value line of the key's latest block.
            current->block_end = entries.size() - 1;
            const std::string lower = Lower_Ascii(value.name);
            if (value.remove)
                current->values.erase(lower);
            else
                current->values[lower] = {value.name, value.value, entries.size() - 1};
        } else {
            entries.push_back(std::move(entry));
            Problem(number, "a line that is neither a key, a value nor a comment");
        }
    }
    if (file.cut_short) Problem(lines.size(), "the file ends inside a UTF-16 character");
    // Both end checks make the file uneditable, since With_Value refuses any file with a problem.
    // A last line without its ending is enough, even when every line parses.
    if (lines.back().ending.empty()) Problem(lines.size(), "the last line has no line end");
}

Reg_Text::Reg_Text(std::string bytes) : data_(std::make_unique<Data>()) { data_->Load(std::move(bytes)); }

Reg_Text::~Reg_Text() = default;
Reg_Text::Reg_Text(Reg_Text&&) noexcept = default;
Reg_Text& Reg_Text::operator=(Reg_Text&&) noexcept = default;

const std::string& Reg_Text::Bytes() const { return data_->bytes; }

const std::vector<Reg_Text_Problem>& Reg_Text::Problems() const { return data_->problems; }

bool Reg_Text::Key_Exists(Registry_Root root, std::string_view sub_key) const {
    return data_->Find(root, Split_Key_Path(sub_key)) != nullptr;
}

std::optional<Registry_Value> Reg_Text::Query(Registry_Root root, std::string_view sub_key,
                                              std::string_view value_name) const {
    const auto* node = data_->Find(root, Split_Key_Path(sub_key));
    if (!node) return std::nullopt;
    const auto found = node->values.find(Lower_Ascii(value_name));
    if (found == node->values.end()) return std::nullopt;
    return found->second.value;
}

std::vector<std::string> Reg_Text::Sub_Keys(Registry_Root root, std::string_view sub_key) const {
    std::vector<std::string> names;
    if (const auto* node = data_->Find(root, Split_Key_Path(sub_key)))
        for (const auto& child : node->children) names.push_back(child->name);
    return names;
}

// Checks each part of the key path, then the value name, then the text, and returns the first
// reason found; nullopt means all of them can be written and read back.
std::optional<std::string> Reg_Text::Unstorable(std::string_view sub_key, std::string_view value_name,
                                                std::string_view text) {
    for (const auto& part : Split_Key_Path(sub_key))
        if (!Is_Storable_Name(part)) return "the key name \"" + part + "\" cannot be stored";
    if (!Is_Storable_Name(value_name)) return "the value name \"" + std::string(value_name) + "\" cannot be stored";
    if (!Is_Utf8(text)) return "the text of \"" + std::string(value_name) + "\" is not UTF-8";
    return std::nullopt;
}

Reg_Text::Edit Reg_Text::With_Value(Registry_Root root, std::string_view sub_key, std::string_view value_name,
                                    const Registry_Value& value) const {
    Edit edit;
    if (auto why = Unstorable(sub_key, value_name, value.text)) {
        edit.refused = std::move(*why);
        return edit;
    }
    const Data& file = *data_;
    if (!file.problems.empty()) {
        const auto& first = file.problems.front();
        edit.refused = "line " + std::to_string(first.line) + ": " + first.what;
        if (file.problems.size() > 1)
            edit.refused += " (and " + std::to_string(file.problems.size() - 1) + " more problems)";
        return edit;
    }

    const std::vector<std::string> parts = Split_Key_Path(sub_key);
    const Data::Key_Node* node = file.Find(root, parts);
    std::string name(value_name);
    std::size_t replace_at = npos;
    std::size_t insert_after = npos;
    // An existing value has its entry replaced, keeping the file's spelling of its name. A key
    // with its own block gets the new line after block_end. A key only implied by a child, or a
    // missing key, gets a new block at the end.
    if (node) {
        const auto found = node->values.find(Lower_Ascii(value_name));
        if (found != node->values.end()) {
            replace_at = found->second.entry;
            name = found->second.name;
        } else {
            insert_after = node->block_end;
        }
    }
    const std::string line = Reg_Value_Line(name, value, file.unicode, file.line_end);

    std::string text;
    // A file with no lines begins with the version 5 header and a blank line; with no entries, the
    // new key block follows straight after them.
    if (file.entries.empty()) text = std::string(Header_5) + file.line_end + file.line_end;
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        text += i == replace_at ? line : file.entries[i].text;
        if (i == insert_after) text += line;
    }
    if (replace_at == npos && insert_after == npos) {
        // Existing keys keep their spelling in the new key line.
        std::string key_name(Root_Names[Root_Index(root)].name);
        const Data::Key_Node* walk = &file.roots[Root_Index(root)];
        for (const auto& part : parts) {
            walk = walk ? walk->Child(part) : nullptr;
            key_name += "\\" + (walk ? walk->name : part);
        }
        // A blank line separates the new key block from the last entry, unless that entry is
        // already blank.
        if (!file.entries.empty() && !file.entries.back().blank) text += file.line_end;
        text += "[" + key_name + "]" + file.line_end + line;
    }

    // Only the returned bytes hold the edit. data_ is unchanged, so a later With_Value on this
    // object starts again from the loaded file.
    auto bytes = Encode_Text_File(file.form, text);
    if (!bytes)
        edit.refused = "the text cannot be written as UTF-16";
    else
        edit.bytes = std::move(*bytes);
    return edit;
}

std::string Reg_Value_Line(std::string_view name, const Registry_Value& value, bool unicode,
                           std::string_view line_end_text) {
    const std::string line_end(line_end_text);
    std::string line = name.empty() ? "@=" : "\"" + Escape_Quoted(name) + "\"=";
    if (value.type == Registry_Type::Number) return line + "dword:" + Hex_Digits(value.number, 8) + line_end;

    bool quoted = true;
    // A text holding any control character other than tab cannot go between quotes, so it is
    // written as hex(1) bytes instead.
    for (const char c : value.text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') quoted = false;
    if (quoted) return line + "\"" + Escape_Quoted(value.text) + "\"" + line_end;

    // A NUL terminator is added, two bytes wide in UTF-16LE, and Decode_Hex_Text strips it on
    // reading.
    const std::string bytes =
        unicode ? Utf8_To_Utf16le(value.text).value_or(std::string()) + '\0' + '\0' : value.text + '\0';
    line += "hex(1):";
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        line += Hex_Digits(static_cast<unsigned char>(bytes[i]), 2);
        if (i + 1 == bytes.size()) break;
        line += ',';
        // Each byte adds three characters. After "@=hex(1):", which is 9 characters, the 23rd byte
        // brings the line to 78, past 76, so it breaks there. Continuation lines start with two
        // spaces and hold 25 bytes each.
        if (line.size() - line_start > 76) {  // keep lines within 80 columns, as exports do
            line += '\\';
            line += line_end;
            line_start = line.size();
            line += "  ";
        }
    }
    return line + line_end;
}

}  // namespace core
