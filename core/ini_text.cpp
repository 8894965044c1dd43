/*
 * Keeps an INI file as a list of classified lines, each with its own text and line ending, so
 * Bytes can rebuild the file by joining them and encoding the result in the form it was read in.
 * Parse decodes the bytes and classifies every line. Get, Section and Section_Names read that
 * classification, while Set and the two removals edit lines_ in place and reclassify only the line
 * they write. Every lookup goes through Find_Section and Find_Key, which take the first match
 * ignoring case.
 */
#include "core/ini_text.h"

#include "core/encodings.h"
#include "core/run_error.h"
#include "core/text.h"

namespace core {
namespace {

constexpr std::size_t npos = std::string::npos;

void Refuse_If_Breaks_Lines(std::string_view what, std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw Run_Error::Numbered(Err_Invalid_Call, "an INI " + std::string(what) + " cannot hold a line break");
}

}  // namespace

Ini_Text::Line Ini_Text::Classify(std::string text, std::string ending) {
    Line line;
    line.text = std::move(text);
    line.ending = std::move(ending);
    const std::string_view body = Trim_White(line.text);
    if (body.empty()) {
        line.kind = Kind::Blank;
    } else if (body.front() == ';') {
        line.kind = Kind::Comment;
    } else if (body.front() == '[') {
        // The name runs to the first "]" and anything after it is ignored, so "[ Colors ] ; note"
        // names the section Colors.
        const auto close = body.find(']');
        if (close == std::string_view::npos) {
            line.kind = Kind::Other;  // a header cut short names no section
        } else {
            line.kind = Kind::Section;
            line.name = std::string(Trim_White(body.substr(1, close - 1)));
        }
    } else {
        line.kind = Kind::Key;
        // The "=" is searched for in the untrimmed text, and value_at is an offset into that text:
        // for "  Key = red", equals is 6 and value_at is 8, so the name is "Key" and Get returns
        // "red".
        const auto equals = line.text.find('=');
        line.has_equals = equals != npos;
        if (line.has_equals) {
            line.name = std::string(Trim_White(std::string_view(line.text).substr(0, equals)));
            const auto value = line.text.find_first_not_of(" \t", equals + 1);
            line.value_at = value == npos ? line.text.size() : value;
        } else {
            // A line without "=" still counts as a key, named by its whole trimmed body, with
            // value_at at its end so its value reads as empty.
            line.name = std::string(body);
            line.value_at = line.text.size();
        }
    }
    return line;
}

Ini_Text Ini_Text::Parse(std::string_view bytes, std::string_view new_line_ending) {
    Ini_Text ini;
    Decoded_Text_File file = Decode_Text_File(bytes);
    ini.form_ = std::move(file.form);
    // With the text emptied the object holds no lines, and Unwritable_Reason tells callers not to
    // write it back.
    if (file.cut_short) {
        // Never write back what we could not decode.
        ini.unwritable_ = "the file is not valid UTF-16 text";
        file.text.clear();
    }
    ini.line_ending_ = Line_Ending_Of(file.text, new_line_ending);
    for (const Text_Line& line : Split_Lines(file.text))
        ini.lines_.push_back(Classify(std::string(line.content), std::string(line.ending)));
    return ini;
}

std::string Ini_Text::Bytes() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line.text;
        text += line.ending;
    }
    auto bytes = Encode_Text_File(form_, text);
    // Never hand out a shortened file: the caller would write it over the old one.
    if (!bytes) throw Run_Error::Numbered(Err_Invalid_File_Format, "the text cannot be written as UTF-16");
    return std::move(*bytes);
}

std::string Ini_Text::New_Ending() const { return line_ending_; }

std::size_t Ini_Text::Find_Section(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && Equal_Ignoring_Case(lines_[i].name, section)) return i;
    return npos;
}

std::size_t Ini_Text::Section_End(std::size_t header) const {
    // Only a Section line stops the scan: blank, comment and Other lines, including a header cut
    // short with no "]", belong to the section above them, and the last section runs to the end of
    // lines_.
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::size_t Ini_Text::Find_Key(std::size_t header, std::string_view key) const {
    const std::size_t end = Section_End(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key && Equal_Ignoring_Case(lines_[i].name, key)) return i;
    return npos;
}

std::optional<std::string> Ini_Text::Get(std::string_view section, std::string_view key) const {
    const auto header = Find_Section(section);
    if (header == npos) return std::nullopt;
    const auto at = Find_Key(header, key);
    if (at == npos) return std::nullopt;
    const Line& line = lines_[at];
    return std::string(Trim_White(std::string_view(line.text).substr(line.value_at)));
}

bool Ini_Text::Set(std::string_view section, std::string_view key, std::string_view value) {
    Refuse_If_Breaks_Lines("section name", section);
    Refuse_If_Breaks_Lines("key", key);
    Refuse_If_Breaks_Lines("value", value);
    if (form_.utf16)
        for (const std::string_view text : {section, key, value})
            if (!Utf8_To_Utf16le(text))
                throw Run_Error::Numbered(Err_Invalid_File_Format,
                                          "a UTF-16 INI file cannot hold text that is not UTF-8");
    // These checks keep the written line classifying back as the same section and key: a "]" would
    // cut the header short, an "=" in a key would move the value, and a key starting with "[" or
    // ";" would read as a header or a comment.
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        Trim_White(key).empty() || key.front() == '[' || key.front() == ';')
        throw Run_Error::Numbered(Err_Invalid_Call,
                                  "not a valid INI name: [" + std::string(section) + "] " + std::string(key));

    const auto header = Find_Section(section);
    if (header != npos) {
        const auto at = Find_Key(header, key);
        if (at != npos) {
            Line& line = lines_[at];
            // The text up to value_at is kept, so the spacing around "=" survives: "Color = red"
            // set to blue becomes "Color = blue". A key line with no "=" gains one.
            std::string text = line.has_equals ? line.text.substr(0, line.value_at) : line.text + "=";
            text += value;
            if (text == line.text) return false;
            lines_[at] = Classify(std::move(text), line.ending);
            return true;
        }
        // A missing key goes after the last key of its section.
        std::size_t after = header;
        const std::size_t end = Section_End(header);
        for (std::size_t i = header + 1; i < end; ++i)
            if (lines_[i].kind == Kind::Key) after = i;
        std::string ending = New_Ending();
        // When the line the new key follows has no ending, it is given one and the new line is
        // left without, so the file still ends without a line end.
        if (lines_[after].ending.empty()) {
            lines_[after].ending = New_Ending();
            ending.clear();  // the file ended without a line end, and still does
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1),
                      Classify(std::string(key) + "=" + std::string(value), ending));
        return true;
    }
    if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = New_Ending();
    lines_.push_back(Classify("[" + std::string(section) + "]", New_Ending()));
    lines_.push_back(Classify(std::string(key) + "=" + std::string(value), New_Ending()));
    return true;
}

bool Ini_Text::Remove_Key(std::string_view section, std::string_view key) {
    const auto header = Find_Section(section);
    if (header == npos) return false;
    const auto at = Find_Key(header, key);
    if (at == npos) return false;
    // Only the first matching key line is erased, so a later duplicate in the same section becomes
    // the one Get returns.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool Ini_Text::Remove_Section(std::string_view section) {
    const auto header = Find_Section(section);
    if (header == npos) return false;
    // Erases the header and every line up to the next header, comments and blanks included. A
    // later section of the same name stays and becomes the one found.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(Section_End(header)));
    return true;
}

Ini_Text::Entries Ini_Text::Section(std::string_view section) const {
    Entries entries;
    const auto header = Find_Section(section);
    if (header == npos) return entries;
    const std::size_t end = Section_End(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Key) continue;
        entries.emplace_back(line.name, std::string(Trim_White(std::string_view(line.text).substr(line.value_at))));
    }
    return entries;
}

std::vector<std::string> Ini_Text::Section_Names() const {
    std::vector<std::string> names;
    for (const auto& line : lines_) {
        if (line.kind != Kind::Section) continue;
        bool seen = false;
        for (const auto& name : names) seen = seen || Equal_Ignoring_Case(name, line.name);
        if (!seen) names.push_back(line.name);
    }
    return names;
}

}  // namespace core
