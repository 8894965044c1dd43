#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace test_support {

// Runs markstow-cli with a home, settings and data folder of its own.
class Cli_Test : public ::testing::Test {
protected:
    Program_Result Run(const std::vector<std::string>& args, const std::string& input = {}) {
        return Run_In({}, args, input);
    }
    // Runs it from the folder `working_dir`.
    Program_Result Run_In(const std::string& working_dir, const std::vector<std::string>& args,
                          const std::string& input = {}) {
        return Run_Program(
            MARKSTOW_CLI, args,
            {{"HOME", home.Path()}, {"XDG_CONFIG_HOME", home.File("config")}, {"XDG_DATA_HOME", home.File("data")}},
            input, working_dir);
    }
    // Runs a command that must succeed.
    void Ok(const std::vector<std::string>& args) {
        const auto result = Run(args);
        ASSERT_EQ(result.status, 0) << result.err;
    }
    std::string Settings_File() const { return home.File("config/Markstow/Markstow.ini"); }

    Temp_Dir home;
};

}  // namespace test_support
