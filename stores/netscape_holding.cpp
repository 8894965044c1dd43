#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/file_lock.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "stores/netscape.h"

namespace stores {
namespace {

struct Held_Record {
    std::string file;
    std::string folder;
    std::string entry;
};

// file "||" folder "||" entry; a record without both separators is not ours to place.
bool Parse_Held(const std::string& record, Held_Record& held) {
    const auto p1 = record.find("||");
    if (p1 == std::string::npos) return false;
    const auto p2 = record.find("||", p1 + 2);
    if (p2 == std::string::npos) return false;
    held.file = record.substr(0, p1);
    held.folder.clear();
    for (const char c : record.substr(p1 + 2, p2 - p1 - 2))
        if (c != '|') held.folder += c;
    held.entry = record.substr(p2 + 2);
    return true;
}

}  // namespace

void Write_URL_to_Netscape_Holding(Store_Context& context, const std::string& entry, const std::string& file,
                                   const std::string& folder) {
    std::string one_line;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (entry.compare(i, 2, "\r\n") == 0) {
            one_line += ' ';
            ++i;
        } else {
            one_line += entry[i];
        }
    }
    core::Ensure_Folder_Of(context.Holding_File);
    // The whole file is written anew, so a failure never leaves half a record
    // for the next one to be glued onto.
    core::Rewrite_File(context.Holding_File, [&](const std::optional<std::string>& now) {
        std::string bytes = now.value_or(std::string());
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
        bytes += file + "||" + folder + "||" + one_line + "\r\n";
        return std::optional<std::string>(std::move(bytes));
    });
}

void Flush_Netscape_Holding(Store_Context& context, Bookmark_State& state) {
    if (!core::Stamp_Of(context.Holding_File).exists) return;  // nothing held
    // Held from the read to the rewrite, so a bookmark held meanwhile is not lost.
    const core::File_Lock lock(context.Holding_File);
    const auto bytes = core::Read_File_If_Exists(context.Holding_File);
    if (!bytes) return;  // flushed by another copy meanwhile
    std::vector<std::string> records;
    for (const auto& line : core::Split_Lines(*bytes))
        if (!line.content.empty()) records.emplace_back(line.content);
    std::vector<std::string> kept;
    for (const auto& record : records) {
        Held_Record held;
        // A record with no folder would be passed over by the writer, not placed.
        if (!Parse_Held(record, held) || held.folder.find_first_not_of('\0') == std::string::npos) {
            kept.push_back(record);
            continue;
        }
        try {
            Write_URL_to_Netscape(context, state, held.entry, held.file, held.folder);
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
        return;
    }
    if (kept.size() == records.size()) return;
    core::Atomic_Rewrite rewrite(context.Holding_File);
    for (const auto& record : kept) rewrite.Output().WriteRecord(record);
    rewrite.Commit();
}

Holding_Tick Netscape_Holding_Tick(Store_Context& context, Bookmark_State& state) {
    if (Netscape_Process_Running(context)) return Holding_Tick::Still_Holding;
    Flush_Netscape_Holding(context, state);
    return Holding_Tick::Flushed;
}

}  // namespace stores
