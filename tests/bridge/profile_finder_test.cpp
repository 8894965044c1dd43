/*
 * Tests how the host works out which browser profile it serves. Process_View holds three lookups
 * by process id: parent, open files and command line. View_Of backs them with an in-memory table
 * so Find_Profile_Folder can be run against made-up browsers, while System_Process_View reads the
 * real system. Family_Of tells the browser family from the host's arguments, and
 * Find_Profile_Folder names one profile folder, starting from the browser's process, or explains
 * why it cannot. Match_Profile picks among candidate folders by comparing a bookmark tree with
 * each folder's stored Bookmarks file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "bridge/profile_finder.h"

namespace bridge {
namespace {

// Processes held in memory: each with its parent, open files and arguments.
struct Fake_Process {
    // Process 1 is in none of the tables, so a lookup of the parent chain stops there.
    long parent = 1;
    std::vector<std::string> files;
    std::vector<std::string> arguments;
};

Process_View View_Of(const std::map<long, Fake_Process>& processes) {
    Process_View view;
    // The lookups keep a reference to the map, so the view is usable only while that map lives;
    // unknown ids give nullopt or an empty list.
    view.parent = [&processes](long pid) -> std::optional<long> {
        const auto it = processes.find(pid);
        return it == processes.end() ? std::nullopt : std::optional<long>(it->second.parent);
    };
    view.open_files = [&processes](long pid) {
        const auto it = processes.find(pid);
        return it == processes.end() ? std::vector<std::string>() : it->second.files;
    };
    view.command_line = [&processes](long pid) {
        const auto it = processes.find(pid);
        return it == processes.end() ? std::vector<std::string>() : it->second.arguments;
    };
    return view;
}

TEST(Family_Of, TellsTheBrowserFromTheArgumentsItStartsTheHostWith) {
    // A chrome-extension origin argument means Chromium; a manifest path followed by an add-on id
    // means Firefox.
    EXPECT_EQ(Family_Of({"chrome-extension://fihalcnkcibpmgdkcljahcahapnfpfpa/"}), Family::Chromium);
    EXPECT_EQ(Family_Of({"/home/u/.mozilla/native-messaging-hosts/io.github.markstow.bridge.json",
                         "bridge@markstow.invalid"}),
              Family::Firefox);
}

struct Finder_Case {
    const char* name;
    Family family;
    std::map<long, Fake_Process> processes;  // the browser is 100
    std::string folder;                      // "" when none may be named
};

class Find_Profile : public ::testing::TestWithParam<Finder_Case> {};

TEST_P(Find_Profile, NamesTheOneProfileTheBrowserHasOpen) {
    const Finder_Case& c = GetParam();
    std::string problem;
    EXPECT_EQ(Find_Profile_Folder(100, c.family, View_Of(c.processes), problem), c.folder);
    // A problem is expected exactly when no folder is named.
    EXPECT_EQ(problem.empty(), !c.folder.empty()) << problem;
}

const std::vector<std::string> Chromium_Files(const std::string& profile) {
    // The "../Local State" entry lies in the folder above the profile, yet the finder must still
    // name the profile folder itself; /dev/null and the socket entry name no folder.
    return {"/dev/null", profile + "/History", profile + "/Favicons", profile + "/../Local State", "socket:[123]"};
}

// A browser with two profiles open at once: Default and Work.
std::vector<std::string> Two_Chromium_Profiles() {
    // The same files twice, once for each profile, as one browser process holds them.
    std::vector<std::string> files = Chromium_Files("/u/Default");
    for (const auto& file : Chromium_Files("/u/Work")) files.push_back(file);
    return files;
}

// Firefox: places.sqlite, or a lone .parentlock, gives its folder, or else a -profile argument
// does; behind a wrapper, the parent 50 is searched. Chromium: profile files, or only its
// Extension State, give the profile, and --user-data-dir alone implies its Default profile. With
// two profiles open, --profile-directory picks one, and without it nothing is named. Files of the
// other family, or no browser files, name nothing.
INSTANTIATE_TEST_SUITE_P(
    Browsers, Find_Profile,
    ::testing::Values(
        Finder_Case{
            "FirefoxPlaces",
            Family::Firefox,
            {{100, {1, {"/dev/null", "/p/ff.default/places.sqlite", "/p/ff.default/places.sqlite-wal"}, {"firefox"}}}},
            "/p/ff.default"},
        Finder_Case{"FirefoxLockOnly",
                    Family::Firefox,
                    {{100, {1, {"/tmp/throwaway/.parentlock"}, {"firefox"}}}},
                    "/tmp/throwaway"},
        Finder_Case{"FirefoxCommandLine",
                    Family::Firefox,
                    {{100, {1, {}, {"firefox-esr", "--headless", "-profile", "/tmp/p"}}}},
                    "/tmp/p"},
        Finder_Case{"FirefoxBehindAWrapper",
                    Family::Firefox,
                    {{100, {50, {"/bin/sh"}, {"sh"}}}, {50, {1, {"/p/x/places.sqlite"}, {"firefox"}}}},
                    "/p/x"},
        Finder_Case{"ChromiumOneProfile",
                    Family::Chromium,
                    {{100, {1, Chromium_Files("/u/chromium/Profile 1"), {"chromium"}}}},
                    "/u/chromium/Profile 1"},
        Finder_Case{"ChromiumExtensionStateOnly",
                    Family::Chromium,
                    {{100,
                      {1,
                       {"/u/chromium/Default/Extension State/LOCK", "/u/chromium/Default/Extension State/000003.log"},
                       {"chromium"}}}},
                    "/u/chromium/Default"},
        Finder_Case{"ChromiumCommandLine",
                    Family::Chromium,
                    {{100, {1, {}, {"chromium", "--user-data-dir=/tmp/u", "--headless=new"}}}},
                    "/tmp/u/Default"},
        Finder_Case{
            "ChromiumTwoProfilesOneNamed",
            Family::Chromium,
            {{100, {1, Two_Chromium_Profiles(), {"chromium", "--user-data-dir=/u", "--profile-directory=Work"}}}},
            "/u/Work"},
        Finder_Case{
            "ChromiumTwoProfilesUnnamed", Family::Chromium, {{100, {1, Two_Chromium_Profiles(), {"chromium"}}}}, ""},
        Finder_Case{"FirefoxFilesDoNotNameAChromiumProfile",
                    Family::Chromium,
                    {{100, {1, {"/p/x/places.sqlite"}, {"firefox"}}}},
                    ""},
        Finder_Case{"NoBrowser", Family::Firefox, {{100, {1, {"/dev/pts/0"}, {"bash"}}}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(System_Process_View, SeesThisProcesssOwnFilesAndParent) {
    // Runs against the real system, with this test process standing for the browser.
    const Process_View view = System_Process_View();
    EXPECT_EQ(view.parent(::getpid()), ::getppid());
    EXPECT_FALSE(view.command_line(::getpid()).empty());
    // Standard input, output or error is open in every test run.
    EXPECT_FALSE(view.open_files(::getpid()).empty());
}

TEST(Match_Profile, NamesTheProfileWhoseBookmarksFileHoldsTheTree) {
    // Two profiles' files, as the browser wrote them a while ago.
    const std::map<std::string, std::string> files{
        {"/u/Default/Bookmarks", R"({"roots":{"bookmark_bar":{"id":"1","children":[
             {"id":"5","type":"url","url":"https://a.example/"},{"id":"6","type":"url","url":"https://b.example/"}]},
             "other":{"id":"2","children":[]}}})"},
        {"/u/Work/Bookmarks", R"({"roots":{"bookmark_bar":{"id":"1","children":[
             {"id":"5","type":"url","url":"https://work.example/"}]},"other":{"id":"2","children":[]}}})"},
        {"/u/Empty/Bookmarks", R"({"roots":{"bookmark_bar":{"id":"1","children":[]}}})"},
    };
    const auto read = [&files](const std::string& path) -> std::optional<std::string> {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // The tree as getTree gives it: one bookmark added since the file was written.
    const Json tree = Json::parse(R"([{"id":"0","children":[{"id":"1","title":"Bookmarks bar","children":[
        {"id":"5","title":"A","url":"https://a.example/"},{"id":"7","title":"New","url":"https://new.example/"}]}]}])");
    std::string problem;
    // The tree shares id 5 and its URL with Default's file only, and the newer id 7 does not stop
    // the match.
    EXPECT_EQ(Match_Profile(tree, {"/u/Work", "/u/Default", "/u/Missing"}, read, problem), "/u/Default");
    EXPECT_EQ(problem, "");

    // The same URL under another id is another bookmark.
    const Json work = Json::parse(R"([{"id":"0","children":[{"id":"1","children":[
        {"id":"9","url":"https://work.example/"}]}]}])");
    // No profile matches, so none is named and a problem is set.
    EXPECT_EQ(Match_Profile(work, {"/u/Work", "/u/Default"}, read, problem), "");
    EXPECT_NE(problem, "");
    // Profiles without bookmarks look alike.
    const Json empty = Json::parse(R"([{"id":"0","children":[{"id":"1","children":[]}]}])");
    // With no bookmarks to compare, both profiles fit, so neither is named and a problem is set.
    EXPECT_EQ(Match_Profile(empty, {"/u/Empty", "/u/Default"}, read, problem), "");
    EXPECT_NE(problem, "");
}

}  // namespace
}  // namespace bridge
