#include "stores/csv.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/encodings.h"
#include "core/run_error.h"
#include "core/text.h"
#include "platform/dialogs.h"
#include "stores/csv_records.h"
#include "stores/format_check.h"
#include "stores/formats.h"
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

// Where a list's header row puts our three fields. Lists exported by other
// services order their columns their own way, and carry columns of their own.
struct Columns {
    std::size_t count = 0;
    std::optional<std::size_t> url;
    std::optional<std::size_t> name;
    std::optional<std::size_t> description;
    // The header row a new list gets, "URL","Name","Description": its rows
    // are written as this store always wrote them, in either mode.
    bool own_header = false;
};

bool Names_Column(std::string_view cell, std::string_view name) {
    // A list saved by a spreadsheet may start with a byte order mark.
    return core::Equal_Ignoring_Case(core::Trim_White(core::Without_Utf8_Bom(cell)), name);
}

// The names other services give the column of a bookmark's own words.
bool Names_Description_Column(std::string_view cell) {
    for (const std::string_view name : {"description", "note", "excerpt", "comment"})
        if (Names_Column(cell, name)) return true;
    return false;
}

// The columns of a first row that is a header row: one naming any of our
// fields. A list without one (or an empty list) holds URL, name, description.
std::optional<Columns> Header_Columns(const std::vector<std::string>& row) {
    Columns columns;
    columns.count = row.size();
    bool header = false;
    const auto take = [&header](std::optional<std::size_t>& column, std::size_t at) {
        header = true;
        if (!column) column = at;
    };
    for (std::size_t at = 0; at < row.size(); ++at) {
        if (Names_Column(row[at], "url"))
            take(columns.url, at);
        else if (Names_Column(row[at], "title") || Names_Column(row[at], "name"))
            take(columns.name, at);
        else if (Names_Description_Column(row[at]))
            take(columns.description, at);
    }
    if (!header) return std::nullopt;
    columns.own_header = row.size() == 3 && Names_Column(row[0], "url") && Names_Column(row[1], "name") &&
                         Names_Column(row[2], "description");
    return columns;
}

// What of the bookmark a list's columns had no room for.
struct Unwritten {
    bool name = false;
    bool description = false;
    bool display_text = false;  // the description without the name split, wanted in either column
};

// The entry row (URL, name, description) rearranged under the header's
// columns; columns that are not ours stay empty. Without the name split the
// description is the bookmark's display text, so it goes where a reader looks
// for one: the title column, else the description column.
std::string Row_Under(const Columns& columns, std::string_view entry, bool split, Unwritten& unwritten) {
    std::vector<std::string> fields;
    CSV_Records(entry).Next(fields);
    fields.resize(3);
    const std::string& name = fields[1];
    const std::string& description = fields[2];
    std::vector<std::string> cells(columns.count);
    // A field left out is told only when it held more than the URL.
    const auto put = [&](const std::optional<std::size_t>& column, const std::string& text) {
        if (column) cells[*column] = CSV_Field(text);
        return column || core::Trim_White(text).empty() || text == fields[0];
    };
    put(columns.url, fields[0]);
    if (split) {
        unwritten.name = !put(columns.name, name);
        unwritten.description = !put(columns.description, description);
    } else {
        unwritten.description = unwritten.display_text =
            !put(columns.name ? columns.name : columns.description, description);
    }
    std::string row;
    for (std::size_t at = 0; at < cells.size(); ++at) row += (at ? "," : "") + cells[at];
    return row;
}

std::string Unwritten_Text(const std::string& path, const Unwritten& unwritten) {
    const bool both = unwritten.name && unwritten.description;
    const std::string columns = both || unwritten.display_text ? "title or description column"
                                : unwritten.name               ? "title column"
                                                               : "description column";
    const std::string fields = both             ? "the name and the description were"
                               : unwritten.name ? "the name was"
                                                : "the description was";
    return "The CSV list\n" + path + "\nhas no " + columns + ": " + fields + " not written.";
}

constexpr std::string_view Ends_In_Quotes = "the file ends inside a quoted field";
constexpr std::string_view No_URL_Column = "its header row names no URL column";

// What adding a row needs to know of a list.
struct List_Shape {
    // The list's own line ending: the first one that ends a record, not one
    // inside a quoted field; "" when no record has ended yet.
    std::string ending;
    bool ends_in_quotes = false;  // a row added after it would land inside a field
    std::optional<Columns> columns;
};

List_Shape Shape_Of(std::string_view bytes) {
    List_Shape shape;
    std::size_t row_number = 0;
    CSV_Records records(bytes);
    for (std::vector<std::string> fields; records.Next(fields);) {
        if (row_number++ == 0 && records.Complete()) shape.columns = Header_Columns(fields);
        if (shape.ending.empty()) shape.ending = records.Ending();
        shape.ends_in_quotes = !records.Complete();
    }
    return shape;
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
    const bool split = context.Options.Netscape_Name_Description_Split && (state.Format_Flags & Flag_Separate_Name);
    bool no_url_column = false;
    Unwritten unwritten;
    Failing_On_Error(state, [&] {
        core::Rewrite_File(path, [&](const std::optional<std::string>& now) -> std::optional<std::string> {
            // A list that vanished is made again, without its header row.
            std::string bytes = now.value_or(std::string());
            const List_Shape shape = Shape_Of(bytes);
            if (shape.ends_in_quotes) throw Invalid_File_Format(path, std::string(Ends_In_Quotes));
            std::string row = entry;
            if (shape.columns) {
                // Without a URL column the bookmark would be filed where no reader looks for it.
                no_url_column = !shape.columns->url;
                if (no_url_column) return std::nullopt;
                unwritten = {};
                if (!shape.columns->own_header) row = Row_Under(*shape.columns, entry, split, unwritten);
            }
            const std::string ending = shape.ending.empty() ? "\r\n" : shape.ending;
            if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += ending;
            bytes += row;
            bytes += ending;
            return bytes;
        });
    });
    if (no_url_column) return Refuse_Entry(context, state, "URL", path, No_URL_Column);
    if (!state.Write_Failed && (unwritten.name || unwritten.description))
        platform::Tell(context.Dialogs, Unwritten_Text(path, unwritten), platform::Icon::Information);
}

bool Duplicate_CSV_URL(Store_Context& context, Bookmark_State& state) {
    const std::string bytes = Read_Store(state.Current_File);
    CSV_Records records(bytes);
    std::vector<std::string> fields;
    std::size_t url_column = 0;
    std::optional<std::size_t> name_column = 1;
    std::size_t row_number = 0;
    while (records.Next(fields)) {
        if (row_number++ == 0 && records.Complete()) {
            if (const auto columns = Header_Columns(fields)) {
                if (!columns->url) return false;  // the write refuses such a list
                url_column = *columns->url;
                name_column = columns->name;
                continue;
            }
        }
        const bool empty_line = fields.size() == 1 && fields[0].empty();
        if (!records.Complete() || empty_line || url_column >= fields.size() ||
            fields[url_column] != state.Bookmark_URL)
            continue;
        const std::string name = name_column && *name_column < fields.size() ? fields[*name_column] : std::string();
        return Declines_Duplicate(context, "Bookmark \n" + state.Bookmark_URL + " " + name +
                                               "\nhas been found in your CSV file.");
    }
    return false;
}

int Create_New_CSV_File(Store_Context&, const std::string& path, const std::string&) {
    return Write_New_File_Lines(path, {"\"URL\",\"Name\",\"Description\""});
}

namespace {

std::string CSV_Entry(const Store_Context&, const Bookmark_State& state) {
    if (state.Format_Flags & Flag_Separate_Name)
        return CSV_Row(state.Bookmark_URL, state.Bookmark_Name, state.Bookmark_Description);
    return CSV_Row(state.Bookmark_URL, state.Bookmark_Description, " ");
}

// Any text is a list; the writer starts an empty one. Refused are only the
// lists every save into would be refused for.
std::string CSV_Format_Problem(std::string_view bytes) {
    const std::string kind = "CSV file";
    if (std::string problem = Text_File_Problem(bytes, kind, Empty_File::Usable); !problem.empty()) return problem;
    const List_Shape shape = Shape_Of(bytes);
    const auto refused = [&kind](std::string_view why) {
        return "is not a " + kind + " Markstow can add to: " + std::string(why);
    };
    if (shape.ends_in_quotes) return refused(Ends_In_Quotes);
    if (shape.columns && !shape.columns->url) return refused(No_URL_Column);
    return {};
}

}  // namespace

const Store_Procedures CSV_Procedures{nullptr, Write_URL_to_CSV, Duplicate_CSV_URL, Create_New_CSV_File,
                                      nullptr, CSV_Entry,        CSV_Format_Problem};

}  // namespace stores
