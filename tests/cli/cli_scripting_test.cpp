// What a script relies on: which questions --yes answers, the JSON documents,
// the message lines and each command's help.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace {

using nlohmann::json;
using test_support::Program_Result;
using test_support::Read_Bytes;

// Plain substring search, used for messages and help texts.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A help's text with its lines joined, for phrases a line may break.
std::string Joined(std::string text) {
    // Help texts are wrapped to fit the screen, so newlines become spaces before phrases are
    // looked for.
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// Splits on \n; a final newline does not add an empty line.
std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Cli_Scripting : public test_support::Cli_Test {
protected:
    // SetUp runs after the members are set up, so file already holds its path when new makes it.
    void SetUp() override { Ok({"new", file, "--format", "Netscape"}); }
    const std::string file = home.File("b.htm");
};

// A URL of an unknown scheme is filed on --yes, but the scheme joins the known
// ones (and passes every later check) only on --add-scheme.
TEST_F(Cli_Scripting, OnlyAddSchemeAddsASchemeToTheSettings) {
    // answer_line is an empty string when the scheme's question is never asked.
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        int status;
        bool filed;
        bool scheme_added;
        const char* answer_line;  // the line after the scheme's question; "" when it is not asked
    };
    const std::vector<Case> cases{
        {"yes", {"--yes"}, 0, true, false, "answered no: --yes leaves the settings alone; --add-scheme answers yes"},
        {"yes and add-scheme", {"--yes", "--add-scheme"}, 0, true, true, "answered yes (--add-scheme)"},
        {"add-scheme alone", {"--add-scheme"}, 1, false, false, ""},
        {"no answers", {}, 1, false, false, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scheme, htp0 to htp3, so a scheme added in one case does not stop
        // the question in the next.
        const std::string scheme = "htp" + std::to_string(n++);
        const std::string url = scheme + "://typo.example/";
        std::vector<std::string> args{"add", file, "--format", "Netscape", "--url", url};
        args.insert(args.end(), c.answers.begin(), c.answers.end());
        const Program_Result result = Run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(Contains(Read_Bytes(file), url), c.filed);
        // The leading \n makes the match a whole key=value line in the settings.
        EXPECT_EQ(Contains(Read_Bytes(Settings_File()), "\n" + scheme + "=" + scheme), c.scheme_added);
        // The question's text appears only in the cases where an answer line is expected.
        EXPECT_EQ(Contains(result.err, "to the list of WWW resources"), *c.answer_line != '\0') << result.err;
        if (*c.answer_line) {
            EXPECT_TRUE(Contains(result.err, std::string("markstow-cli: ") + c.answer_line));
        }
    }
    // The scheme added is known from then on: no question is asked for it.
    const Program_Result later = Run({"add", file, "--format", "Netscape", "--url", "htp1://other.example/"});
    // htp1 was added by the second case ("yes and add-scheme"), so no question is asked and stderr
    // stays empty.
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(later.err, "");

    // --no with --add-scheme asks for two opposite answers and is a usage error, status 2.
    EXPECT_EQ(Run({"add", file, "--format", "Netscape", "--url", "x://y", "--no", "--add-scheme"}).status, 2);
    EXPECT_TRUE(Contains(Run({"add", "--help"}).out, "--add-scheme"));
}

TEST_F(Cli_Scripting, JsonDocumentsHoldWhatTheTabsHold) {
    Ok({"register", file, "--format", "Netscape"});
    // No --format is given; the format comes from the file's registration just above.
    Ok({"add-folder", file, "--name", "News"});
    Ok({"add-folder", file, "--name", "Local", "--folder", "News"});

    const Program_Result files = Run({"files", "--json"});
    ASSERT_EQ(files.status, 0) << files.err;
    // The parsed documents are compared, so key order and spacing do not matter.
    EXPECT_EQ(
        json::parse(files.out),
        json::parse(R"([{"index":0,"format":"Netscape","folder":"Top Level of Listing","file":")" + file + R"("}])"));

    const Program_Result folders = Run({"folders", file, "--json"});
    ASSERT_EQ(folders.status, 0) << folders.err;
    const json listed = json::parse(folders.out);
    // Three rows: the top level, News, and News/Local at level 1.
    ASSERT_EQ(listed.size(), 3u) << folders.out;
    EXPECT_EQ(listed[2], json::parse(R"({"level":1,"name":"Local","path":"News/Local"})"));
    // The same rows as the tabs give, in the same order.
    const std::vector<std::string> rows = Lines_Of(Run({"folders", file}).out);
    ASSERT_EQ(rows.size(), listed.size());
    // Each tab row is rebuilt from the JSON fields, so both outputs must hold the same data in the
    // same order.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], std::to_string(listed[i]["level"].get<int>()) + '\t' + listed[i]["name"].get<std::string>() +
                               '\t' + listed[i]["path"].get<std::string>());

    const Program_Result decoded = Run({"decode", "--json", "--zivezadivevu"}, "Visit www.example.com \"today\"");
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(json::parse(decoded.out),
              json::parse(R"({"url":"http://www.example.com","name":"","description":"Visit \"today\"",)"
                          R"("altered":true})"));
    // With no URL found the status is 1, but a document is still printed, with an empty url and
    // the whole text as its description.
    const Program_Result nothing = Run({"decode", "--json"}, "just words");
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(json::parse(nothing.out)["url"], "");
    EXPECT_EQ(json::parse(nothing.out)["description"], "just words");
}

TEST_F(Cli_Scripting, AddSaysInJsonWhatItWroteWhere) {
    Ok({"add-folder", file, "--format", "Netscape", "--name", "News"});
    const Program_Result named = Run({"add", file, "--format", "Netscape", "--url", "http://a.example/", "--folder",
                                      "News", "--name", "A site", "--description", "About \"A\"", "--json"});
    ASSERT_EQ(named.status, 0) << named.err;
    // held is false, and every field is echoed as written, the quotes included.
    EXPECT_EQ(json::parse(named.out),
              json::parse(R"({"file":")" + file +
                          R"(","format":"Netscape","folder":"News","held":false,)"
                          R"("url":"http://a.example/","name":"A site","description":"About \"A\""})"));
    // Without a description the URL stands in; without the split no name is kept.
    const Program_Result plain =
        Run({"add", file, "--format", "Netscape", "--url", "http://b.example/", "--no-split", "--json"});
    // --no-split keeps the whole text as the description, so name is JSON null rather than an
    // empty string.
    ASSERT_EQ(plain.status, 0) << plain.err;
    const json written = json::parse(plain.out);
    EXPECT_EQ(written["folder"], "Top Level of Listing");
    EXPECT_EQ(written["description"], "http://b.example/");
    EXPECT_TRUE(written["name"].is_null());
    // A refusal prints no document.
    const Program_Result refused =
        Run({"add", file, "--format", "Netscape", "--url", "http://c.example/", "--folder", "Nope", "--json"});
    EXPECT_EQ(refused.status, 1);
    // A refusal writes its message to stderr only, so stdout stays empty.
    EXPECT_EQ(refused.out, "");
    // Tabs stay the default: without --json add prints nothing.
    EXPECT_EQ(Run({"add", file, "--format", "Netscape", "--url", "http://d.example/"}).out, "");
}

TEST_F(Cli_Scripting, EveryMessageLineNamesTheProgramAndARefusalIsSaidOnce) {
    // Every line of a message that spans several lines starts with the program's name, the line
    // holding the path included.
    const Program_Result firefox = Run({"new", home.File("places.sqlite"), "--format", "Firefox"});
    EXPECT_EQ(firefox.status, 2);
    EXPECT_EQ(firefox.err, "markstow-cli: Only Firefox can create its bookmark database\nmarkstow-cli: " +
                               home.File("places.sqlite") +
                               "\nmarkstow-cli: Start Firefox with a profile once, then add that profile's "
                               "places.sqlite to Markstow.\n");

    // A quoted path keeps its blanks as they are, while the message's own doubled blank goes.
    const std::string spaced = home.File("two  blanks.csv");
    Ok({"register", spaced, "--format", "CSV"});
    // Registering the same path again is a refusal, status 1, and the question is answered no by
    // default.
    const Program_Result again = Run({"register", spaced, "--format", "CSV"});
    EXPECT_EQ(again.status, 1);
    // The path keeps both of its blanks inside the quotes.
    EXPECT_EQ(again.err, "markstow-cli: Bookmark file \"" + spaced +
                             "\" already added.\nmarkstow-cli: Add it again?\n"
                             "markstow-cli: answered no, the default; --yes answers yes\n");
}

TEST_F(Cli_Scripting, EachCommandsHelpSaysOnlyWhatConcernsIt) {
    // All the commands whose help is checked.
    const std::vector<std::string> commands{"decode",        "new",   "folders",  "add",      "add-folder",
                                            "add-separator", "files", "settings", "register", "unregister"};
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const std::string help = Joined(Run({command, "--help"}).out);
        EXPECT_FALSE(Contains(help, "Excludes")) << help;
        // The raw lines are checked, since Joined has already removed the line breaks.
        for (const std::string& line : Lines_Of(Run({command, "--help"}).out)) EXPECT_LE(line.size(), 80u) << line;
        const bool takes_format = Contains(help, "--format");
        // The list of formats is shown exactly when the command takes --format.
        EXPECT_EQ(Contains(help, "FORMAT is one of:"), takes_format) << help;
        // A folder's naming rule is explained exactly when the command takes --folder.
        EXPECT_EQ(Contains(help, "FOLDER is a folder's name") || Contains(help, "PARENT is a folder's name"),
                  Contains(help, "--folder"))
            << help;
    }

    const std::string unregister = Joined(Run({"unregister", "--help"}).out);
    EXPECT_FALSE(Contains(unregister, "FORMAT")) << unregister;
    EXPECT_TRUE(Contains(unregister, "1 FILE is not registered")) << unregister;
    EXPECT_TRUE(Contains(Joined(Run({"decode", "--help"}).out), "1 the text holds no URL"));
    EXPECT_FALSE(Contains(Joined(Run({"files", "--help"}).out), "; 1 ")) << "files never refuses";
    const std::string add = Joined(Run({"add", "--help"}).out);
    EXPECT_TRUE(Contains(add, "not with --last")) << add;

    const std::string main_help = Run({"--help"}).out;
    for (const std::string& line : Lines_Of(main_help)) EXPECT_LE(line.size(), 80u) << line;
    // The main help must give the meaning of each exit status, including 74 and 75.
    for (const auto& status : {"0 done;", "1 refused", "2 bad input or usage;", "3 an internal fault;",
                               "74 an input or output error", "75 try again"})
        EXPECT_TRUE(Contains(Joined(main_help), status)) << status;
}

}  // namespace
