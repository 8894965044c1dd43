#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/encodings.h"

namespace stores {

// The records of CSV text as RFC 4180 reads them: a field in double quotes may
// hold commas, line breaks and doubled quotes; a record ends at CR LF, CR or LF
// outside quotes. Unquoted fields are taken as they stand. A byte order mark
// that a spreadsheet wrote before the first field is no part of it, so a
// quoted first field stays quoted.
class CSV_Records {
public:
    explicit CSV_Records(std::string_view text) : text_(core::Without_Utf8_Bom(text)) {}

    // The next record's fields, false at the end of the text.
    bool Next(std::vector<std::string>& fields);
    // False when the last record read ran into the end of the text inside quotes.
    bool Complete() const { return complete_; }
    // False when the last record read had a quote out of place: inside an
    // unquoted field, or text between a closing quote and the next comma.
    bool Well_Formed() const { return well_formed_; }
    // The line ending that closed the last record read ("" at the end of the text).
    std::string_view Ending() const { return ending_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    bool complete_ = true;
    bool well_formed_ = true;
    std::string_view ending_;
};

// The field in double quotes, each quote inside it doubled.
std::string CSV_Field(std::string_view text);

}  // namespace stores
