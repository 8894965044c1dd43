#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/file_lock.h"
#include "core/reg_text.h"
#include "platform/posix/environment.h"
#include "platform/registry.h"

namespace platform {

// Other programs' registry keys kept in a registry export file (the text regedit
// writes and imports), so the user can carry them to and from a Windows or Wine
// registry. The file is read whole on construction (a missing file is an empty
// registry) and rewritten atomically by every Set; core::Reg_Text says what the
// text holds and what a Set makes of it, and a file with problems is never written.
// The file is one of Markstow's own (core::File_Kind::Own): 0600, in a 0700 folder.
class Reg_File_Registry : public Registry {
public:
    // Throws core::Run_Error naming the path when the file exists but cannot be read.
    explicit Reg_File_Registry(std::string path, Environment environment = System_Environment());
    ~Reg_File_Registry() override;
    Reg_File_Registry(const Reg_File_Registry&) = delete;
    Reg_File_Registry& operator=(const Reg_File_Registry&) = delete;

    bool Key_Exists(Registry_Root root, const std::string& sub_key) const override;
    std::optional<Registry_Value> Query(Registry_Root root, const std::string& sub_key,
                                        const std::string& value_name) const override;
    std::vector<std::string> Sub_Keys(Registry_Root root, const std::string& sub_key) const override;
    // Both throw core::Run_Error Err_Registry_Write when the file had problems or
    // cannot be written; the file and this object then stay as they were.
    void Set_String(Registry_Root root, const std::string& sub_key, const std::string& value_name,
                    const std::string& text) override;
    void Set_Number(Registry_Root root, const std::string& sub_key, const std::string& value_name,
                    std::uint32_t number) override;
    // Between these the changes stay in memory and the file is written once.
    void Begin_Changes() override;
    void Commit_Changes() override;
    void Discard_Changes() noexcept override;
    std::string Expand(const std::string& text) const override;

    const std::string& Path() const;
    // What was wrong with the file as last read, in line order.
    const std::vector<core::Reg_Text_Problem>& Problems() const;

private:
    void Lock_And_Reload(std::optional<core::File_Lock>& lock);
    void Reload_If_Changed();
    void Set(Registry_Root root, const std::string& sub_key, const std::string& value_name,
             const Registry_Value& value);

    std::string path_;
    Environment environment_;
    core::Reg_Text text_;
    bool grouping_ = false;
    std::string group_start_;                    // the file as it was when the group began
    std::optional<core::File_Lock> group_lock_;  // no other copy writes while a group is open
};

}  // namespace platform
