/*
 * Copies a store's records through a read Filing into an Atomic_Rewrite opened on the same path,
 * while the path's lock is held. Next remembers where it filled the caller's string, so Write can
 * recognise that record written back and give it the ending it was read with; any other record
 * gets the file's settled line ending. A record written without an ending leaves the line open,
 * and the next Write ends it first. Replace_File closes the input and then commits the output.
 */
#include "stores/record_rewrite.h"

namespace stores {

// lock_ is the first member, so the lock is held before the store opens, and the output is made
// only once the input has opened.
Record_Rewrite::Record_Rewrite(const std::string& path) : lock_(path) {
    in_.FileName(path);
    in_.OpenForRead();
    out_.emplace(path);
}

void Record_Rewrite::Settle_Line_Ending() {
    if (ending_known_) return;
    // The first record read tells the file's line ending; a file without one
    // (empty, or a single line) gets CR LF.
    if (!in_.Line_Ending_Found().empty()) {
        out_->Output().Set_Line_Ending(in_.Line_Ending_Found());
        ending_known_ = true;
    } else if (in_.EndOfFile()) {
        ending_known_ = true;
    }
}

bool Record_Rewrite::Next(std::string& record) {
    if (in_.EndOfFile()) return false;
    in_.ReadRecord(record);
    Settle_Line_Ending();
    // Only the address and length are kept, so that Write can match the very string Next filled.
    last_read_ = record.data();
    last_read_size_ = record.size();
    return true;
}

bool Record_Rewrite::Next_Records(std::string_view& records) { return in_.Read_Records(records); }

void Record_Rewrite::Write_Bytes(std::string_view bytes) { out_->Output().Write_Bytes(bytes); }

const std::string& Record_Rewrite::Line_Ending() {
    if (!ending_known_) {
        // Writing before reading: look at the first record's ending without losing it.
        core::Filing peek;
        peek.FileName(in_.FileName());
        peek.OpenForRead();
        std::string first;
        if (!peek.EndOfFile()) peek.ReadRecord(first);
        if (!peek.Line_Ending_Found().empty()) out_->Output().Set_Line_Ending(peek.Line_Ending_Found());
        ending_known_ = true;
    }
    return out_->Output().Line_Ending();
}

void Record_Rewrite::Write(std::string_view record) {
    core::Filing& out = out_->Output();
    // Before any record is read, Line_Ending peeks at the file; after that, the settled output
    // ending is used directly.
    const std::string_view new_ending = ending_known_ ? out.Line_Ending() : Line_Ending();
    if (line_open_) out.Write_Bytes(new_ending);
    std::string_view ending = new_ending;
    // The match is cleared after one use, so writing the same string again gives it the new-record
    // ending.
    if (last_read_ && record.data() == last_read_ && record.size() == last_read_size_) {
        ending = in_.Record_Ending();
        last_read_ = nullptr;
    }
    out.Write_Line(record, ending);
    // An empty ending, as on a last line without a line end, leaves the line open for the next
    // Write to close.
    line_open_ = ending.empty();
}

void Record_Rewrite::Write_Lines(std::string_view text) {
    For_Each_Line(text, [this](std::string_view line) { Write(line); });
}

void Record_Rewrite::Replace_File() {
    // The input is closed before the commit replaces the file it reads.
    in_.CloseFile();
    out_->Commit();
}

}  // namespace stores
