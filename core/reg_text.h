#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace core {

// Something in a registry export that could not be read as registry text.
struct Reg_Text_Problem {
    std::size_t line = 0;  // 1-based physical line
    std::string what;
};

// The text of a registry export file (what regedit writes and imports: "Windows
// Registry Editor Version 5.00" or "REGEDIT4", in UTF-16LE or UTF-8), read into
// the keys and values it gives. Every line is kept as read, so setting a value
// changes only that value's lines and keeps the file's encoding, byte order
// mark and line ending.
//
// Text with problems is still read as far as it makes sense, but never written:
// rewriting text we did not understand could lose what the user stored there.
// A value of a kind not handled here reads as Registry_Type::Other with its data
// as written (for example "hex:01,02") in `text`. Key paths use "\" between
// parts; key and value names match ignoring case.
class Reg_Text {
public:
    // The empty text is an empty registry; the first value set writes the header.
    explicit Reg_Text(std::string bytes = {});
    ~Reg_Text();
    Reg_Text(Reg_Text&&) noexcept;
    Reg_Text& operator=(Reg_Text&&) noexcept;

    // The file's bytes as given.
    const std::string& Bytes() const;
    // What is wrong with the text, in line order.
    const std::vector<Reg_Text_Problem>& Problems() const;

    bool Key_Exists(platform::Registry_Root root, std::string_view sub_key) const;
    std::optional<platform::Registry_Value> Query(platform::Registry_Root root, std::string_view sub_key,
                                                  std::string_view value_name) const;
    // The names of the direct sub-keys, in the order first seen.
    std::vector<std::string> Sub_Keys(platform::Registry_Root root, std::string_view sub_key) const;

    // The file's bytes with the value set: over the value's own line, after
    // the last line of its key's block, or in a new block at the end of the
    // file. Number and String values only.
    struct Edit {
        std::string bytes;
        std::string refused;  // why the text cannot take the value; empty when it can
    };
    Edit With_Value(platform::Registry_Root root, std::string_view sub_key, std::string_view value_name,
                    const platform::Registry_Value& value) const;

    // Why a value of that key, name and text cannot be stored in a registry
    // export at all; nothing when it can.
    static std::optional<std::string> Unstorable(std::string_view sub_key, std::string_view value_name,
                                                 std::string_view text);

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

// The line (or lines, for a long hex list) that stores a value: a string goes
// quoted, unless it holds control characters, which a quoted text cannot carry
// over a line end; those go as hex(1), in UTF-16LE for a version 5 file
// (`unicode`) and in single bytes for a REGEDIT4 one. The empty name is "@".
std::string Reg_Value_Line(std::string_view name, const platform::Registry_Value& value, bool unicode,
                           std::string_view line_end);

}  // namespace core
