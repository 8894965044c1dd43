#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dialogs.h"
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

    // A new folder for a file that is not there is refused with a message that
    // names the file and tells which is missing: the file itself (help 3150) or
    // the folder it should be in (3160). `file_kind` starts the message.
    template <class Add_Folder>
    void Expect_New_Folder_Refused_Without_File(const std::string& file_kind, const std::string& missing_file,
                                                const std::string& missing_folder, const std::string& section,
                                                Add_Folder&& add_folder) {
        struct Case {
            std::string path;
            std::string text;
            int help;
        };
        for (const auto& c : {Case{missing_file, file_kind + " cannot be opened\n" + missing_file, 3150},
                              Case{missing_folder, file_kind + " cannot be found\n" + missing_folder, 3160}}) {
            SCOPED_TRACE(c.path);
            services.dialogs.shown.clear();
            Select(c.path, section);
            add_folder();
            EXPECT_TRUE(state.Write_Failed);
            ASSERT_EQ(services.dialogs.shown.size(), 1u);
            EXPECT_EQ(services.dialogs.shown[0].text, c.text);
            EXPECT_EQ(services.dialogs.shown[0].icon, platform::Icon::Critical);
            EXPECT_EQ(services.dialogs.shown[0].help_context, c.help);
        }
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
