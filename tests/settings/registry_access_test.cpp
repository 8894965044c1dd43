#include "settings/registry_access.h"

#include <map>

#include <gtest/gtest.h>

#include "core/run_error.h"

namespace {

using platform::Registry_Root;
using platform::Registry_Type;
using platform::Registry_Value;

// Holds values in memory; writes fail on request the way a backend reports it.
class Fake_Registry : public platform::Registry {
public:
    bool Key_Exists(Registry_Root, const std::string& sub_key) const override {
        for (const auto& [k, v] : values) if (k.first == sub_key) return true;
        return false;
    }
    std::optional<Registry_Value> Query(Registry_Root, const std::string& sub_key,
                                        const std::string& name) const override {
        const auto it = values.find({sub_key, name});
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    std::vector<std::string> Sub_Keys(Registry_Root, const std::string&) const override { return {}; }
    void Set_String(Registry_Root, const std::string& sub_key, const std::string& name,
                    const std::string& text) override {
        if (fail_with) throw core::Run_Error(fail_with, "Disk full", "/cfg/registry.reg: No space left on device");
        values[{sub_key, name}] = {Registry_Type::String, text, 0};
    }
    void Set_Number(Registry_Root, const std::string& sub_key, const std::string& name,
                    std::uint32_t number) override {
        if (fail_with) throw core::Run_Error(fail_with, "Disk full", "/cfg/registry.reg: No space left on device");
        values[{sub_key, name}] = {Registry_Type::Number, "", number};
    }
    std::string Expand(const std::string& text) const override {
        return text == "%HOME%\\bm.htm " ? " /home/me\\bm.htm " : "";
    }

    std::map<std::pair<std::string, std::string>, Registry_Value> values;
    int fail_with = 0;
};

const Registry_Root Hkcu = Registry_Root::Current_User;

TEST(Get_Registry_String, ReturnsTextExpandedTextOrTheDefault) {
    Fake_Registry reg;
    reg.values[{"K", "Plain"}] = {Registry_Type::String, " as stored ", 0};
    reg.values[{"K", "Expand"}] = {Registry_Type::Expandable_String, "%HOME%\\bm.htm ", 0};
    reg.values[{"K", "Unexpandable"}] = {Registry_Type::Expandable_String, "%NOPE%", 0};
    reg.values[{"K", "Number"}] = {Registry_Type::Number, "", 7};
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Plain"), " as stored ");
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Expand"), "/home/me\\bm.htm");
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Unexpandable"), "%NOPE%");
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Number", "dflt"), "dflt");
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Missing"), "");
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "Nope", "Plain", "dflt"), "dflt");
}

TEST(Set_Registry, FailureIsError1001WithTheReason) {
    Fake_Registry reg;
    settings::Set_Registry_String(reg, Hkcu, "K", "S", "text");
    settings::Set_Registry_Number(reg, Hkcu, "K", "N", 42);
    EXPECT_EQ(reg.values[(std::pair<std::string, std::string>{"K", "N"})].number, 42u);
    reg.fail_with = core::Err_Disk_Full;
    for (int which = 0; which < 2; ++which) {
        try {
            if (which == 0)
                settings::Set_Registry_String(reg, Hkcu, "K", "S", "other");
            else
                settings::Set_Registry_Number(reg, Hkcu, "K", "N", 1);
            FAIL() << "write reported success";
        } catch (const core::Run_Error& e) {
            EXPECT_EQ(e.Number(), 1001);
            EXPECT_EQ(e.Description(), "Error in saving to the Registry");
            EXPECT_EQ(e.Detail(), "/cfg/registry.reg: No space left on device");
        }
    }
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "S"), "text");
}

}  // namespace
