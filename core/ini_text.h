#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/encodings.h"

namespace core {

// An INI file held as its own lines, read and edited under the Windows
// profile-string rules: sections and keys match ignoring case (the first match
// wins), a value runs from "=" to the end of its line with blanks and tabs
// trimmed, ";" starts a comment line. An edit touches only the line it changes,
// so every other byte, line ending and comment is kept. UTF-8 (with or without
// byte order mark) and UTF-16LE with its byte order mark are both read and
// written back in their own encoding.
class Ini_Text {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    Ini_Text() = default;
    // new_line_ending is used for lines added to a file that has none yet.
    static Ini_Text Parse(std::string_view bytes, std::string_view new_line_ending = "\r\n");
    std::string Bytes() const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Returns false (and changes nothing) when the value is already the same.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool Remove_Key(std::string_view section, std::string_view key);
    bool Remove_Section(std::string_view section);
    // Keys of the first section of that name, in file order (a line without
    // "=" is a key with an empty value).
    Entries Section(std::string_view section) const;
    std::vector<std::string> Section_Names() const;

    // Why the text cannot be written back unchanged, empty when it can.
    const std::string& Unwritable_Reason() const { return unwritable_; }

private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    struct Line {
        std::string text;
        std::string ending;
        Kind kind = Kind::Other;
        std::string name;          // section name or key, trimmed
        std::size_t value_at = 0;  // Key: where the value starts in text
        bool has_equals = false;
    };

    static Line Classify(std::string text, std::string ending);
    // Index of the first header of that section, or npos.
    std::size_t Find_Section(std::string_view section) const;
    std::size_t Section_End(std::size_t header) const;
    std::size_t Find_Key(std::size_t header, std::string_view key) const;
    std::string New_Ending() const;

    std::vector<Line> lines_;
    Text_File_Form form_;
    std::string line_ending_ = "\r\n";
    std::string unwritable_;
};

}  // namespace core
