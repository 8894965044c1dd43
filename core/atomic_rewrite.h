#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_lock.h"
#include "core/files.h"
#include "core/filing.h"

namespace core {

// The temporary files of a file are named after the whole file name, a part
// unique to each save and the extension "MKW" ("bookmark.htm" ->
// "bookmark.htm.k3J9xQ.MKW"), so two saves, or two files sharing a stem,
// never share one. This is the part before the unique one.
std::string Temporary_Prefix_For(const std::string& path);

// Removes the temporary files a killed save of `path` left beside it. Call it
// only under the folder's File_Lock, when no save of the file is running.
void Remove_Left_Overs(const std::string& path);
// Removes the temporary files killed saves left in `folder` for any file whose
// name ends in `name_end` (".url"): for a folder of many small files, where
// a save cut short leaves one behind under a name that may never be saved again.
// Call it only under the folder's File_Lock.
void Remove_Left_Overs_Ending(const std::string& folder, std::string_view name_end);

// What tells a file changed: where it is, its size and its times.
struct File_Stamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0;
    long long modified_ns = 0, changed_ns = 0;
    bool operator==(const File_Stamp& other) const;
    bool operator!=(const File_Stamp& other) const { return !(*this == other); }
};
File_Stamp Stamp_Of(const std::string& path);
// The stamp of a file already open: the version read through `fd`.
File_Stamp Stamp_Of_Open(int fd);

// Replaces a file whole, holding the folder's File_Lock from construction on:
// the new contents go to a temporary file of its own beside it, created
// exclusively with the file's mode, owner and group, which is flushed, synced
// and renamed over the file. Temporary files a killed save of this file left
// behind are removed first. Until Commit succeeds the old file is untouched; a
// rewrite that is not committed removes its temporary file. Commit refuses when
// another program changed the file since construction: read the file after
// constructing the rewrite, and nothing read is stale.
// For a link, the file it names is replaced (made, when it names nothing yet,
// in a folder that must exist), so the link stays a link. A foreign file that
// Write_Problem refuses is refused here, before anything is written, with
// Err_Permission_Denied. An own file is made 0600, its folder as
// Ensure_Own_Folder_Of makes it.
class Atomic_Rewrite {
public:
    explicit Atomic_Rewrite(const std::string& target, File_Kind kind = File_Kind::Foreign);
    ~Atomic_Rewrite();
    Atomic_Rewrite(const Atomic_Rewrite&) = delete;
    Atomic_Rewrite& operator=(const Atomic_Rewrite&) = delete;

    Filing& Output() { return out_; }
    // The file replaced: the one a link names.
    const std::string& Target() const { return target_; }
    void Commit();
    // False, with the temporary file removed and the file untouched, when the
    // file changed since construction.
    bool Commit_If_Unchanged();
    void Discard() noexcept;

private:
    std::string target_;
    File_Lock lock_;
    File_Stamp stamp_;
    std::string temporary_;
    Filing out_;
    bool open_ = false;
};

void Write_File_Atomically(const std::string& path, std::string_view bytes, File_Kind kind = File_Kind::Foreign);

// A read-modify-write under the folder's lock: `edit` gets the file's bytes
// (nothing when it does not exist) and returns the new bytes, or nothing to
// leave the file alone. When another program changes the file meanwhile, the
// edit is done again on what it wrote; a file that keeps changing is refused.
using File_Edit = std::function<std::optional<std::string>(const std::optional<std::string>& bytes)>;
void Rewrite_File(const std::string& path, const File_Edit& edit, File_Kind kind = File_Kind::Foreign);

}  // namespace core
