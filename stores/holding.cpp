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
#include "stores/formats.h"

namespace stores {
namespace {

constexpr std::string_view Separator = "||";
// Put before a record while its write runs. A version that does not know the
// mark reads a format it does not know, and keeps the record.
constexpr std::string_view Writing_Mark = "||Writing||";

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

// The program of a format whose bookmarks wait for it, or nullptr.
const Running_Program* Program_Of(std::string_view format) {
    const Format_Row* row = Find_Format(format);
    return row ? row->program : nullptr;
}

}  // namespace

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
    // The whole file is written anew, so a failure never leaves half a record
    // for the next one to be glued onto.
    core::Rewrite_File(
        context.Holding_File,
        [&](const std::optional<std::string>& now) {
            std::string bytes = now.value_or(std::string());
            if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
            bytes += record;
            return std::optional<std::string>(std::move(bytes));
        },
        core::File_Kind::Own);
}

namespace {

// Keeps the messages of a flush until its lock is released.
class Told_Later : public platform::Dialogs {
public:
    platform::Answer Show(const platform::Message& message) override {
        messages_.push_back(message);
        return platform::Answer::Ok;
    }
    void Tell_Now(platform::Dialogs& dialogs) const {
        for (const auto& message : messages_) dialogs.Show(message);
    }

private:
    std::vector<platform::Message> messages_;
};

// Writes the records still held: those kept, then the record being written
// (marked) if any, then those not reached yet.
void Save_Progress(const std::string& path, const std::vector<std::string>& kept, const std::string* writing,
                   const std::vector<std::string>& records, std::size_t next) {
    if (kept.empty() && !writing && next == records.size()) {
        if (::remove(path.c_str()) != 0 && errno != ENOENT) throw core::Error_From_Errno(errno, path);
        return;
    }
    core::Atomic_Rewrite rewrite(path, core::File_Kind::Own);
    for (const auto& record : kept) rewrite.Output().WriteRecord(record);
    if (writing) rewrite.Output().WriteRecord(std::string(Writing_Mark) + *writing);
    for (std::size_t i = next; i < records.size(); ++i) rewrite.Output().WriteRecord(records[i]);
    rewrite.Commit();
}

}  // namespace

bool Flush_Holding(Store_Context& context, Bookmark_State& state, Flush_Scope scope) {
    if (!core::Stamp_Of(context.Holding_File).exists) return false;  // nothing held
    Told_Later told;
    bool waiting = false;
    {
        const core::File_Lock lock(context.Holding_File);
        const auto bytes = core::Read_File_If_Exists(context.Holding_File);
        if (!bytes) return false;  // flushed by another copy meanwhile
        std::vector<std::string> records;
        for (const auto& line : core::Split_Lines(*bytes))
            if (!line.content.empty()) records.emplace_back(line.content);
        Store_Context quiet = With_Dialogs(context, told);
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < records.size(); ++i) {
            std::string record = records[i];
            const bool interrupted = std::string_view(record).substr(0, Writing_Mark.size()) == Writing_Mark;
            if (interrupted) record.erase(0, Writing_Mark.size());
            Held_Record held;
            // A record with no folder would be passed over by the writer, not placed.
            if (!Parse_Held(record, held) || held.folder.Name.find_first_not_of('\0') == std::string::npos) {
                kept.push_back(records[i]);
                continue;
            }
            const Running_Program* writer = Program_Of(held.format);
            if (!writer) {
                // Held by a later version: it stays for that version to place.
                kept.push_back(records[i]);
                continue;
            }
            if (scope == Flush_Scope::Where_Program_Gone && writer->Running_On(context, held.file)) {
                waiting = true;
                kept.push_back(records[i]);  // marked still, if a write of it was cut short
                continue;
            }
            if (interrupted && writer->Holds) {
                bool written = false;
                try {
                    written = writer->Holds(context, held.entry, held.file);
                } catch (const core::Run_Error&) {
                    // Unreadable now: the write below says why and keeps the record.
                }
                if (written) {
                    Save_Progress(context.Holding_File, kept, nullptr, records, i + 1);
                    continue;
                }
            }
            Save_Progress(context.Holding_File, kept, &record, records, i + 1);
            try {
                writer->Write_Held(quiet, state, held.entry, held.file, held.folder);
                if (state.Write_Failed) kept.push_back(record);
            } catch (const core::Run_Error& e) {
                // The bookmark file is gone or unreadable: say so and keep the bookmark.
                platform::Tell(told, e.Full_Text(), platform::Icon::Exclamation);
                kept.push_back(record);
            }
            Save_Progress(context.Holding_File, kept, nullptr, records, i + 1);
        }
        state.Write_Failed = false;
    }
    told.Tell_Now(context.Dialogs);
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
