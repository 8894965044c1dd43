#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/atomic_rewrite.h"
#include "core/file_lock.h"
#include "core/filing.h"

namespace stores {

// Copies a text store record by record into its temporary file, where the
// writer inserts its new records, and replaces the store only on Replace_File.
// The record just read, written back from the string Next filled, keeps its own
// line ending (also none, at the end of a file without a final line end); new records take the file's own
// line ending (the first one found; CR LF for a file that has none). A rewrite
// dropped without Replace_File leaves the store as it was and removes the
// temporary file. From construction on it holds the file's lock, so no other
// Markstow writer changes the store between the read and the replacement.
class Record_Rewrite {
public:
    explicit Record_Rewrite(const std::string& path);

    // The next record of the store, false at its end.
    bool Next(std::string& record);
    void Write(std::string_view record);
    // For a writer that copies the store span by span instead: the next run of
    // whole records with their line endings, straight from the read buffer
    // (Filing::Read_Records), and bytes written as they are. A rewrite uses
    // either these or Next and Write.
    bool Next_Records(std::string_view& records);
    void Write_Bytes(std::string_view bytes);
    // Writes text whose lines are separated by CR LF, one record a line.
    void Write_Lines(std::string_view text);
    const std::string& Line_Ending();
    void Replace_File();

private:
    void Settle_Line_Ending();

    core::File_Lock lock_;
    core::Filing in_;
    std::optional<core::Atomic_Rewrite> out_;  // made once the store has opened
    bool ending_known_ = false;
    const char* last_read_ = nullptr;  // the caller's buffer Next filled, until written back
    std::size_t last_read_size_ = 0;
    bool line_open_ = false;  // the last record written has no line end yet
};

// Splits text at its CR LF pairs.
template <class Each>
void For_Each_Line(std::string_view text, Each&& each) {
    std::size_t at = 0;
    for (;;) {
        const auto stop = text.find("\r\n", at);
        each(text.substr(at, stop == std::string_view::npos ? std::string_view::npos : stop - at));
        if (stop == std::string_view::npos) return;
        at = stop + 2;
    }
}

}  // namespace stores
