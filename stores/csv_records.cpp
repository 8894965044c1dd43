/*
 * Splits CSV text into records one call at a time and quotes single fields for writing. Next
 * resumes at the saved offset at_ and reads character by character, tracking whether it is inside
 * quotes. It leaves the record's completeness, quote errors and line ending in members, and the
 * accessors report these until the next call.
 */
#include "stores/csv_records.h"

namespace stores {

// The flags are reset before anything is read, so after a false return at the end of the text
// Complete and Well_Formed are true and Ending is empty.
bool CSV_Records::Next(std::vector<std::string>& fields) {
    fields.clear();
    complete_ = true;
    well_formed_ = true;
    ending_ = {};
    if (at_ >= text_.size()) return false;
    std::string field;
    bool quoted = false;
    bool field_start = true;
    bool closed = false;  // the field's closing quote has been read
    while (at_ < text_.size()) {
        const char c = text_[at_++];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (at_ < text_.size() && text_[at_] == '"') {
                field += '"';
                ++at_;
            } else {
                quoted = false;
                closed = true;
            }
        } else if (c == '"' && field_start) {
            quoted = true;
            field_start = false;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
            field_start = true;
            closed = false;
        } else if (c == '\r' || c == '\n') {
            const std::size_t from = at_ - 1;
            // CR LF is taken as one ending, so "x\r\ny" gives the records x and y, not an empty
            // record between them.
            if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
            ending_ = text_.substr(from, at_ - from);
            fields.push_back(std::move(field));
            return true;
        } else {
            if (c == '"' || closed) well_formed_ = false;
            field += c;
            field_start = false;
        }
    }
    // Text that ends inside quotes still returns its partial field, but Complete reports false.
    complete_ = !quoted;
    fields.push_back(std::move(field));
    return true;
}

std::string CSV_Field(std::string_view text) {
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    field += '"';
    return field;
}

}  // namespace stores
