#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Registry_Root { Classes_Root, Current_User, Local_Machine, Users, Current_Config };

enum class Registry_Type { String, Expandable_String, Number, Other };

struct Registry_Value {
    Registry_Type type = Registry_Type::String;
    std::string text;          // String and Expandable_String, unexpanded
    std::uint32_t number = 0;  // Number
};

// Other programs' registry keys. Key paths use "\" between parts; key and value
// names match ignoring case; the empty value name is the key's default value.
// Writers throw core::Run_Error when the change cannot be stored.
class Registry {
public:
    virtual ~Registry() = default;
    virtual bool Key_Exists(Registry_Root root, const std::string& sub_key) const = 0;
    virtual std::optional<Registry_Value> Query(Registry_Root root, const std::string& sub_key,
                                                const std::string& value_name) const = 0;
    // The names of the direct sub-keys, in the order stored.
    virtual std::vector<std::string> Sub_Keys(Registry_Root root, const std::string& sub_key) const = 0;
    virtual void Set_String(Registry_Root root, const std::string& sub_key, const std::string& value_name,
                            const std::string& text) = 0;
    virtual void Set_Number(Registry_Root root, const std::string& sub_key, const std::string& value_name,
                            std::uint32_t number) = 0;
    // Changes made between Begin_Changes and Commit_Changes reach the store
    // together or not at all; Discard_Changes drops them. A store whose every
    // write stands alone needs nothing here.
    virtual void Begin_Changes() {}
    virtual void Commit_Changes() {}
    virtual void Discard_Changes() noexcept {}
    // Expands environment references ("%VAR%", "$VAR", "${VAR}") as an expandable
    // string is expanded; unknown references stay as written.
    virtual std::string Expand(const std::string& text) const = 0;
};

// Groups a procedure's registry writes: committed together, or dropped when
// the procedure leaves without Commit (by a refusal or an exception).
class Registry_Changes {
public:
    explicit Registry_Changes(Registry& registry) : registry_(registry) { registry_.Begin_Changes(); }
    ~Registry_Changes() {
        if (!committed_) registry_.Discard_Changes();
    }
    Registry_Changes(const Registry_Changes&) = delete;
    Registry_Changes& operator=(const Registry_Changes&) = delete;
    void Commit() {
        committed_ = true;  // a failed commit has already put everything back
        registry_.Commit_Changes();
    }

private:
    Registry& registry_;
    bool committed_ = false;
};

}  // namespace platform
