#pragma once

#include <string>

#include "core/filing.h"

namespace stores {

// A store read record by record from its start, with the same Next as
// Record_Rewrite so one walk over a format serves both reading and rewriting.
class Record_Reader {
public:
    explicit Record_Reader(const std::string& path) {
        in_.FileName(path);
        in_.OpenForRead();
    }

    // The next record, false at the end of the file.
    bool Next(std::string& record) {
        if (in_.EndOfFile()) return false;
        in_.ReadRecord(record);
        return true;
    }

private:
    core::Filing in_;
};

}  // namespace stores
