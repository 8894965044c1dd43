#include "settings/settings_store.h"

#include <cerrno>

#include "core/atomic_rewrite.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"

namespace settings {

Settings_Store::Settings_Store(std::string path) : path_(std::move(path)) { Reload(); }

void Settings_Store::Reload() {
    // The stamp and the bytes come from one open file, which is kept open:
    // the next batch asks whether the path still names that very version.
    core::Kept_Open file(core::Open_Regular_File(path_));
    if (file.Fd() < 0) {
        if (errno != ENOENT) throw core::Error_From_Errno(errno, path_);
        on_disk_stamp_ = {};
        on_disk_.clear();
    } else {
        on_disk_stamp_ = core::Stamp_Of_Open(file.Fd());
        on_disk_ = core::Read_Rest(file.Fd(), path_);
    }
    on_disk_file_ = std::move(file);
    text_ = core::Ini_Text::Parse(on_disk_, "\n");
}

void Settings_Store::Reload_If_Changed() {
    if (core::Stamp_Of(path_) == on_disk_stamp_ && on_disk_stamp_.exists) {
        text_ = core::Ini_Text::Parse(on_disk_, "\n");  // what was changed and not written is dropped
        return;
    }
    Reload();
}

std::string Settings_Store::Get(std::string_view section, std::string_view key, std::string_view default_value) const {
    return text_.Get(section, key).value_or(std::string(default_value));
}

std::string Settings_Store::Get(const Setting_Key& key) const { return Get(key.section, key.key, key.default_value); }

bool Settings_Store::Get_Bool(const Setting_Key& key) const { return Reads_As_On(Get(key)); }

long long Settings_Store::Get_Number(const Setting_Key& key, long long minimum, long long maximum) const {
    long long number = 0;
    if (core::Parse_Whole_Number(Get(key), number) && number >= minimum && number <= maximum) return number;
    core::Parse_Whole_Number(key.default_value, number);
    return number;
}

void Settings_Store::Set(std::string_view section, std::string_view key, std::string_view value) {
    Batch batch(*this);
    Change(text_.Set(section, key, value));
    batch.Commit();
}

void Settings_Store::Set(const Setting_Key& key, std::string_view value) { Set(key.section, key.key, value); }

void Settings_Store::Set_Bool(const Setting_Key& key, bool on) { Set(key, on ? "True" : "False"); }

void Settings_Store::Delete_Key(std::string_view section, std::string_view key) {
    Batch batch(*this);
    Change(text_.Remove_Key(section, key));
    batch.Commit();
}

void Settings_Store::Delete_Section(std::string_view section) {
    Batch batch(*this);
    Change(text_.Remove_Section(section));
    batch.Commit();
}

core::Ini_Text::Entries Settings_Store::Section(std::string_view section) const { return text_.Section(section); }

std::vector<std::string> Settings_Store::Section_Names() const { return text_.Section_Names(); }

void Settings_Store::Drop_Uncommitted() noexcept {
    if (!dirty_) return;
    dirty_ = false;
    try {
        Reload_If_Changed();  // what was not committed is not kept
    } catch (...) {
        // The file could not be read again: the store keeps what it had.
    }
}

void Settings_Store::Change(bool changed) {
    if (changed) dirty_ = true;
}

void Settings_Store::Begin() {
    core::Lock_And_Read(lock_, path_, [this] { Reload_If_Changed(); });
}

void Settings_Store::Save() {
    dirty_ = false;
    if (!text_.Unwritable_Reason().empty())
        throw core::Run_Error::Numbered(core::Err_Path_File_Access, path_ + ": " + text_.Unwritable_Reason());
    std::string bytes = text_.Bytes();
    // Changes that end where they began (a list rewritten as it was) cost no write.
    if (bytes == on_disk_) return;
    core::Write_File_Atomically(path_, bytes, core::File_Kind::Own);
    on_disk_ = std::move(bytes);
    // Under the lock no other writer came between: what the path names now is what was written.
    on_disk_file_ = core::Kept_Open(core::Open_Regular_File(path_));
    on_disk_stamp_ = on_disk_file_.Fd() >= 0 ? core::Stamp_Of_Open(on_disk_file_.Fd()) : core::File_Stamp{};
}

void Settings_Store::Update(const std::function<void()>& edit) {
    if (batch_depth_ > 0) {
        // Inside a batch the lock is held already.
        edit();
        return;
    }
    Reload_If_Changed();  // files are replaced whole: what is read is a whole file
    trying_ = true;
    dirty_ = false;
    try {
        edit();
    } catch (...) {
        trying_ = false;
        dirty_ = false;
        Reload_If_Changed();
        throw;
    }
    trying_ = false;
    const bool changes = dirty_;
    dirty_ = false;
    if (!changes) return;
    Batch batch(*this);
    edit();
    batch.Commit();
}

Settings_Store::Batch::Batch(Settings_Store& store) : store_(store) {
    if (store_.batch_depth_ == 0 && !store_.trying_) store_.Begin();
    ++store_.batch_depth_;
    if (store_.action_depth_ > 0 && !store_.action_holds_ && !store_.trying_) {
        store_.action_holds_ = true;  // the action's own level: the lock stays to its end
        ++store_.batch_depth_;
    }
}

Settings_Store::Batch::~Batch() {
    if (ended_) return;
    if (store_.batch_depth_ == 1 && !store_.trying_) store_.Drop_Uncommitted();
    End();
}

void Settings_Store::Batch::Commit() {
    if (ended_) return;
    if (store_.batch_depth_ > 1 || !store_.dirty_ || store_.trying_) {
        End();
        return;
    }
    struct Finish {
        Batch& batch;
        ~Finish() { batch.End(); }
    } finish{*this};
    store_.Save();
}

void Settings_Store::Batch::End() noexcept {
    ended_ = true;
    if (--store_.batch_depth_ == 0) store_.lock_.reset();
}

Settings_Store::Action::Action(Settings_Store& store) : store_(store) { ++store_.action_depth_; }

Settings_Store::Action::~Action() {
    if (ended_) return;
    if (store_.action_holds_ && store_.batch_depth_ == 1) store_.Drop_Uncommitted();
    End();
}

void Settings_Store::Action::Commit() {
    if (ended_) return;
    struct Finish {
        Action& action;
        ~Finish() { action.End(); }
    } finish{*this};
    // Only the outermost action writes; the batches inside it have ended.
    if (store_.action_depth_ == 1 && store_.action_holds_ && store_.batch_depth_ == 1 && store_.dirty_) store_.Save();
}

void Settings_Store::Action::End() noexcept {
    ended_ = true;
    if (--store_.action_depth_ > 0 || !store_.action_holds_) return;
    store_.action_holds_ = false;
    if (--store_.batch_depth_ == 0) store_.lock_.reset();
}

}  // namespace settings
