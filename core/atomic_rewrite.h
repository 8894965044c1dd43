#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/filing.h"

namespace core {

// The temporary file beside `path`: its name with the extension replaced by
// "MKW" ("bookmark.htm" -> "bookmark.MKW"; no extension -> name + ".MKW").
std::string Temporary_Name_For(const std::string& path);

// Replaces a file whole: the new contents go to the temporary file, which is
// flushed, synced, given the old file's permissions and renamed over it. Until
// Commit succeeds the old file is untouched; a rewrite that is not committed
// removes its temporary file.
class Atomic_Rewrite {
public:
    explicit Atomic_Rewrite(const std::string& target);
    ~Atomic_Rewrite();
    Atomic_Rewrite(const Atomic_Rewrite&) = delete;
    Atomic_Rewrite& operator=(const Atomic_Rewrite&) = delete;

    Filing& Output() { return out_; }
    const std::string& Target() const { return target_; }
    void Commit();
    void Discard() noexcept;

private:
    std::string target_;
    std::string temporary_;
    Filing out_;
    bool open_ = false;
};

// The whole file, or nothing when it does not exist; other failures throw.
std::optional<std::string> Read_File_If_Exists(const std::string& path);
void Write_File_Atomically(const std::string& path, std::string_view bytes);
// Creates the folder and its missing parents.
void Ensure_Directory(const std::string& path);

}  // namespace core
