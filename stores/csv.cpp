#include "stores/csv.h"

#include <cerrno>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/run_error.h"
#include "stores/csv_records.h"
#include "stores/new_file_template.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

bool Is_One_Record(std::string_view row) {
    CSV_Records records(row);
    std::vector<std::string> fields;
    return records.Next(fields) && records.Complete() && records.Well_Formed() && !records.Next(fields);
}

std::string Read_Store(const std::string& path) {
    auto bytes = core::Read_File_If_Exists(path);
    if (!bytes) throw core::Error_From_Errno(ENOENT, path);
    return std::move(*bytes);
}

}  // namespace

std::string CSV_Row(std::string_view url, std::string_view name, std::string_view description) {
    return CSV_Field(url) + "," + CSV_Field(name) + "," + CSV_Field(description);
}

void Write_URL_to_CSV(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    state.Write_Failed = false;
    const std::string& path = state.Current_File;
    if (!Is_One_Record(entry)) {
        Refuse_Entry(context, state, "URL", path, "the row is not one complete CSV record");
        return;
    }
    Failing_On_Error(state, [&] {
        // A list that vanished is made again, without its header row.
        std::string bytes = core::Read_File_If_Exists(path).value_or(std::string());
        // The list's own line ending is the first one that ends a record, not
        // one inside a quoted field.
        std::string ending;
        bool open_quote = false;
        CSV_Records records(bytes);
        for (std::vector<std::string> fields; records.Next(fields);) {
            if (ending.empty()) ending = records.Ending();
            open_quote = !records.Complete();
        }
        if (open_quote) throw Invalid_File_Format(path, "the file ends inside a quoted field");
        if (ending.empty()) ending = "\r\n";
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += ending;
        bytes += entry;
        bytes += ending;
        core::Write_File_Atomically(path, bytes);
    });
}

bool Duplicate_CSV_URL(Store_Context& context, Bookmark_State& state) {
    const std::string bytes = Read_Store(state.Current_File);
    CSV_Records records(bytes);
    std::vector<std::string> fields;
    while (records.Next(fields)) {
        const bool empty_line = fields.size() == 1 && fields[0].empty();
        if (!records.Complete() || empty_line || fields[0] != state.Bookmark_URL) continue;
        const std::string name = fields.size() > 1 ? fields[1] : std::string();
        return Declines_Duplicate(context, "Bookmark \n" + state.Bookmark_URL + " " + name +
                                               "\nhas been found in your CSV file.");
    }
    return false;
}

int Create_New_CSV_File(Store_Context&, const std::string& path, const std::string&) {
    return Write_New_File_Lines(path, {"\"URL\",\"Name\",\"Description\""});
}

const Store_Procedures CSV_Procedures{nullptr, Write_URL_to_CSV, Duplicate_CSV_URL, Create_New_CSV_File, nullptr};

}  // namespace stores
