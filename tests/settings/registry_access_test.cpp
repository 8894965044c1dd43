/*
 * Checks the registry helpers against an in-memory Fake_Registry whose values, expansion function
 * and write failure are set per test. Get_Registry_String is tried on each value type and on
 * missing names and keys. The setters are tried once while writes succeed and once while they
 * fail, where the core::Run_Error raised must carry number 1001, a fixed description and the
 * underlying reason.
 */
#include "settings/registry_access.h"

#include <map>

#include <gtest/gtest.h>

#include "core/run_error.h"
#include "tests/support/fake_registry.h"

namespace {

using platform::Registry_Root;
using platform::Registry_Type;
using platform::Registry_Value;

using Fake_Registry = test_support::Fake_Registry;

const Registry_Root Hkcu = Registry_Root::Current_User;

TEST(Get_Registry_String, ReturnsTextExpandedTextOrTheDefault) {
    Fake_Registry reg;
    // Expansion knows a single text; an empty result is what the fake returns for any text it
    // cannot expand.
    reg.expand = [](const std::string& text) -> std::string {
        return text == "%HOME%\\bm.htm " ? " /home/me\\bm.htm " : "";
    };
    reg.values[{"K", "Plain"}] = {Registry_Type::String, " as stored ", 0};
    reg.values[{"K", "Expand"}] = {Registry_Type::Expandable_String, "%HOME%\\bm.htm ", 0};
    reg.values[{"K", "Unexpandable"}] = {Registry_Type::Expandable_String, "%NOPE%", 0};
    reg.values[{"K", "Number"}] = {Registry_Type::Number, "", 7};
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Plain"), " as stored ");
    // An expanded value comes back trimmed of its spaces, while a plain string comes back exactly
    // as stored.
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Expand"), "/home/me\\bm.htm");
    // A failed expansion falls back to the stored text itself, not to the default.
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Unexpandable"), "%NOPE%");
    // A number value is not a string, so the given default is returned instead.
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Number", "dflt"), "dflt");
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "Missing"), "");
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "Nope", "Plain", "dflt"), "dflt");
}

TEST(Set_Registry, FailureIsError1001WithTheReason) {
    Fake_Registry reg;
    settings::Set_Registry_String(reg, Hkcu, "K", "S", "text");
    settings::Set_Registry_Number(reg, Hkcu, "K", "N", 42);
    // The query uses lowercase key and name yet finds the value written under mixed case.
    EXPECT_EQ(reg.Query(Hkcu, "k", "n")->number, 42u);
    reg.fail_writes = true;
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
            EXPECT_EQ(e.Detail(), "registry.reg: No space left on device");
        }
    }
    // The failed writes left the value written earlier in place.
    EXPECT_EQ(settings::Get_Registry_String(reg, Hkcu, "K", "S"), "text");
}

}  // namespace
