#include "stores/holding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/file_lock.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "stores/chromium.h"
#include "stores/firefox.h"
#include "stores/formats.h"
#include "stores/netscape.h"

namespace stores {
namespace {

bool Netscape_Runs(const Store_Context& context, const std::string&) { return Netscape_Process_Running(context); }

constexpr Holding_Writer Holding_Writers[] = {
    {formats::Netscape, Netscape_Runs, Write_URL_to_Netscape},
    {formats::Chromium, Chromium_Runs, Write_URL_to_Chromium},
    {formats::Firefox, Firefox_Runs, Write_URL_to_Firefox},
};

constexpr std::string_view Separator = "||";

struct Held_Record {
    std::string format;
    std::string file;
    Folder_Choice folder{""};
    std::string entry;
};

// A folder that is not the first of its name is told by its occurrence after
// the format ("Chromium#1"): a version that cannot tell folders apart sees a
// format it does not know and keeps the record, rather than filing it into the
// first folder of that name.
constexpr char Occurrence_Mark = '#';

// A record without its separators is not ours to place.
bool Parse_Held(std::string_view record, Held_Record& held) {
    held.format = std::string(formats::Netscape);
    if (record.substr(0, Separator.size()) == Separator) {
        const auto end = record.find(Separator, Separator.size());
        if (end == std::string_view::npos) return false;
        held.format = std::string(record.substr(Separator.size(), end - Separator.size()));
        record.remove_prefix(end + Separator.size());
    }
    held.folder.Occurrence = 0;
    if (const auto mark = held.format.find(Occurrence_Mark); mark != std::string::npos) {
        const std::string number = held.format.substr(mark + 1);
        if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
            return false;
        held.folder.Occurrence = std::stoi(number);
        held.format.resize(mark);
    }
    const auto p1 = record.find(Separator);
    if (p1 == std::string_view::npos) return false;
    const auto p2 = record.find(Separator, p1 + Separator.size());
    if (p2 == std::string_view::npos) return false;
    held.file = std::string(record.substr(0, p1));
    held.folder.Name.clear();
    for (const char c : record.substr(p1 + Separator.size(), p2 - p1 - Separator.size()))
        if (c != '|') held.folder.Name += c;
    held.entry = std::string(record.substr(p2 + Separator.size()));
    return true;
}

}  // namespace

const Holding_Writer* Find_Holding_Writer(std::string_view format) {
    for (const auto& writer : Holding_Writers)
        if (writer.format == format) return &writer;
    return nullptr;
}

void Hold_Bookmark(Store_Context& context, std::string_view format, const std::string& entry, const std::string& file,
                   const Folder_Choice& folder) {
    std::string one_line;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (entry.compare(i, 2, "\r\n") == 0) {
            one_line += ' ';
            ++i;
        } else if (entry[i] == '\r' || entry[i] == '\n') {
            one_line += ' ';
        } else {
            one_line += entry[i];
        }
    }
    std::string record = file + "||" + folder.Name + "||" + one_line + "\r\n";
    if (folder.Occurrence > 0)
        record = "||" + std::string(format) + Occurrence_Mark + std::to_string(folder.Occurrence) + "||" + record;
    else if (format != formats::Netscape)
        record = "||" + std::string(format) + "||" + record;
    core::Ensure_Folder_Of(context.Holding_File);
    // The whole file is written anew, so a failure never leaves half a record
    // for the next one to be glued onto.
    core::Rewrite_File(context.Holding_File, [&](const std::optional<std::string>& now) {
        std::string bytes = now.value_or(std::string());
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
        bytes += record;
        return std::optional<std::string>(std::move(bytes));
    });
}

bool Flush_Holding(Store_Context& context, Bookmark_State& state, Flush_Scope scope) {
    if (!core::Stamp_Of(context.Holding_File).exists) return false;  // nothing held
    const core::File_Lock lock(context.Holding_File);
    const auto bytes = core::Read_File_If_Exists(context.Holding_File);
    if (!bytes) return false;  // flushed by another copy meanwhile
    std::vector<std::string> records;
    for (const auto& line : core::Split_Lines(*bytes))
        if (!line.content.empty()) records.emplace_back(line.content);
    std::vector<std::string> kept;
    bool waiting = false;
    for (const auto& record : records) {
        Held_Record held;
        // A record with no folder would be passed over by the writer, not placed.
        if (!Parse_Held(record, held) || held.folder.Name.find_first_not_of('\0') == std::string::npos) {
            kept.push_back(record);
            continue;
        }
        const Holding_Writer* writer = Find_Holding_Writer(held.format);
        if (!writer) {
            // Held by a later version: it stays for that version to place.
            kept.push_back(record);
            continue;
        }
        if (scope == Flush_Scope::Where_Program_Gone && writer->Running(context, held.file)) {
            waiting = true;
            kept.push_back(record);
            continue;
        }
        try {
            writer->Write(context, state, held.entry, held.file, held.folder);
            if (state.Write_Failed) kept.push_back(record);
        } catch (const core::Run_Error& e) {
            // The bookmark file is gone or unreadable: say so and keep the bookmark.
            platform::Tell(context.Dialogs, e.Full_Text(), platform::Icon::Exclamation);
            kept.push_back(record);
        }
    }
    state.Write_Failed = false;
    if (kept.empty()) {
        if (::remove(context.Holding_File.c_str()) != 0) throw core::Error_From_Errno(errno, context.Holding_File);
        return false;
    }
    if (kept.size() == records.size()) return waiting;
    core::Atomic_Rewrite rewrite(context.Holding_File);
    for (const auto& record : kept) rewrite.Output().WriteRecord(record);
    rewrite.Commit();
    return waiting;
}

std::string Holding_Status(const Store_Context& context) {
    std::vector<std::string> held_formats;
    if (const auto bytes = core::Read_File_If_Exists(context.Holding_File)) {
        for (const auto& line : core::Split_Lines(*bytes)) {
            Held_Record held;
            if (line.content.empty() || !Parse_Held(line.content, held)) continue;
            if (std::find(held_formats.begin(), held_formats.end(), held.format) == held_formats.end())
                held_formats.push_back(held.format);
        }
    }
    if (held_formats.empty()) held_formats.push_back(std::string(formats::Netscape));
    std::string names;
    for (std::size_t i = 0; i < held_formats.size(); ++i) {
        if (i > 0) names += i + 1 == held_formats.size() ? " and " : ", ";
        names += held_formats[i];
    }
    return "Holding " + names + " Bookmark(s)";
}

Holding_Tick Holding_File_Tick(Store_Context& context, Bookmark_State& state) {
    return Flush_Holding(context, state, Flush_Scope::Where_Program_Gone) ? Holding_Tick::Still_Holding
                                                                          : Holding_Tick::Flushed;
}

}  // namespace stores
