#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "stores/bookmark_state.h"
#include "stores/store_context.h"
#include "tests/support/store_services.h"

namespace test_support {

// One text store under test: a file in the test's own folder, the shared
// bookmark state pointing at it, and scripted services.
class Text_Store_Test : public ::testing::Test {
protected:
    // The lines, each ended by `ending`.
    static std::string Lines(std::initializer_list<std::string> lines, const std::string& ending = "\r\n") {
        std::string text;
        for (const auto& line : lines) text += line + ending;
        return text;
    }

    // Writes the file and makes it the current one, with its folder.
    std::string Use(const std::string& name, const std::string& bytes, const std::string& section = "") {
        const std::string path = services.dir.File(name);
        Write_Bytes(path, bytes);
        Select(path, section);
        return path;
    }

    void Select(const std::string& path, const std::string& section) {
        state.Current_File = path;
        state.Current_Section = section;
    }

    std::string Contents() const { return Read_Bytes(state.Current_File); }

    // Nothing but the store itself is left in the test's folder.
    bool Only_The_Store_Left() const {
        for (const auto& entry : std::filesystem::directory_iterator(services.dir.Path()))
            if (entry.path().string() != state.Current_File) return false;
        return true;
    }

    std::vector<std::string> Folder_Texts(const stores::Folder_List& folders) const {
        std::vector<std::string> texts;
        for (const auto& folder : folders) texts.push_back(folder.Text);
        return texts;
    }

    Store_Services services;
    stores::Store_Context context = services.Context();
    stores::Bookmark_State state;
};

}  // namespace test_support
