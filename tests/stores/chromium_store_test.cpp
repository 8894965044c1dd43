/*
 * Tests the Chromium-format bookmark store: its checksum, folder listing, adding bookmarks and
 * folders, refusing damaged files, finding duplicates, creating a new file, telling from the
 * profile's SingletonLock whether the browser runs, and the holding file that keeps bookmarks
 * until it closes. Expected checksums are rebuilt apart from the store: the helpers assemble the
 * digest stream themselves, with iconv for UTF-16 and the md5sum or sha256sum programs for the
 * hash. A Profile writes a known document into a temporary user-data folder and drives the store
 * through a Bookmark_State. The tests then reread the file and compare values, key order, ids and
 * often every byte.
 */
#include "stores/chromium.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/file_lock.h"
#include "core/files.h"
#include "core/run_error.h"
#include "stores/folder_choice.h"
#include "stores/formats.h"
#include "stores/holding.h"
#include "stores/store_dispatch.h"
#include "tests/stores/duplicate_question.h"
#include "tests/support/run_error_of.h"
#include "tests/support/store_services.h"

namespace {

using Json = nlohmann::ordered_json;
using test_support::Error_Of;
using test_support::Exists;
using test_support::Read_Bytes;
using test_support::Store_Services;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

// ---- A checksum computed apart from the store: the stream built here, with
// iconv for UTF-16 and the system's digest programs for the hash.

std::string Utf16le(const std::string& utf8) {
    // Conversion errors surface as a failed expectation, not an exception. The buffer of four
    // bytes per input byte plus four is more than UTF-16LE can need, since one UTF-8 byte gives at
    // most two output bytes. The unused tail, to_left bytes long, is cut off afterwards. For
    // example, a two-byte UTF-8 "é" comes out as the two bytes E9 00.
    iconv_t convert = ::iconv_open("UTF-16LE", "UTF-8");
    std::string in = utf8;
    std::string out(in.size() * 4 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t from_left = in.size(), to_left = out.size();
    const std::size_t done = ::iconv(convert, &from, &from_left, &to, &to_left);
    ::iconv_close(convert);
    EXPECT_NE(done, static_cast<std::size_t>(-1));
    out.resize(out.size() - to_left);
    return out;
}

// Appends one node as the checksum reads it: the id's ASCII, the name as UTF-16LE, then "folder"
// followed by each child in order, or "url" followed by the URL bytes. Dates, guids and meta keys
// never enter the stream, so changing them leaves the digest as it was. An empty name adds no
// bytes.
void Stream_Node(const Json& node, std::string& stream) {
    stream += node["id"].get<std::string>();
    stream += Utf16le(node.value("name", ""));
    if (node["type"] == "folder") {
        stream += "folder";
        for (const Json& child : node["children"]) Stream_Node(child, stream);
    } else {
        stream += "url";
        stream += node["url"].get<std::string>();
    }
}

// Runs the digest program through the shell on a temporary copy of the bytes, with the path in
// single quotes. The program's line has the form "hex  path", so cutting at the first space leaves
// the hex digest. A 64-character SHA-256 line fits the 256-byte buffer. A failed popen or empty
// read leaves an expectation failure and an empty result.
std::string Digest_By(const std::string& program, const std::string& bytes) {
    Temp_Dir dir("markstow-digest");
    const std::string path = dir.File("stream");
    Write_Bytes(path, bytes);
    FILE* pipe = ::popen((program + " '" + path + "'").c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    char line[256] = {};
    const bool read = pipe && std::fgets(line, sizeof line, pipe);
    if (pipe) ::pclose(pipe);
    EXPECT_TRUE(read);
    const std::string text = line;
    return text.substr(0, text.find(' '));
}

// Over the roots named by their path below "roots" ("custom_root/speedDial"),
// in the order given.
std::string Independent_Checksum_Over(const Json& document, const std::vector<std::string>& roots,
                                      const std::string& program = "md5sum") {
    // The JSON pointer lets a name such as "custom_root/speedDial" reach into a nested object.
    // Roots are streamed in the order of the list, which is the order the digest depends on.
    std::string stream;
    for (const std::string& root : roots) Stream_Node(document["roots"][Json::json_pointer("/" + root)], stream);
    return Digest_By(program, stream);
}

std::string Independent_Checksum(const Json& document, const std::string& program = "md5sum") {
    // The three standard roots, in the fixed order bookmark_bar, other, synced.
    return Independent_Checksum_Over(document, {"bookmark_bar", "other", "synced"}, program);
}

// ---- A file of a current browser's shape

Json Url(const std::string& id, const std::string& name, const std::string& url) {
    // Keys are inserted in alphabetical order, which ordered_json keeps when dumping, matching the
    // browser's layout. The guid ends in the id padded to two digits: id "4" ends "...5e04" and id
    // "10" ends "...5e10". Ids of more than two digits get no padding.
    return Json{
        {"date_added", "13340000000000000"},
        {"date_last_used", "0"},
        {"guid", "6f3a1c2e-0d4b-4c5e-9f10-1a2b3c4d5e" + std::string(2 - std::min<std::size_t>(2, id.size()), '0') + id},
        {"id", id},
        {"name", name},
        {"type", "url"},
        {"url", url}};
}

// Same layout as Url, plus children and date_modified. An explicit guid replaces the made-up one;
// the roots pass the fixed guids that the new-file test below expects Create_New to write.
Json Folder(const std::string& id, const std::string& name, Json children, const std::string& guid = {}) {
    return Json{{"children", std::move(children)},
                {"date_added", "13340000000000000"},
                {"date_last_used", "0"},
                {"date_modified", "13340000000000001"},
                {"guid", guid.empty() ? "7e4b2d3f-1e5c-4d6f-8a21-2b3c4d5e6f" +
                                            std::string(2 - std::min<std::size_t>(2, id.size()), '0') + id
                                      : guid},
                {"id", id},
                {"name", name},
                {"type", "folder"}};
}

// Holds eight nodes: roots 1, 2 and 3 and items 4, 5, 6, 7 and 9. The skipped 8 shows that a new
// id is one past the largest id, 10, not one past the count. The keys the store does not use
// (meta_info on a node and inside roots, unsynced_meta_info, sync_metadata, x_future with mixed
// value types) are there to show that a rewrite carries them over.
Json Shaped_Document() {
    Json news_item = Url("6", "Old news", "http://old.example/");
    news_item["meta_info"] = {{"power_bookmark_meta", ""}, {"Nickname", "old"}};
    Json bar = Folder("1", "Bookmarks bar",
                      Json::array({Url("4", "Caf\xC3\xA9 \xE2\x98\x95", "https://cafe.example/"),
                                   Folder("5", "News", Json::array({news_item, Folder("7", "Deep", Json::array())}))}),
                      "0bc5d13f-2cba-5d74-951f-3f233fe6c908");
    Json other = Folder("2", "Other bookmarks",
                        Json::array({Url("9", "\xF0\x9F\x98\x80 Emoji", "https://emoji.example/?q=1&x=%3Cy%3E")}),
                        "82b081ec-3dd3-529c-8475-ab6c344590dd");
    Json synced = Folder("3", "Mobile bookmarks", Json::array(), "4cf2e351-0e85-532b-bb37-df045d8f8d0f");
    synced["unsynced_meta_info"] = {{"kept", "yes"}};
    Json document{{"checksum", ""},
                  {"roots", {{"bookmark_bar", bar}, {"other", other}, {"synced", synced}}},
                  {"sync_metadata", "CgQIARABEgQIAhAB"},
                  {"version", 1},
                  {"x_future", {{"kept", Json::array({1, 2.5, true, nullptr})}}}};
    // This "meta_info" sits among the roots but holds no node, so the checksum must pass over it.
    document["roots"]["meta_info"] = {{"model", "meta"}};
    return document;
}

// The document is taken by value, so the caller's copy keeps its empty checksum. The three-space
// indent and the final newline follow the browser's own layout, as in Browser_Written below.
std::string Bytes_Of(Json document) {
    document["checksum"] = Independent_Checksum(document);
    return document.dump(3) + "\n";
}

Json Parsed(const std::string& bytes) { return Json::parse(bytes); }

// Pre-order walk over the three standard roots only. The pointers point into the given document
// and are valid only while it lives.
std::vector<const Json*> Nodes_Of(const Json& document) {
    std::vector<const Json*> nodes;
    std::function<void(const Json&)> walk = [&](const Json& node) {
        nodes.push_back(&node);
        if (node["type"] == "folder")
            for (const Json& child : node["children"]) walk(child);
    };
    for (const char* root : {"bookmark_bar", "other", "synced"}) walk(document["roots"][root]);
    return nodes;
}

// One profile of a browser, its user data in a folder named as the browser's.
struct Profile {
    Store_Services services;
    // Members are initialised in declaration order: context and user_data come from services, and
    // path from user_data, so services must stay declared first.
    stores::Store_Context context = services.Context();
    stores::Bookmark_State state;
    std::string user_data = services.dir.File("google-chrome");
    std::string path = user_data + "/Default/Bookmarks";

    // Starts every test from the shaped document with a checksum, and with "News" as the section,
    // so Add lands in News unless a test changes it.
    Profile() {
        std::filesystem::create_directories(user_data + "/Default");
        Write_Bytes(path, Bytes_Of(Shaped_Document()));
        state.Current_File = path;
        state.Current_Format = std::string(stores::formats::Chromium);
        state.Current_Section = "News";
    }
    // Runs the full write path. Results show in state.Write_Failed, in the dialogs shown, or as a
    // thrown error caught by Error_Of, not in a return value.
    void Add(const std::string& url, const std::string& title) {
        state.Bookmark_URL = url;
        state.Bookmark_Description = title;
        stores::Write_URL_to_Bookmark(context, state);
    }
    // SingletonLock is a symlink whose target text is "host-pid". The old link is removed first
    // because create_symlink fails when the name exists.
    void Lock(const std::string& target) {
        std::filesystem::remove(user_data + "/SingletonLock");
        std::filesystem::create_symlink(target, user_data + "/SingletonLock");
    }
    Json Now() const { return Parsed(Read_Bytes(path)); }
};

// This computer and a live process of it, as the services' processes tell them.
std::string Host() { return test_support::Fake_Processes().host; }
// Uses the pid that the processes in Store_Services report as a live browser, so the store reads
// this lock as held.
std::string Live_Lock() { return Host() + "-" + std::to_string(test_support::Fake_Processes::Browser_Pid); }
// No process of this computer has a pid this large (pid_max is at most 2^22).
std::string Dead_Lock() { return Host() + "-2147483000"; }

const Json& Child(const Json& folder, std::size_t index) { return folder["children"][index]; }
// News is the second child of the bar, after the café bookmark.
const Json& News(const Json& document) { return Child(document["roots"]["bookmark_bar"], 1); }

// ---- The checksum

TEST(Chromium_Checksum, MatchesADigestOfTheBrowsersStreamMadeApart) {
    // The store's digest must equal the independent one, MD5 by default and SHA-256 with the flag
    // true. In the known vector below, the stream is given an explicit length of 32 because its
    // NUL bytes would otherwise end the literal. The count: "1B\0" is 3 bytes, "folder" makes 9,
    // "2folder" 16, "4\xE9\0" 19, "url" 22, "a:b" 25 and "3folder" 32. The empty names add
    // nothing.
    Json document = Shaped_Document();
    const std::string bytes = Bytes_Of(document);
    EXPECT_EQ(stores::Chromium_Checksum(bytes), Independent_Checksum(document));
    EXPECT_EQ(stores::Chromium_Checksum(bytes, true), Independent_Checksum(document, "sha256sum"));
    // A known vector: one root folder "Bookmarks bar" with id 1 and two empty roots.
    Json empty = Json::parse(R"({"roots":{
        "bookmark_bar":{"children":[],"id":"1","name":"B","type":"folder"},
        "other":{"children":[{"id":"4","name":"\u00e9","type":"url","url":"a:b"}],"id":"2","name":"","type":"folder"},
        "synced":{"children":[],"id":"3","name":"","type":"folder"}},"version":1})");
    // md5("1" "B\0" "folder" "2" "folder" "4" "\xE9\0" "url" "a:b" "3" "folder")
    EXPECT_EQ(stores::Chromium_Checksum(empty.dump()),
              Digest_By("md5sum", std::string("1B\0folder2folder4\xE9\0urla:b3folder", 32)));
    // Roots beyond the standard three count in the file's key order, those in
    // an object of roots in its own; keys that hold no node do not count.
    Json own = Json::parse(R"({"roots":{
        "bookmark_bar":{"children":[],"id":"1","name":"","type":"folder"},
        "custom_root":{"speedDial":{"children":[],"id":"5","name":"","type":"folder"},
                       "trash":{"children":[],"id":"4","name":"","type":"folder"}},
        "meta_info":{"type":"folder"},
        "other":{"children":[],"id":"2","name":"","type":"folder"},
        "sync_transaction_version":"9",
        "synced":{"children":[],"id":"3","name":"","type":"folder"},
        "trash":{"children":[],"id":"6","name":"","type":"folder"}},"version":1})");
    // Tracing the keys: bookmark_bar gives 1, then custom_root gives speedDial 5 and then trash 4,
    // in the object's own order rather than by id. meta_info and the string
    // sync_transaction_version add nothing. Then come other 2, synced 3 and trash 6.
    EXPECT_EQ(stores::Chromium_Checksum(own.dump()), Digest_By("md5sum", "1folder5folder4folder2folder3folder6folder"));
}

// ---- Folders

TEST(Chromium_Store, ListsTheRootsAndTheirFoldersWithLevels) {
    // Folders are listed depth first, each root at level 0 and its folders below it, with
    // bookmarks left out. The roots come in the order bar, other, synced.
    Profile profile;
    stores::Folder_List folders;
    ASSERT_TRUE(stores::Chromium_Procedures.Read_Folders(profile.context, profile.state, folders));
    std::vector<std::pair<std::string, int>> listed;
    for (const auto& folder : folders) listed.emplace_back(folder.Text, folder.Level);
    const std::vector<std::pair<std::string, int>> expected{
        {"Bookmarks bar", 0}, {"News", 1}, {"Deep", 2}, {"Other bookmarks", 0}, {"Mobile bookmarks", 0}};
    EXPECT_EQ(listed, expected);
}

// ---- Adding

TEST(Chromium_Store, AddsABookmarkAsTheBrowserWouldAndKeepsEveryOtherKey) {
    Profile profile;
    const Json before = profile.Now();
    // The clock is in Unix seconds, while the browser counts microseconds since 1601, which is
    // 11644473600 seconds earlier. So date_added is (1700000000 + 11644473600) × 1000000 =
    // 13344473600000000.
    profile.services.clock.unix_time = 1700000000;
    profile.Add("https://new.example/a?b=1", "New \xE2\x80\x94 one");
    ASSERT_FALSE(profile.state.Write_Failed);
    EXPECT_TRUE(profile.services.dialogs.shown.empty());
    Json after = profile.Now();

    const Json& news = News(after);
    // Three children: Old news, Deep and the new bookmark.
    ASSERT_EQ(news["children"].size(), 3u);
    const Json& added = Child(news, 2);  // last: New_Bookmarks_First is off
    const std::vector<std::string> keys{"date_added", "date_last_used", "guid", "id", "name", "type", "url"};
    std::vector<std::string> added_keys;
    for (const auto& item : added.items()) added_keys.push_back(item.key());
    EXPECT_EQ(added_keys, keys);
    EXPECT_EQ(added["date_added"], "13344473600000000");  // 2023-11-14 22:13:20 UTC in microseconds since 1601
    EXPECT_EQ(added["date_last_used"], "0");
    EXPECT_EQ(added["id"], "10");  // one past the largest id, 9
    EXPECT_EQ(added["name"], "New \xE2\x80\x94 one");
    EXPECT_EQ(added["type"], "url");
    EXPECT_EQ(added["url"], "https://new.example/a?b=1");
    // A random version-4 UUID: the 4 fixes the version, and the first hex digit of the fourth
    // group is 8 to b.
    EXPECT_TRUE(std::regex_match(added["guid"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << added["guid"];
    // The parent folder's date_modified is set to the same timestamp as the new bookmark's
    // date_added.
    EXPECT_EQ(news["date_modified"], "13344473600000000");
    EXPECT_EQ(after["checksum"], Independent_Checksum(after));

    // Taking back the new node, the folder's date and the checksum gives the file
    // as it was, keys in their order.
    Json restored = after;
    Json& restored_news = restored["roots"]["bookmark_bar"]["children"][1];
    restored_news["children"].erase(2);
    restored_news["date_modified"] = News(before)["date_modified"];
    restored["checksum"] = before["checksum"];
    EXPECT_EQ(restored, before);
    // Comparing the dumps checks the serialised text as well as the values, so a change in key
    // order or number format elsewhere would show here.
    EXPECT_EQ(restored.dump(), before.dump());
}

TEST(Chromium_Store, PlacesFirstOrLastByTheOptionInTheFolderNamedIgnoringCase) {
    // path names a root key and then child indexes down to the folder, and at is the new
    // bookmark's index inside that folder.
    struct Case {
        const char* name;
        std::string folder;
        bool first;
        std::vector<std::string> path;  // root key, then child indexes
        std::size_t at;
    };
    // Names are matched ignoring case: "deep" finds "Deep", which is empty, so last and first both
    // give index 0. In Other bookmarks, last puts the new item after the emoji bookmark at index
    // 1, and first puts it at 0.
    const std::vector<Case> cases{
        {"nested, last", "deep", false, {"bookmark_bar", "1", "1"}, 0},
        {"nested, first", "NEWS", true, {"bookmark_bar", "1"}, 0},
        {"root by its title, first", "Other bookmarks", true, {"other"}, 0},
        {"root by its title, last", "other BOOKMARKS", false, {"other"}, 1},
        {"an empty root", "Mobile bookmarks", false, {"synced"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Profile for each case, so one case's addition cannot shift another's indexes.
        Profile profile;
        profile.services.options.New_Bookmarks_First = c.first;
        profile.state.Current_Section = c.folder;
        profile.Add("https://placed.example/", "Placed");
        ASSERT_FALSE(profile.state.Write_Failed);
        const Json after = profile.Now();
        const Json* folder = &after["roots"][c.path[0]];
        for (std::size_t i = 1; i < c.path.size(); ++i) folder = &Child(*folder, std::stoul(c.path[i]));
        EXPECT_EQ(Child(*folder, c.at)["url"], "https://placed.example/");
        EXPECT_EQ(after["checksum"], Independent_Checksum(after));
    }
}

// "Deep" stands in News and, after it, in Other bookmarks: the folder list's
// second "Deep" is the one a bookmark for it goes into.
TEST(Chromium_Store, TheChosenOfTwoFoldersWithOneNameTakesTheBookmark) {
    Profile profile;
    Json document = Shaped_Document();
    // A second folder named Deep, with id 10, is placed after the emoji bookmark, at index 1 of
    // Other bookmarks.
    document["roots"]["other"]["children"].push_back(Folder("10", "Deep", Json::array()));
    Write_Bytes(profile.path, Bytes_Of(document));
    stores::Folder_List folders;
    ASSERT_TRUE(stores::Chromium_Procedures.Read_Folders(profile.context, profile.state, folders));
    const auto second = stores::Find_Listed_Folder(folders, "Other bookmarks/Deep");
    ASSERT_TRUE(second.has_value());
    stores::Choose_Listed_Folder(profile.state, folders, *second);
    // The occurrence counts from zero among folders of the same name in listing order, so 1 is the
    // second Deep.
    EXPECT_EQ(profile.state.Current_Section_Occurrence, 1);
    profile.Add("https://second.example/", "Second");
    ASSERT_FALSE(profile.state.Write_Failed);
    const Json after = profile.Now();
    // The first Deep, inside News, stays empty, which shows the name alone did not choose the
    // folder.
    EXPECT_TRUE(Child(News(after), 1)["children"].empty());
    EXPECT_EQ(Child(Child(after["roots"]["other"], 1), 0)["url"], "https://second.example/");
}

TEST(Chromium_Store, RootsAreFoundByTheirEnglishTitlesWhateverTheFileCallsThem) {
    Profile profile;
    Json document = Shaped_Document();
    // The file's own title for the root is replaced. Roots are matched by the title that belongs
    // to their key, so "Other bookmarks" still reaches the "other" root.
    document["roots"]["other"]["name"] = "Weitere Lesezeichen";
    Write_Bytes(profile.path, Bytes_Of(document));
    profile.state.Current_Section = "Other bookmarks";
    profile.Add("https://placed.example/", "Placed");
    ASSERT_FALSE(profile.state.Write_Failed);
    EXPECT_EQ(Child(profile.Now()["roots"]["other"], 1)["url"], "https://placed.example/");
}

TEST(Chromium_Store, IdsAndGuidsStayUniqueOverManyAdditionsAndFolders) {
    Profile profile;
    for (int i = 0; i < 5; ++i) {
        profile.Add("https://many.example/" + std::to_string(i), "Many");
        // Add_Folder uses the same state, so each new folder goes into the current section, News,
        // alongside the bookmarks.
        stores::Chromium_Procedures.Add_Folder(profile.context, profile.state, "Folder " + std::to_string(i));
        ASSERT_FALSE(profile.state.Write_Failed);
    }
    const Json after = profile.Now();
    std::set<std::string> ids, guids;
    // Every node, new or old, must have an id and a guid not seen before. The shaped document's
    // guids are unique because each carries its id or is a fixed root guid.
    for (const Json* node : Nodes_Of(after)) {
        EXPECT_TRUE(ids.insert((*node)["id"].get<std::string>()).second) << (*node)["id"];
        EXPECT_TRUE(guids.insert((*node)["guid"].get<std::string>()).second) << (*node)["guid"];
    }
    EXPECT_EQ(ids.size(), 8u + 10u);  // the file's eight nodes, five bookmarks and five folders
    EXPECT_EQ(after["checksum"], Independent_Checksum(after));
}

TEST(Chromium_Store, AddsAFolderTheBookmarksCanThenGoInto) {
    Profile profile;
    profile.state.Current_Section = "Deep";
    // The new folder goes into Deep, the current section.
    stores::Chromium_Procedures.Add_Folder(profile.context, profile.state, "Reading");
    ASSERT_FALSE(profile.state.Write_Failed);
    // Lower case on purpose: the folder just made is found again ignoring case.
    profile.state.Current_Section = "reading";
    profile.Add("https://read.example/", "Read");
    ASSERT_FALSE(profile.state.Write_Failed);

    const Json after = profile.Now();
    const Json& folder = Child(Child(News(after), 1), 0);
    std::vector<std::string> keys;
    for (const auto& item : folder.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"children", "date_added", "date_last_used", "date_modified", "guid", "id",
                                              "name", "type"}));
    EXPECT_EQ(folder["name"], "Reading");
    // Folders and bookmarks share one id sequence: the folder takes 10 and the bookmark inside it
    // 11.
    EXPECT_EQ(folder["id"], "10");
    ASSERT_EQ(folder["children"].size(), 1u);
    EXPECT_EQ(Child(folder, 0)["id"], "11");
    EXPECT_EQ(after["checksum"], Independent_Checksum(after));
}

TEST(Chromium_Store, KeepsTheFilesLineEndingByteOrderMarkAndSecondChecksum) {
    Profile profile;
    Json document = Shaped_Document();
    // With a checksum_sha256 key present, the store must recompute it too, not only the MD5
    // checksum.
    document["checksum_sha256"] = Independent_Checksum(document, "sha256sum");
    std::string bytes = Bytes_Of(document);
    // The file starts with a UTF-8 byte order mark, and every LF becomes CR LF.
    std::string crlf = "\xEF\xBB\xBF";
    for (const char c : bytes) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Write_Bytes(profile.path, crlf);
    profile.Add("https://new.example/", "New");
    ASSERT_FALSE(profile.state.Write_Failed);
    const std::string written = Read_Bytes(profile.path);
    EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
    // Equal counts mean every line still ends in CR LF after the rewrite and no bare LF was
    // introduced.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), std::count(written.begin(), written.end(), '\r'));
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
    // The three byte-order-mark bytes are skipped, since the JSON parser here is not given them.
    const Json after = Parsed(written.substr(3));
    EXPECT_EQ(after["checksum"], Independent_Checksum(after));
    EXPECT_EQ(after["checksum_sha256"], Independent_Checksum(after, "sha256sum"));
}

// A file as the browser writes it: its layout, and its escapes of "<", of the
// line and paragraph separators and of control characters (upper-case hex).
// @TEXT@ stands for non-ASCII text and a DEL, which the browser leaves raw.
// Numbers another program put in keep their text, whatever a double makes of it.
constexpr const char* Browser_Written = R"({
   "checksum": "@CHECKSUM@",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13340000000000000",
            "date_last_used": "0",
            "guid": "6f3a1c2e-0d4b-4c5e-9f10-1a2b3c4d5e04",
            "id": "4",
            "meta_info": {
               "big": 123456789012345678901234567890,
               "exponent": 1E3,
               "negative_zero": -0.0,
               "note": "\u003Cb>bold\u003C/b>",
               "ratio": 1.50,
               "tiny": 0.1000000000000000055511151231257827
            },
            "name": "\u003Cscript>alert(\"x\")\u003C/script>",
            "type": "url",
            "url": "https://script.example/?a=\u003Cb>"
         }, {
            "date_added": "13340000000000000",
            "date_last_used": "0",
            "guid": "6f3a1c2e-0d4b-4c5e-9f10-1a2b3c4d5e05",
            "id": "5",
            "name": "Line\u2028Para\u2029Bell\u0007Sub\u001AEsc\u001B\tTab\nNew\\u001a and \\\\u003C as typed @TEXT@",
            "type": "url",
            "url": "https://separators.example/"
         } ],
         "date_added": "13340000000000000",
         "date_last_used": "0",
         "date_modified": "13340000000000001",
         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908",
         "id": "1",
         "name": "Bookmarks bar",
         "type": "folder"
      },
      "other": {
         "children": [ {
            "date_added": "13340000000000000",
            "date_last_used": "0",
            "guid": "6f3a1c2e-0d4b-4c5e-9f10-1a2b3c4d5e06",
            "id": "6",
            "name": "Plain",
            "type": "url",
            "url": "https://plain.example/"
         } ],
         "date_added": "13340000000000000",
         "date_last_used": "0",
         "date_modified": "13340000000000001",
         "guid": "82b081ec-3dd3-529c-8475-ab6c344590dd",
         "id": "2",
         "name": "Other bookmarks",
         "type": "folder"
      },
      "synced": {
         "children": [  ],
         "date_added": "13340000000000000",
         "date_last_used": "0",
         "date_modified": "0",
         "guid": "4cf2e351-0e85-532b-bb37-df045d8f8d0f",
         "id": "3",
         "name": "Mobile bookmarks",
         "type": "folder"
      }
   },
   "sync_metadata": "CgQIARABEgQIAhAB",
   "usage": [ 2.50, 18446744073709551616, 7 ],
   "version": 1
}
)";

// Only the first occurrence is replaced. A missing needle fails the expectation and returns the
// text unchanged, so the later byte comparison fails too instead of passing by accident.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(Chromium_Store, AChangeLeavesEveryOtherByteOfABrowserWrittenFileAsItWas) {
    Profile profile;
    // Raw non-ASCII text and a DEL byte, which the browser writes without escapes, so the store
    // must too.
    std::string bytes = Replaced(Browser_Written, "@TEXT@", "Caf\xC3\xA9 \xE2\x98\x95 \xF0\x9F\x98\x80 \x7F");
    // The checksum is computed before it is inserted. That works because the checksum key itself
    // never enters the stream.
    const std::string old_checksum = Independent_Checksum(Parsed(bytes));
    bytes = Replaced(bytes, "@CHECKSUM@", old_checksum);
    // An empty problem string means the file is accepted.
    ASSERT_EQ(stores::Chromium_Procedures.Format_Problem(bytes), "");
    Write_Bytes(profile.path, bytes);

    profile.services.clock.unix_time = 1700000000;
    profile.state.Current_Section = "Other bookmarks";
    // Stored as the browser stores the address it loaded.
    profile.Add("https://new.example/?a=<b>", "New <one>\xE2\x80\xA8");
    ASSERT_FALSE(profile.state.Write_Failed);
    const std::string written = Read_Bytes(profile.path);
    const Json after = Parsed(written);
    const Json& added = Child(after["roots"]["other"], 1);
    EXPECT_EQ(added["name"], "New <one>\xE2\x80\xA8");

    std::string expected = Replaced(bytes, old_checksum, after["checksum"].get<std::string>());
    expected = Replaced(expected, R"("url": "https://plain.example/"
         } ],
         "date_added": "13340000000000000",
         "date_last_used": "0",
         "date_modified": "13340000000000001",)",
                        R"("url": "https://plain.example/"
         }, {
            "date_added": "13344473600000000",
            "date_last_used": "0",
            "guid": ")" + added["guid"].get<std::string>() +
                            R"(",
            "id": "7",
            "name": "New \u003Cone>\u2028",
            "type": "url",
            "url": "https://new.example/?a=%3Cb%3E"
         } ],
         "date_added": "13340000000000000",
         "date_last_used": "0",
         "date_modified": "13344473600000000",)");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(stores::Chromium_Procedures.Format_Problem(written), "");
    EXPECT_EQ(after["checksum"], Independent_Checksum(after));
}

// ---- Browsers that keep roots of their own: Vivaldi's trash beside the
// standard roots, Opera's speed dial, trash and other folders in "custom_root"

struct Own_Roots_File {
    // The fixture is text, not built here, so its layout is exactly a browser's.
    std::string fixture;                // in tests/fixtures/chromium, "@CHECKSUM@" where its checksum goes
    std::vector<std::string> digested;  // the roots its browser digests, in its order
};

// The fixture with a trash root beside the three standard roots, digested after synced.
Own_Roots_File Vivaldi_File() { return {"vivaldi_trash.json", {"bookmark_bar", "other", "synced", "trash"}}; }
// The fixture whose custom_root object holds four roots, digested in that object's order between
// bookmark_bar and other, which is the file's key order.
Own_Roots_File Opera_File() {
    return {"opera_custom_root.json",
            {"bookmark_bar", "custom_root/speedDial", "custom_root/trash", "custom_root/unsorted",
             "custom_root/userRoot", "other", "synced"}};
}

// Returns the fixture with its "@CHECKSUM@" placeholder still in place.
std::string Template_Of(const Own_Roots_File& file) {
    return Read_Bytes(std::string(MARKSTOW_TEST_FIXTURES) + "/chromium/" + file.fixture);
}

// The file as its browser writes it, with the checksum that browser computes.
std::string Bytes_Of(const Own_Roots_File& file) {
    // The placeholder is a valid JSON string, so the template parses before the checksum over the
    // fixture's own root list replaces it.
    const std::string text = Template_Of(file);
    return Replaced(text, "@CHECKSUM@", Independent_Checksum_Over(Parsed(text), file.digested));
}

TEST(Chromium_Store, FilesWithRootsOfTheirOwnAreAcceptedListedAndAddedToKeepingThoseRoots) {
    struct Case {
        const char* name;
        Own_Roots_File file;
        std::vector<std::pair<std::string, int>> folders;
        // Matching ignores case, so "projects" picks the first Projects in the listing, the one
        // under My Folders, and not the one under Other bookmarks.
        std::string folder;     // chosen: the first of that name in the listing
        std::string added;      // where the new bookmark lands
        std::string id;         // its id: one above every id of every root
        std::string held_url;   // a URL that only a root of the browser's own holds
        std::string at, after;  // the text where it goes, before and after; @GUID@ for its guid
    };
    // In the second case the new item goes into a folder whose children array was empty, so the
    // expected text opens the array instead of appending after a sibling. In both cases the new id
    // is one above the largest id found in any root, the browser's own roots included.
    const std::vector<Case> cases{
        {"Vivaldi",
         Vivaldi_File(),
         {{"Bookmarks", 0},
          {"Speed Dial", 1},
          {"Other Bookmarks", 0},
          {"Mobile bookmarks", 0},
          {"Trash", 0},
          {"Old Projects", 1}},
         "Speed Dial",
         "/roots/bookmark_bar/children/0/children/1",
         "34",
         "https://gone.example/",
         R"(               "url": "https://vivaldi.net/"
            } ],
            "date_added": "13340000000000000",
            "date_last_used": "0",
            "date_modified": "13340000000000001",
            "guid": "2c4d6e8f)",
         R"(               "url": "https://vivaldi.net/"
            }, {
               "date_added": "13344473600000000",
               "date_last_used": "0",
               "guid": "@GUID@",
               "id": "34",
               "name": "New",
               "type": "url",
               "url": "https://new.example/"
            } ],
            "date_added": "13340000000000000",
            "date_last_used": "0",
            "date_modified": "13344473600000000",
            "guid": "2c4d6e8f)"},
        {"Opera",
         Opera_File(),
         {{"Bookmarks bar", 0},
          {"Speed Dials", 0},
          {"Home", 1},
          {"Trash", 0},
          {"Unsorted Bookmarks", 0},
          {"My Folders", 0},
          {"Projects", 1},
          {"Other bookmarks", 0},
          {"Projects", 1},
          {"Mobile bookmarks", 0}},
         "projects",
         "/roots/custom_root/userRoot/children/0/children/0",
         "14",
         "https://news.example/",
         R"(               "children": [  ],
               "date_added": "13340000000000000",
               "date_last_used": "0",
               "date_modified": "0",
               "guid": "e2031485)",
         R"(               "children": [ {
                  "date_added": "13344473600000000",
                  "date_last_used": "0",
                  "guid": "@GUID@",
                  "id": "14",
                  "name": "New",
                  "type": "url",
                  "url": "https://new.example/"
               } ],
               "date_added": "13340000000000000",
               "date_last_used": "0",
               "date_modified": "13344473600000000",
               "guid": "e2031485)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Bytes_Of(c.file);
        const std::string old_checksum = Parsed(bytes)["checksum"].get<std::string>();
        EXPECT_EQ(stores::Chromium_Procedures.Format_Problem(bytes), "");
        // The store's own digest also reads the file's extra roots, in the file's order, and so
        // agrees with the checksum the browser wrote.
        EXPECT_EQ(stores::Chromium_Checksum(bytes), old_checksum);

        Profile profile;
        Write_Bytes(profile.path, bytes);
        stores::Folder_List folders;
        ASSERT_TRUE(stores::Chromium_Procedures.Read_Folders(profile.context, profile.state, folders));
        std::vector<std::pair<std::string, int>> listed;
        for (const auto& folder : folders) listed.emplace_back(folder.Text, folder.Level);
        EXPECT_EQ(listed, c.folders);

        // held_url is only in one of the browser's own roots. Duplicate answering true after the
        // No shows that those roots are searched as well.
        profile.state.Bookmark_URL = c.held_url;
        profile.services.dialogs.answers = {platform::Answer::No};
        EXPECT_TRUE(stores::Chromium_Procedures.Duplicate(profile.context, profile.state));

        profile.services.clock.unix_time = 1700000000;
        profile.state.Current_Section = c.folder;
        profile.Add("https://new.example/", "New");
        ASSERT_FALSE(profile.state.Write_Failed);
        const std::string written = Read_Bytes(profile.path);
        const Json after = Parsed(written);
        const Json& added = after[Json::json_pointer(c.added)];
        EXPECT_EQ(added["url"], "https://new.example/");
        EXPECT_EQ(added["id"], c.id);
        // The fresh checksum must cover the browser's own roots in its order, or the browser would
        // reject the file.
        EXPECT_EQ(after["checksum"], Independent_Checksum_Over(after, c.file.digested));

        // Every other byte, the browser's own roots included, is as it was.
        const std::string expected = Replaced(Replaced(bytes, old_checksum, after["checksum"].get<std::string>()), c.at,
                                              Replaced(c.after, "@GUID@", added["guid"].get<std::string>()));
        EXPECT_EQ(written, expected);
        EXPECT_EQ(stores::Chromium_Procedures.Format_Problem(written), "");
    }
}

TEST(Chromium_Store, AFileWithoutAChecksumGetsOneFirstAsTheBrowserWritesIt) {
    Profile profile;
    Json document = Shaped_Document();
    document.erase("checksum");
    // dump(3) has no trailing newline, unlike Bytes_Of.
    Write_Bytes(profile.path, document.dump(3));
    EXPECT_EQ(stores::Chromium_Procedures.Format_Problem(document.dump(3)), "");
    profile.Add("https://new.example/", "New");
    ASSERT_FALSE(profile.state.Write_Failed);
    const Json after = profile.Now();
    // The checksum is inserted as the first key, where the browser writes it, not appended at the
    // end.
    EXPECT_EQ(after.begin().key(), "checksum");
    EXPECT_EQ(after["checksum"], Independent_Checksum(after));
    // A SHA-256 checksum is written only if the file already had one.
    EXPECT_FALSE(after.contains("checksum_sha256"));
}

TEST(Chromium_Store, ConcurrentAdditionsAreNeitherLostNorNumberedTwice) {
    Profile profile;
    constexpr int Per_Thread = 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own services and context but shares the same Bookmarks file
            // through a copy of the profile's state.
            Store_Services services;
            stores::Store_Context context = services.Context();
            stores::Bookmark_State state = profile.state;
            for (int i = 0; i < Per_Thread; ++i) {
                state.Bookmark_URL = "https://t" + std::to_string(t) + ".example/" + std::to_string(i);
                state.Bookmark_Description = "T";
                // Entry builds the record to be written and Write_Entry puts it in the file, the
                // same pair the holding file uses.
                stores::Chromium_Procedures.Write_Entry(context, state,
                                                        stores::Chromium_Procedures.Entry(context, state));
            }
        });
    for (auto& thread : threads) thread.join();
    const Json after = profile.Now();
    // The two original children plus sixteen added: no addition was lost when the two writers
    // overlapped.
    EXPECT_EQ(News(after)["children"].size(), 2u + 2 * Per_Thread);
    std::set<std::string> ids;
    // No id was handed out twice, so the second writer read the first one's result before choosing
    // one past the largest id.
    for (const Json* node : Nodes_Of(after)) EXPECT_TRUE(ids.insert((*node)["id"].get<std::string>()).second);
    EXPECT_EQ(after["checksum"], Independent_Checksum(after));
}

// ---- Refusals

TEST(Chromium_Store, RefusesAndLeavesTheFileWhenTheFolderOrTheAddressWillNotDo) {
    Profile profile;
    const std::string before = Read_Bytes(profile.path);
    // An unknown section leads to a message and Write_Failed, and nothing is written.
    profile.state.Current_Section = "Nowhere";
    profile.Add("https://new.example/", "New");
    EXPECT_TRUE(profile.state.Write_Failed);
    EXPECT_EQ(profile.services.dialogs.Texts(),
              std::vector<std::string>{"'Nowhere' header not found in Bookmark File.\n\nURL cannot be added."});

    profile.services.dialogs.shown.clear();
    profile.state.Current_Section = "News";
    // An address without a scheme is refused before writing, since the browser would drop it on
    // loading.
    profile.Add("www.example.com", "No scheme");
    EXPECT_TRUE(profile.state.Write_Failed);
    ASSERT_EQ(profile.services.dialogs.shown.size(), 1u);
    EXPECT_EQ(profile.services.dialogs.shown[0].text,
              "The bookmark cannot be added to " + profile.path +
                  ":\nthe browser keeps only addresses that start with a scheme such as https://, and would drop it.");
    EXPECT_EQ(Read_Bytes(profile.path), before);
    // The profile folder holds only the Bookmarks file, so a refused save left no temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(profile.user_data + "/Default"),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

struct Bad_File {
    const char* name;
    std::string bytes;
    // problem is what Format_Problem returns and what a failed save puts after "path: ".
    std::string problem;  // what follows the path
};

std::vector<Bad_File> Bad_Files() {
    const std::string good = Bytes_Of(Shaped_Document());
    Json changed = Parsed(good);
    // The edit keeps the old checksum, so only the checksum check notices it.
    changed["roots"]["other"]["children"][0]["name"] = "Renamed by hand";
    Json twice = Shaped_Document();
    // Bytes_Of recomputes the checksum after the id is copied, so only the duplicate-id check can
    // reject this file.
    twice["roots"]["other"]["children"][0]["id"] = "4";
    Json version = Parsed(good);
    version["version"] = 2;
    Json rootless = Parsed(good);
    rootless["roots"].erase("synced");
    const std::string not_ours = "is not a Chromium bookmark file: ";
    const std::string mismatch =
        "does not match its checksum: another program changed or damaged it since the browser wrote it, so Markstow "
        "leaves it alone";
    // The template gets a checksum over just the standard three roots. The store digests every
    // root in the file, so it sees a mismatch.
    const std::string opera = Template_Of(Opera_File());
    // Byte positions count from 1. The trailing "{}" starts right after the good text, at
    // good.size() + 1, and the doctype line fails at its first byte. The nesting case opens 300
    // arrays.
    return {
        {"Vivaldi's trash edited by hand", Replaced(Bytes_Of(Vivaldi_File()), "Old plan", "Old plan!"), mismatch},
        {"Opera's checksum without its own roots", Replaced(opera, "@CHECKSUM@", Independent_Checksum(Parsed(opera))),
         mismatch},
        {"empty", "", "is empty: to start a new Chromium bookmark file, choose a file name that does not exist yet"},
        {"cut short", good.substr(0, good.size() / 2), "is cut short: its JSON ends before it is complete"},
        {"text after the document", good + "{}\n",
         not_ours + "it is not JSON (the text goes wrong at byte " + std::to_string(good.size() + 1) + ")"},
        {"not JSON", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n",
         not_ours + "it is not JSON (the text goes wrong at byte 1)"},
        {"other JSON", R"({"name": "a package", "version": "1.0.0"})",
         not_ours + "it has no \"roots\" holding the folders bookmark_bar, other and synced"},
        {"a root missing", rootless.dump(3), not_ours + "its roots have no folder synced"},
        {"another version", version.dump(3),
         "is a Chromium bookmark file of version 2: Markstow adds only to version 1"},
        {"edited by hand", changed.dump(3),
         "does not match its checksum: another program changed or damaged it since the browser wrote it, so Markstow "
         "leaves it alone"},
        {"an id twice", Bytes_Of(twice), "has two bookmarks with the id 4: the browser would number them all anew"},
        {"nested too deep", R"({"roots": )" + std::string(300, '[') + std::string(300, ']') + "}",
         not_ours + "it nests deeper than a browser reads"},
    };
}

TEST(Chromium_Store, ABrokenFileIsRefusedAtRegistrationAndAtSaveAndLeftAlone) {
    for (const auto& bad : Bad_Files()) {
        SCOPED_TRACE(bad.name);
        // The same refusal is checked twice: by Format_Problem, as when the file is registered,
        // and by a save that throws Err_Invalid_File_Format with the path and the same text, marks
        // the write failed and leaves every byte in place.
        EXPECT_EQ(stores::Chromium_Procedures.Format_Problem(bad.bytes), bad.problem);
        Profile profile;
        Write_Bytes(profile.path, bad.bytes);
        const auto error = Error_Of([&] { profile.Add("https://new.example/", "New"); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Number(), core::Err_Invalid_File_Format);
        EXPECT_EQ(error->Detail(), profile.path + ": " + bad.problem);
        EXPECT_TRUE(profile.state.Write_Failed);
        EXPECT_EQ(Read_Bytes(profile.path), bad.bytes);
    }
    // The shaped document itself passes, so the refusals above come from each change and not from
    // the base file.
    EXPECT_EQ(stores::Chromium_Procedures.Format_Problem(Bytes_Of(Shaped_Document())), "");
}

// ---- Duplicates

TEST(Chromium_Store, AsksBeforeAddingAURLTheFileHolds) {
    Profile profile;
    profile.state.Bookmark_URL = "https://emoji.example/?q=1&x=%3Cy%3E";
    profile.services.dialogs.answers = {platform::Answer::No};
    // Answering No (do not add the duplicate) makes Duplicate return true, which stops the
    // addition. Yes returns false and lets it go ahead. The question quotes the stored URL and its
    // title.
    EXPECT_TRUE(stores::Chromium_Procedures.Duplicate(profile.context, profile.state));
    ASSERT_EQ(profile.services.dialogs.shown.size(), 1u);
    test_support::Expect_Duplicate_Question(
        profile.services.dialogs.shown[0],
        "Bookmark \nhttps://emoji.example/?q=1&x=%3Cy%3E \xF0\x9F\x98\x80 Emoji\nhas been found in your bookmark "
        "file\n\nAdd the duplicate URL?");
    profile.services.dialogs.answers = {platform::Answer::Yes};
    EXPECT_FALSE(stores::Chromium_Procedures.Duplicate(profile.context, profile.state));

    // The address as copied is found in the form the browser stored it.
    profile.services.dialogs.shown.clear();
    profile.state.Bookmark_URL = "HTTPS://Emoji.example/?q=1&x=<y>";
    profile.services.dialogs.answers = {platform::Answer::No};
    EXPECT_TRUE(stores::Chromium_Procedures.Duplicate(profile.context, profile.state));

    profile.services.dialogs.shown.clear();
    // A shorter URL that only begins like a stored one is no duplicate, and no question is asked.
    profile.state.Bookmark_URL = "https://emoji.example/";
    EXPECT_FALSE(stores::Chromium_Procedures.Duplicate(profile.context, profile.state));
    EXPECT_TRUE(profile.services.dialogs.shown.empty());
}

// ---- A new file

TEST(Chromium_Store, ANewFileIsTheEmptyDocumentABrowserWritesAndTakesBookmarks) {
    Profile profile;
    const std::string path = profile.services.dir.File("New/Bookmarks");
    std::filesystem::create_directories(profile.services.dir.File("New"));
    // Create_New returns 0 on success and writes the empty three-root document with the fixed root
    // ids, names and guids checked below.
    ASSERT_EQ(stores::Chromium_Procedures.Create_New(profile.context, path, "ignored"), 0);
    const std::string bytes = Read_Bytes(path);
    EXPECT_EQ(stores::Chromium_Procedures.Format_Problem(bytes), "");
    const Json document = Parsed(bytes);
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["checksum"], Independent_Checksum(document));
    const std::vector<std::tuple<const char*, const char*, const char*, const char*>> roots{
        {"bookmark_bar", "1", "Bookmarks bar", "0bc5d13f-2cba-5d74-951f-3f233fe6c908"},
        {"other", "2", "Other bookmarks", "82b081ec-3dd3-529c-8475-ab6c344590dd"},
        {"synced", "3", "Mobile bookmarks", "4cf2e351-0e85-532b-bb37-df045d8f8d0f"}};
    for (const auto& [key, id, name, guid] : roots) {
        SCOPED_TRACE(key);
        const Json& root = document["roots"][key];
        EXPECT_EQ(root["id"], id);
        EXPECT_EQ(root["name"], name);
        EXPECT_EQ(root["guid"], guid);
        EXPECT_EQ(root["type"], "folder");
        EXPECT_TRUE(root["children"].empty());
    }
    // A second call on an existing path returns Err_File_Already_Exists and leaves the file byte
    // for byte as it was.
    EXPECT_EQ(stores::Chromium_Procedures.Create_New(profile.context, path, "again"), core::Err_File_Already_Exists);
    EXPECT_EQ(Read_Bytes(path), bytes);

    profile.state.Current_File = path;
    profile.state.Current_Section = "Bookmarks bar";
    profile.Add("https://first.example/", "First");
    ASSERT_FALSE(profile.state.Write_Failed);
    // The first bookmark in a new file takes id 4, one past the three roots.
    EXPECT_EQ(Child(profile.Now()["roots"]["bookmark_bar"], 0)["id"], "4");
}

// ---- A running browser

TEST(Chromium_Running, TheProfileLockTellsWhetherABrowserRuns) {
    Temp_Dir dir;
    // Pid 42 started long before any lock of the test was made, 44 long after,
    // 45 a second after (within what the clock can tell); 46's start cannot be read.
    const double now = static_cast<double>(std::time(nullptr));
    test_support::Fake_Processes probe;
    probe.host = "here";
    // Each entry maps a pid to its start time in seconds, with nullopt for a start that cannot be
    // read. Pid 43 is absent, so a lock naming it counts as gone.
    probe.live = {{42, now - 3600}, {44, now + 3600}, {45, now + 1}, {46, std::nullopt}};
    struct Case {
        const char* name;
        std::string user_data;  // below the temporary folder
        std::string profile;    // the file's folder, below user_data
        std::string lock;       // "" for none, in user_data
        std::optional<std::string> running;
    };
    // A lock is trusted unless it surely names a dead process on this host. That is the case for
    // an absent pid or one that started after the lock was made. Another host, an unreadable lock
    // or an unreadable start counts as running. The name reported comes from the user-data
    // folder's name, and an unknown folder gives the generic "Chromium".
    const std::vector<Case> cases{
        {"no lock", "chromium", "/Default", "", std::nullopt},
        {"alive here", "chromium", "/Default", "here-42", "Chromium"},
        {"gone", "chromium", "/Profile 1", "here-43", std::nullopt},
        {"a process that started after the lock: the pid was reused", "chromium", "/Default", "here-44", std::nullopt},
        {"a start as late as the clock allows", "chromium", "/Default", "here-45", "Chromium"},
        {"a start that cannot be read", "chromium", "/Default", "here-46", "Chromium"},
        {"a host with dashes", "BraveSoftware/Brave-Browser", "/Default", "here-42", "Brave"},
        {"another computer", "microsoft-edge", "/Default", "elsewhere-42", "Microsoft Edge"},
        {"unreadable lock", "vivaldi", "/Default", "garbage", "Vivaldi"},
        {"the profile is the user data", "opera", "", "here-42", "Opera"},
        {"an unknown browser", "my-build", "/Default", "here-42", "Chromium"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string user_data = dir.File(c.user_data);
        std::filesystem::create_directories(user_data + c.profile);
        // Each case reuses folders of earlier cases, so any old lock is removed before the case's
        // own is made.
        std::filesystem::remove(user_data + "/SingletonLock");
        if (!c.lock.empty()) std::filesystem::create_symlink(c.lock, user_data + "/SingletonLock");
        // In the case whose profile is the user-data folder, the Bookmarks file and the lock sit
        // in the same folder. In the others the lock is one level above the profile.
        EXPECT_EQ(stores::Chromium_Running_On(user_data + c.profile + "/Bookmarks", probe), c.running);
    }
}

TEST(Chromium_Running, ASaveIsRefusedNamingTheBrowserAndNothingIsWritten) {
    Profile profile;
    // The lock names the live browser process, so saving must be refused.
    profile.Lock(Live_Lock());
    const std::string before = Read_Bytes(profile.path);
    profile.Add("https://new.example/", "New");
    EXPECT_TRUE(profile.state.Write_Failed);
    ASSERT_EQ(profile.services.dialogs.shown.size(), 1u);
    EXPECT_EQ(profile.services.dialogs.shown[0].text,
              "Google Chrome is running.\n\nCannot add to the Google Chrome "
              "bookmark file\n\n" +
                  profile.path + "\n\nPlease retry later.");
    // Adding a folder is refused in the same way, with a message of its own.
    stores::Chromium_Procedures.Add_Folder(profile.context, profile.state, "Folder");
    EXPECT_TRUE(profile.state.Write_Failed);
    EXPECT_EQ(profile.services.dialogs.shown.back().text,
              "Google Chrome is running.\n\nCannot add a new folder to the Google Chrome bookmark file\n\n" +
                  profile.path + "\n\nPlease retry later.");
    EXPECT_EQ(Read_Bytes(profile.path), before);
    // Without Use_Holding_For_Netscape the bookmark is not held, so no holding file appears.
    EXPECT_FALSE(Exists(profile.context.Holding_File));

    // Left behind by a browser that crashed: its pid is gone, or after a reboot
    // names a process that started after the lock was made (this one, the lock dated back).
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "pid reused" : "pid gone");
        const std::string before_save = Read_Bytes(profile.path);
        if (reused) {
            profile.Lock(Live_Lock());
            // The symlink itself is dated an hour back, since AT_SYMLINK_NOFOLLOW leaves its
            // target alone. The live pid then looks as if it started after the lock, as after a
            // reboot.
            const std::time_t made = std::time(nullptr) - 3600;
            const timespec times[2] = {{made, 0}, {made, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (profile.user_data + "/SingletonLock").c_str(), times, AT_SYMLINK_NOFOLLOW),
                      0);
        } else {
            profile.Lock(Dead_Lock());
        }
        profile.services.dialogs.shown.clear();
        profile.Add("https://new.example/", "New");
        // With a stale lock the save goes ahead with no message, and the file changes.
        EXPECT_FALSE(profile.state.Write_Failed);
        EXPECT_TRUE(profile.services.dialogs.shown.empty());
        EXPECT_NE(Read_Bytes(profile.path), before_save);
    }
}

TEST(Chromium_Running, WithTheHoldingFileTheBookmarkWaitsUntilTheBrowserCloses) {
    Profile profile;
    // This option also decides whether this format's bookmarks may wait in the holding file while
    // the browser runs.
    profile.services.options.Use_Holding_For_Netscape = true;
    profile.services.clock.unix_time = 1700000000;
    profile.Lock(Live_Lock());
    const std::string before = Read_Bytes(profile.path);

    // The first question is answered No, so the bookmark is neither written nor held.
    profile.services.dialogs.answers = {platform::Answer::No};
    profile.Add("https://declined.example/", "Declined");
    EXPECT_TRUE(profile.state.Write_Failed);
    EXPECT_FALSE(Exists(profile.context.Holding_File));

    // The queued answer is used up, so this question gets the dialogs' default answer, and the
    // bookmark is held.
    profile.Add("https://held.example/", "Held | one");
    EXPECT_FALSE(profile.state.Write_Failed);
    EXPECT_TRUE(profile.state.Holding_Timer_Enabled);
    ASSERT_EQ(profile.services.dialogs.shown.size(), 2u);
    EXPECT_EQ(profile.services.dialogs.shown[1].text,
              "Google Chrome is running.\n\nCannot add to the Google Chrome bookmark file\n\n" + profile.path +
                  "\n\nSave bookmark in holding file? Markstow will add this bookmark to your Google Chrome bookmark "
                  "file once you close Google Chrome\r\n");
    // A held record is "||format||file||section||entry" ending in CR LF. The entry is compact JSON
    // holding the date at save time, the name, the type and the URL. The id and guid are left for
    // the flush.
    EXPECT_EQ(Read_Bytes(profile.context.Holding_File),
              "||Chromium||" + profile.path +
                  "||News||{\"date_added\":\"13344473600000000\",\"name\":\"Held | one\",\"type\":\"url\",\"url\":"
                  "\"https://held.example/\"}\r\n");
    EXPECT_EQ(Read_Bytes(profile.path), before);

    // While the lock names a live process, a tick keeps everything held and the file is untouched.
    EXPECT_EQ(stores::Holding_File_Tick(profile.context, profile.state), stores::Holding_Tick::Still_Holding);
    EXPECT_EQ(Read_Bytes(profile.path), before);

    profile.Lock(Dead_Lock());
    // The clock moves 100 seconds on, and the date_added check below shows the held timestamp is
    // kept.
    profile.services.clock.unix_time = 1700000100;
    EXPECT_EQ(stores::Holding_File_Tick(profile.context, profile.state), stores::Holding_Tick::Flushed);
    EXPECT_FALSE(Exists(profile.context.Holding_File));
    const Json after = profile.Now();
    const Json& held = Child(News(after), 2);
    EXPECT_EQ(held["url"], "https://held.example/");
    EXPECT_EQ(held["name"], "Held | one");
    EXPECT_EQ(held["date_added"], "13344473600000000") << "dated when it was saved, not when it was written";
    // The id is assigned at flush time: one past the largest, 9.
    EXPECT_EQ(held["id"], "10");
    EXPECT_EQ(after["checksum"], Independent_Checksum(after));
}

TEST(Chromium_Running, OneFlushServesEachFormatByItsOwnProgram) {
    Profile profile;
    profile.services.options.Use_Holding_For_Netscape = true;
    profile.Lock(Live_Lock());
    const std::string netscape = profile.services.dir.File("bookmark.htm");
    Write_Bytes(netscape, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n</DL><p>\n");
    const std::string anchor = "<DT><A HREF=\"http://n.example/\">N</A>";
    stores::Hold_Bookmark(profile.context, "Netscape", anchor, netscape, "Top Level of Listing");
    profile.Add("https://c.example/", "C");
    // The other format's program is now seen running, so its record cannot be flushed either.
    profile.services.processes.running = {"netscape"};

    // Both programs run: everything waits, and the status names both.
    EXPECT_EQ(stores::Holding_File_Tick(profile.context, profile.state), stores::Holding_Tick::Still_Holding);
    EXPECT_EQ(stores::Holding_Status(profile.context), "Holding Netscape and Chromium Bookmark(s)");
    // The browser closed: its bookmark goes in, Netscape's waits.
    profile.Lock(Dead_Lock());
    // Still_Holding, because the other format's record remains even though this browser's bookmark
    // was written.
    EXPECT_EQ(stores::Holding_File_Tick(profile.context, profile.state), stores::Holding_Tick::Still_Holding);
    EXPECT_EQ(stores::Holding_Status(profile.context), "Holding Netscape Bookmark(s)");
    // Only the other format's record is left. Its line starts with the file path and has no
    // leading ||format|| field.
    EXPECT_EQ(Read_Bytes(profile.context.Holding_File), netscape + "||Top Level of Listing||" + anchor + "\r\n");
    EXPECT_EQ(Child(News(profile.Now()), 2)["url"], "https://c.example/");

    profile.services.processes.running.clear();
    EXPECT_EQ(stores::Holding_File_Tick(profile.context, profile.state), stores::Holding_Tick::Flushed);
    EXPECT_NE(Read_Bytes(netscape).find(anchor), std::string::npos);
    EXPECT_FALSE(Exists(profile.context.Holding_File));
}

TEST(Chromium_Running, AHeldRecordOfAFormatThisVersionDoesNotKnowStaysHeld) {
    Profile profile;
    const std::string record = "||Future||" + profile.path + "||News||{}";
    Write_Bytes(profile.context.Holding_File, record + "\r\n");
    // A tick with nothing it can place reports Flushed, yet the unknown record stays in the file
    // as written and no message is shown.
    EXPECT_EQ(stores::Holding_File_Tick(profile.context, profile.state), stores::Holding_Tick::Flushed);
    EXPECT_EQ(Read_Bytes(profile.context.Holding_File), record + "\r\n");
    EXPECT_TRUE(profile.services.dialogs.shown.empty());
}

// ---- A flush cut short

namespace held {

// Eight bookmarks are held for each round of the kill test.
constexpr int Count = 8;

std::string Url(int i) { return "https://held-" + std::to_string(i) + ".example/"; }

// Counts the URL as a quoted JSON string, so only complete values are counted. More than one match
// means a record was written twice.
int Times_Written(const std::string& bytes, int i) {
    int times = 0;
    const std::string url = "\"" + Url(i) + "\"";
    for (auto at = bytes.find(url); at != std::string::npos; at = bytes.find(url, at + 1)) ++times;
    return times;
}

// Adds the counts of every held URL, giving how many records the file holds so far.
int Written(const std::string& bytes) {
    int written = 0;
    for (int i = 0; i < Count; ++i) written += Times_Written(bytes, i);
    return written;
}

}  // namespace held

TEST(Chromium_Running, AFlushKilledAtAnyPointWritesEachHeldBookmarkOnce) {
    for (int round = 0; round < 14; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Profile profile;
        // Each record gets a clock one second later than the one before.
        for (int i = 0; i < held::Count; ++i) {
            profile.services.clock.unix_time = 1700000000 + i;
            profile.state.Bookmark_URL = held::Url(i);
            profile.state.Bookmark_Description = "Held " + std::to_string(i);
            stores::Hold_Bookmark(profile.context, stores::formats::Chromium,
                                  stores::Chromium_Procedures.Entry(profile.context, profile.state), profile.path,
                                  "News");
        }
        // The child does the flush, so the parent can kill it at any moment. _exit ends the child
        // without running exit handlers or destructors that belong to the parent's test run.
        const pid_t flusher = ::fork();
        ASSERT_GE(flusher, 0);
        if (flusher == 0) {
            stores::Flush_Holding(profile.context, profile.state, stores::Flush_Scope::Every_Record);
            ::_exit(0);
        }
        // Killed once some bookmarks are in: right after a write, or a moment later.
        const int wanted = 1 + round % (held::Count - 1);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Busy-waits on the file until the wanted count is written, giving up after 20 seconds so
        // a stuck child cannot hang the test.
        while (held::Written(Read_Bytes(profile.path)) < wanted && std::chrono::steady_clock::now() < give_up) {
        }
        if (round % 2 == 1) std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
        ::kill(flusher, SIGKILL);
        int status = 0;
        ::waitpid(flusher, &status, 0);

        // The next start flushes what is left.
        stores::Flush_Holding(profile.context, profile.state, stores::Flush_Scope::Every_Record);
        const std::string bytes = Read_Bytes(profile.path);
        for (int i = 0; i < held::Count; ++i) EXPECT_EQ(held::Times_Written(bytes, i), 1) << held::Url(i);
        EXPECT_FALSE(Exists(profile.context.Holding_File));
        // A valid checksum after the kill shows the file was never left half written.
        EXPECT_EQ(Parsed(bytes)["checksum"], Independent_Checksum(Parsed(bytes)));
    }
}

// Asks, while the message is open, whether another writer can take the
// holding folder's lock.
class Lock_Probing_Dialogs : public platform::Dialogs {
public:
    // probe is a file path inside the holding folder, written to test the lock.
    explicit Lock_Probing_Dialogs(std::string probe) : probe_(std::move(probe)) {}
    // Records the text, then tries an atomic write into the holding folder from another thread and
    // joins it before answering Ok. Success shows the flush had released the folder's lock when
    // the message appeared.
    platform::Answer Show(const platform::Message& message) override {
        texts.push_back(message.text);
        std::thread other([&] {
            const auto error = Error_Of([&] { core::Write_File_Atomically(probe_, "x"); });
            lock_was_free.push_back(!error);
        });
        other.join();
        return platform::Answer::Ok;
    }
    std::vector<std::string> texts;
    // One entry per message shown, true where the probe write succeeded.
    std::vector<bool> lock_was_free;

private:
    std::string probe_;
};

TEST(Chromium_Running, AFlushTellsWhatItCouldNotPlaceOnlyAfterWritingTheRestAndReleasingItsLock) {
    Profile profile;
    const std::string folder = core::Folder_Of(profile.context.Holding_File);
    Lock_Probing_Dialogs dialogs(folder + "/probe.txt");
    stores::Store_Context context = stores::With_Dialogs(profile.context, dialogs);
    for (int i = 0; i < 3; ++i) {
        profile.state.Bookmark_URL = held::Url(i);
        profile.state.Bookmark_Description = "Held " + std::to_string(i);
        // Three records, the middle one aimed at a section "Gone" that the file lacks.
        stores::Hold_Bookmark(context, stores::formats::Chromium,
                              stores::Chromium_Procedures.Entry(context, profile.state), profile.path,
                              i == 1 ? "Gone" : "News");
    }
    // The lock wait is cut to 300 milliseconds so that a probe meeting a held lock fails fast
    // instead of waiting. It is set back to 15000 afterwards.
    core::Set_Lock_Wait(std::chrono::milliseconds(300));
    stores::Flush_Holding(context, profile.state, stores::Flush_Scope::Every_Record);
    core::Set_Lock_Wait(std::chrono::milliseconds(15000));

    // Exactly one message, for the record that could not be placed.
    ASSERT_EQ(dialogs.texts.size(), 1u);
    EXPECT_NE(dialogs.texts[0].find("'Gone' header not found"), std::string::npos) << dialogs.texts[0];
    // That message came after the lock was released.
    EXPECT_EQ(dialogs.lock_was_free, std::vector<bool>{true});
    const std::string bytes = Read_Bytes(profile.path);
    // The two placeable records went in once each, and the one for "Gone" did not.
    EXPECT_EQ(held::Times_Written(bytes, 0), 1);
    EXPECT_EQ(held::Times_Written(bytes, 1), 0);
    EXPECT_EQ(held::Times_Written(bytes, 2), 1);
    // Only the record that could not be placed is still held.
    const std::string still = Read_Bytes(profile.context.Holding_File);
    EXPECT_NE(still.find("||Gone||"), std::string::npos);
    EXPECT_EQ(still.find("||News||"), std::string::npos);
}

}  // namespace
