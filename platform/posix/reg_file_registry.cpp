#include "platform/posix/reg_file_registry.h"

#include <utility>

#include "core/atomic_rewrite.h"
#include "core/files.h"
#include "core/run_error.h"

namespace platform {
namespace {

constexpr std::size_t npos = std::string::npos;

}  // namespace

Reg_File_Registry::Reg_File_Registry(std::string path, Environment environment)
    : path_(std::move(path)),
      environment_(std::move(environment)),
      text_(core::Read_File_If_Exists(path_).value_or(std::string())) {}

Reg_File_Registry::~Reg_File_Registry() = default;

const std::string& Reg_File_Registry::Path() const { return path_; }

const std::vector<core::Reg_Text_Problem>& Reg_File_Registry::Problems() const { return text_.Problems(); }

bool Reg_File_Registry::Key_Exists(Registry_Root root, const std::string& sub_key) const {
    return text_.Key_Exists(root, sub_key);
}

std::optional<Registry_Value> Reg_File_Registry::Query(Registry_Root root, const std::string& sub_key,
                                                       const std::string& value_name) const {
    return text_.Query(root, sub_key, value_name);
}

std::vector<std::string> Reg_File_Registry::Sub_Keys(Registry_Root root, const std::string& sub_key) const {
    return text_.Sub_Keys(root, sub_key);
}

void Reg_File_Registry::Set_String(Registry_Root root, const std::string& sub_key, const std::string& value_name,
                                   const std::string& text) {
    Registry_Value value;
    value.type = Registry_Type::String;
    value.text = text;
    Set(root, sub_key, value_name, value);
}

void Reg_File_Registry::Set_Number(Registry_Root root, const std::string& sub_key, const std::string& value_name,
                                   std::uint32_t number) {
    Registry_Value value;
    value.type = Registry_Type::Number;
    value.number = number;
    Set(root, sub_key, value_name, value);
}

void Reg_File_Registry::Set(Registry_Root root, const std::string& sub_key, const std::string& value_name,
                            const Registry_Value& value) {
    const auto refuse = [&](const std::string& why) {
        throw core::Run_Error::Numbered(core::Err_Registry_Write, path_ + ": " + why);
    };
    // The system's failure, named after the registry file when it names another
    // (the temporary file, the folder).
    const auto refuse_after = [&](const core::Run_Error& e) {
        if (e.Detail().rfind(path_ + ": ", 0) == 0)
            throw core::Run_Error::Numbered(core::Err_Registry_Write, e.Detail());
        refuse(e.Detail());
    };
    // Refused before the lock, so a value that can never be stored touches nothing.
    if (const auto why = core::Reg_Text::Unstorable(sub_key, value_name, value.text)) refuse(*why);

    // Held from the read to the write, so another copy's change in between is not lost.
    std::optional<core::File_Lock> lock;
    if (!grouping_) {
        try {
            Lock_And_Reload(lock);
        } catch (const core::Run_Error& e) {
            refuse_after(e);
        }
    }
    core::Reg_Text::Edit edit = text_.With_Value(root, sub_key, value_name, value);
    if (!edit.refused.empty()) refuse(edit.refused);
    if (!grouping_) {
        try {
            core::Write_File_Atomically(path_, edit.bytes, core::File_Kind::Own);
        } catch (const core::Run_Error& e) {
            refuse_after(e);
        }
    }
    // Reading back what was (or will be) written keeps this object exactly what the file says.
    text_ = core::Reg_Text(std::move(edit.bytes));
}

// Another copy of the program may have written the file since we read it:
// start from what is there now, so its change is not lost.
void Reg_File_Registry::Reload_If_Changed() {
    std::string now = core::Read_File_If_Exists(path_).value_or(std::string());
    if (now != text_.Bytes()) text_ = core::Reg_Text(std::move(now));
}

void Reg_File_Registry::Lock_And_Reload(std::optional<core::File_Lock>& lock) {
    core::Lock_And_Read(lock, path_, [this] { Reload_If_Changed(); });
}

void Reg_File_Registry::Begin_Changes() {
    try {
        Lock_And_Reload(group_lock_);
    } catch (const core::Run_Error& e) {
        throw core::Run_Error::Numbered(core::Err_Registry_Write, e.Detail());
    }
    group_start_ = text_.Bytes();
    grouping_ = true;
}

void Reg_File_Registry::Commit_Changes() {
    grouping_ = false;
    struct Release {
        std::optional<core::File_Lock>& lock;
        ~Release() { lock.reset(); }
    } release{group_lock_};
    if (text_.Bytes() == group_start_) return;
    try {
        core::Write_File_Atomically(path_, text_.Bytes(), core::File_Kind::Own);
    } catch (const core::Run_Error& e) {
        text_ = core::Reg_Text(std::move(group_start_));
        throw core::Run_Error::Numbered(core::Err_Registry_Write, e.Detail());
    }
}

void Reg_File_Registry::Discard_Changes() noexcept {
    if (!grouping_) return;
    grouping_ = false;
    group_lock_.reset();
    try {
        text_ = core::Reg_Text(std::move(group_start_));
    } catch (...) {
        // Reading bytes that were read before cannot fail in practice.
    }
}

// "%NAME%" as Windows expands it, "$NAME" and "${NAME}" as a shell does. A
// reference to a variable that is not set stays as written and scanning goes on
// after it; "%%" names no variable, so it stays "%%", which is what Windows does.
std::string Reg_File_Registry::Expand(const std::string& text) const {
    std::string out;
    const auto is_name_char = [](char c, bool first) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (!first && c >= '0' && c <= '9');
    };
    const auto put = [&](std::size_t from, std::size_t to, const std::string& name) {
        const auto value = name.empty() || !environment_ ? std::nullopt : environment_(name);
        if (value)
            out += *value;
        else
            out.append(text, from, to - from);
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '%') {
            const std::size_t close = text.find('%', i + 1);
            if (close != npos) {
                put(i, close + 1, text.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
        } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '{') {
            const std::size_t close = text.find('}', i + 2);
            if (close != npos) {
                put(i, close + 1, text.substr(i + 2, close - i - 2));
                i = close + 1;
                continue;
            }
        } else if (c == '$' && i + 1 < text.size() && is_name_char(text[i + 1], true)) {
            std::size_t end = i + 2;
            while (end < text.size() && is_name_char(text[end], false)) ++end;
            put(i, end, text.substr(i + 1, end - i - 1));
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace platform
