#include "platform/posix/reg_file_registry.h"

#include <gtest/gtest.h>

#include <random>
#include <map>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Reg_File_Registry;
using platform::Registry_Root;
using platform::Registry_Type;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

constexpr auto HKCU = Registry_Root::Current_User;
const std::string Profile_Key = "Software\\FTP Explorer\\Profiles\\Home";

std::string Utf16le(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// ASCII text widened to UTF-16LE, as regedit writes it.
std::string Wide(std::string_view ascii) { return Utf16le(std::u16string(ascii.begin(), ascii.end())); }

std::string Replace_All(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

platform::Environment Fake_Environment(std::map<std::string, std::string> variables) {
    return [variables](const std::string& name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

void Expect_Text(const Reg_File_Registry& registry, const std::string& key, const std::string& name,
                 Registry_Type type, const std::string& text) {
    const auto value = registry.Query(HKCU, key, name);
    ASSERT_TRUE(value) << key << " / " << name;
    EXPECT_EQ(value->type, type) << name;
    EXPECT_EQ(value->text, text) << name;
}

TEST(Reg_File_Registry, NewFileIsAStandardExportAndReadsBack) {
    Temp_Dir dir;
    const std::string path = dir.File("config/Markstow/registry.reg");  // folders do not exist yet
    {
        Reg_File_Registry registry(path);
        EXPECT_FALSE(registry.Key_Exists(HKCU, "Software"));
        registry.Set_String(HKCU, Profile_Key, "Host", "ftp.example.com");
        registry.Set_String(HKCU, Profile_Key, "InitialPath", "C:\\dl \"new\"");
        registry.Set_Number(HKCU, Profile_Key, "AnonLogin", 10);
        registry.Set_String(HKCU, "Software\\FTP Explorer\\FTP Explorer\\Settings\\", "LastProfile", "Home");
        registry.Set_String(HKCU, "Software\\FTP Explorer\\FTP Explorer\\Settings", "", "default");
        registry.Set_Number(HKCU, Profile_Key, "AnonLogin", 0xFFFFFFFF);
    }
    EXPECT_EQ(Read_Bytes(path),
              "Windows Registry Editor Version 5.00\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\Profiles\\Home]\r\n"
              "\"Host\"=\"ftp.example.com\"\r\n"
              "\"InitialPath\"=\"C:\\\\dl \\\"new\\\"\"\r\n"
              "\"AnonLogin\"=dword:ffffffff\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\FTP Explorer\\Settings]\r\n"
              "\"LastProfile\"=\"Home\"\r\n"
              "@=\"default\"\r\n");
    EXPECT_FALSE(test_support::Exists(dir.File("config/Markstow/registry.MKW")));

    const Reg_File_Registry again(path);
    EXPECT_TRUE(again.Problems().empty());
    Expect_Text(again, Profile_Key, "Host", Registry_Type::String, "ftp.example.com");
    Expect_Text(again, Profile_Key, "InitialPath", Registry_Type::String, "C:\\dl \"new\"");
    Expect_Text(again, "Software\\FTP Explorer\\FTP Explorer\\Settings", "", Registry_Type::String, "default");
    const auto number = again.Query(HKCU, Profile_Key, "AnonLogin");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->type, Registry_Type::Number);
    EXPECT_EQ(number->number, 0xFFFFFFFFu);
    EXPECT_FALSE(again.Query(HKCU, Profile_Key, "Login"));
    EXPECT_FALSE(again.Query(Registry_Root::Local_Machine, Profile_Key, "Host"));
}

// Every text comes back whole, whatever the file's kind; texts with line breaks
// cannot stand in quotes and go as hex(1), which must read back the same.
TEST(Reg_File_Registry, TextsRoundTripInEveryKindOfFile) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"new file", ""},
        {"UTF-16LE export", "\xFF\xFE" + Wide("Windows Registry Editor Version 5.00\r\n\r\n")},
        {"REGEDIT4", "REGEDIT4\n\n"},
    };
    const std::vector<std::string> texts = {
        "",
        "plain",
        "back\\slash \"quoted\" and \\\" both",
        "ends in a backslash\\",
        "Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9F\x93\x81",
        "  blanks around  ",
        "tab\there",
        "two\r\nlines\nand a lone\rCR",
        std::string(70000, 'x') + "\n" + std::string(300, 'y'),
    };
    for (const auto& [kind, start] : files) {
        Temp_Dir dir;
        const std::string path = dir.File("registry.reg");
        if (!start.empty()) Write_Bytes(path, start);
        {
            Reg_File_Registry registry(path);
            for (std::size_t i = 0; i < texts.size(); ++i)
                registry.Set_String(HKCU, "Software\\Texts", "Value " + std::to_string(i), texts[i]);
        }
        const Reg_File_Registry again(path);
        EXPECT_TRUE(again.Problems().empty()) << kind << ": " << again.Problems().front().what;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto value = again.Query(HKCU, "Software\\Texts", "Value " + std::to_string(i));
            ASSERT_TRUE(value) << kind << " text " << i;
            EXPECT_EQ(value->type, Registry_Type::String) << kind << " text " << i;
            EXPECT_EQ(value->text, texts[i]) << kind << " text " << i;
        }
    }
}

TEST(Reg_File_Registry, ReadsARegeditExportInUtf16) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    Write_Bytes(path, "\xFF\xFE" + Utf16le(
        u"Windows Registry Editor Version 5.00\r\n"
        u"\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders]\r\n"
        u"\"Favorites\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,\\\r\n"
        u"  4c,00,45,00,25,00,5c,00,46,00,61,00,76,00,6f,00,72,00,69,00,74,00,65,00,73,\\\r\n"
        u"  00,00,00\r\n"
        u"\"Caf\u00e9\"=\"Gr\u00fc\u00dfe \U0001F4C1\"\r\n"
        u"\"Order\"=hex:08,00,00,00,02,00\r\n"
        u"\"Paths\"=hex(7):61,00,00,00,00,00\r\n"
        u"\"Count\"=dword:0000002A\r\n"
        u"\r\n"));
    const Reg_File_Registry registry(path, Fake_Environment({{"USERPROFILE", "/home/ann"}}));
    EXPECT_TRUE(registry.Problems().empty());
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    Expect_Text(registry, key, "Favorites", Registry_Type::Expandable_String, "%USERPROFILE%\\Favorites");
    EXPECT_EQ(registry.Expand("%USERPROFILE%\\Favorites"), "/home/ann\\Favorites");
    Expect_Text(registry, key, "caf\xC3\xA9", Registry_Type::String, "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x93\x81");
    Expect_Text(registry, key, "Order", Registry_Type::Other, "hex:08,00,00,00,02,00");
    Expect_Text(registry, key, "Paths", Registry_Type::Other, "hex(7):61,00,00,00,00,00");
    const auto count = registry.Query(HKCU, key, "COUNT");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->number, 42u);
}

// A rewrite keeps the file's encoding, byte order mark and line end; it changes
// the value's own line, puts a new value after its key's last value and a new
// key at the end; every other byte stays.
TEST(Reg_File_Registry, RewriteChangesOnlyTheValuesLinesAndKeepsTheFilesForm) {
    const std::string original =
        "Windows Registry Editor Version 5.00|"
        "|"
        "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\Profiles\\Home]|"
        "\"Host\"=\"ftp.example.com\"|"
        "\"Login\"=\"anonymous\"|"
        "|"
        "; kept as written|"
        "[HKEY_CURRENT_USER\\Software\\Other]|"
        "\"Keep\"=hex:00,01,\\|"
        "  02|"
        "\"Spaced\" = \"odd but fine\"|"
        "|";
    const std::string host_changed = Replace_All(original, "ftp.example.com", "ftp.example.org");
    const std::string all_changed =
        Replace_All(host_changed, "anonymous\"|", "anonymous\"|\"AnonLogin\"=dword:00000001|") +
        "[HKEY_CURRENT_USER\\Software\\FTP Explorer\\FTP Explorer\\Settings]|"
        "\"LastProfile\"=\"Home\"|";

    struct Form {
        const char* name;
        std::string bom;
        bool utf16;
        std::string line_end;
    };
    const Form forms[] = {
        {"regedit: UTF-16LE, BOM, CR LF", "\xFF\xFE", true, "\r\n"},
        {"UTF-16LE, BOM, LF", "\xFF\xFE", true, "\n"},
        {"UTF-8, LF", "", false, "\n"},
        {"UTF-8, BOM, CR LF", "\xEF\xBB\xBF", false, "\r\n"},
        {"UTF-8, lone CR", "", false, "\r"},
    };
    for (const auto& form : forms) {
        const auto bytes = [&](const std::string& text) {
            const std::string lines = Replace_All(text, "|", form.line_end);
            return form.bom + (form.utf16 ? Wide(lines) : lines);
        };
        Temp_Dir dir;
        const std::string path = dir.File("registry.reg");
        Write_Bytes(path, bytes(original));
        Reg_File_Registry registry(path);
        ASSERT_TRUE(registry.Problems().empty()) << form.name << ": " << registry.Problems().front().what;

        registry.Set_String(HKCU, Profile_Key, "Host", "ftp.example.org");
        EXPECT_EQ(Read_Bytes(path), bytes(host_changed)) << form.name;

        registry.Set_Number(HKCU, Profile_Key, "AnonLogin", 1);
        registry.Set_String(HKCU, "Software\\FTP Explorer\\FTP Explorer\\Settings\\", "LastProfile", "Home");
        EXPECT_EQ(Read_Bytes(path), bytes(all_changed)) << form.name;
        Expect_Text(registry, "Software\\Other", "Spaced", Registry_Type::String, "odd but fine");
    }
}

TEST(Reg_File_Registry, Regedit4FileKeepsItsFormAndSingleByteHexTexts) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    const std::string original =
        "REGEDIT4\r\n"
        "\r\n"
        "[HKCU\\Software\\Old]\r\n"
        "\"Temp\"=hex(2):25,54,45,4d,50,25,5c,78,00\r\n";
    Write_Bytes(path, original);
    Reg_File_Registry registry(path);
    Expect_Text(registry, "Software\\Old", "Temp", Registry_Type::Expandable_String, "%TEMP%\\x");
    registry.Set_String(HKCU, "Software\\Old", "Lines", "a\nb");
    EXPECT_EQ(Read_Bytes(path), original + "\"Lines\"=hex(1):61,0a,62,00\r\n");
}

TEST(Reg_File_Registry, KeysAndValuesMatchIgnoringCase) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    const std::string original =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKCU\\Software\\FTP Explorer\\Profiles\\Home]\r\n"
        "\"Host\"=\"ftp.example.com\"\r\n";
    Write_Bytes(path, original);
    const struct {
        const char* key;
        const char* value;
    } spellings[] = {
        {"Software\\FTP Explorer\\Profiles\\Home", "Host"},
        {"SOFTWARE\\ftp explorer\\PROFILES\\home", "HOST"},
        {"software\\Ftp Explorer\\profiles\\HOME\\", "host"},
        {"\\Software\\\\FTP Explorer\\Profiles\\Home", "hOsT"},
    };
    Reg_File_Registry registry(path);
    for (const auto& spelling : spellings) {
        EXPECT_TRUE(registry.Key_Exists(HKCU, spelling.key)) << spelling.key;
        Expect_Text(registry, spelling.key, spelling.value, Registry_Type::String, "ftp.example.com");
    }
    EXPECT_FALSE(registry.Query(HKCU, "Software\\FTP Explorer\\Profiles\\Hom", "Host"));

    // A set under another spelling replaces the line and keeps the file's spelling.
    registry.Set_String(HKCU, "SOFTWARE\\ftp explorer\\PROFILES\\home", "HOST", "ftp.example.org");
    EXPECT_EQ(Read_Bytes(path), Replace_All(original, "ftp.example.com", "ftp.example.org"));
    registry.Set_String(HKCU, "SOFTWARE\\ftp explorer\\PROFILES\\home\\NEW", "x", "1");
    EXPECT_EQ(Read_Bytes(path), Replace_All(original, "ftp.example.com", "ftp.example.org") +
                                    "\r\n[HKEY_CURRENT_USER\\Software\\FTP Explorer\\Profiles\\Home\\NEW]\r\n"
                                    "\"x\"=\"1\"\r\n");
}

TEST(Reg_File_Registry, SubKeysInFirstSeenOrderWithImpliedKeysAndDeletions) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    Write_Bytes(path,
                "Windows Registry Editor Version 5.00\r\n"
                "\r\n"
                "[HKEY_CURRENT_USER\\Software\\Zeta]\r\n"
                "[HKEY_CURRENT_USER\\Software\\Alpha\\Deep\\Deeper]\r\n"
                "\"v\"=\"1\"\r\n"
                "[HKEY_CURRENT_USER\\Software\\mid]\r\n"
                "\"gone\"=\"1\"\r\n"
                "\"gone\"=-\r\n"
                "[HKEY_CURRENT_USER\\Software\\ZETA\\Child]\r\n"
                "[HKEY_CURRENT_USER\\Software\\Dropped\\Below]\r\n"
                "[-HKEY_CURRENT_USER\\Software\\Dropped]\r\n"
                "[HKLM\\Software\\Machine]\r\n");
    const Reg_File_Registry registry(path);
    EXPECT_TRUE(registry.Problems().empty());
    EXPECT_EQ(registry.Sub_Keys(HKCU, "Software"), (std::vector<std::string>{"Zeta", "Alpha", "mid"}));
    EXPECT_EQ(registry.Sub_Keys(HKCU, "software\\alpha"), (std::vector<std::string>{"Deep"}));
    EXPECT_EQ(registry.Sub_Keys(HKCU, "Software\\zeta"), (std::vector<std::string>{"Child"}));
    EXPECT_EQ(registry.Sub_Keys(HKCU, "Software\\Alpha\\Deep\\Deeper"), std::vector<std::string>{});
    EXPECT_EQ(registry.Sub_Keys(HKCU, "Software\\Nothing"), std::vector<std::string>{});
    EXPECT_EQ(registry.Sub_Keys(Registry_Root::Local_Machine, ""), (std::vector<std::string>{"Software"}));
    EXPECT_TRUE(registry.Key_Exists(HKCU, "Software\\Alpha\\Deep"));  // implied by Deeper
    EXPECT_TRUE(registry.Key_Exists(HKCU, ""));
    EXPECT_FALSE(registry.Key_Exists(HKCU, "Software\\Dropped"));
    EXPECT_FALSE(registry.Query(HKCU, "Software\\mid", "gone"));
}

TEST(Reg_File_Registry, ExpandsBothSyntaxesAndLeavesUnknownReferences) {
    const Reg_File_Registry registry("/nonexistent/registry.reg",
                                     Fake_Environment({{"HOME", "/home/ann"}, {"USERPROFILE", "C:\\Users\\ann"},
                                                       {"A_1", "one"}, {"EMPTY", ""}}));
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%USERPROFILE%\\Favorites", "C:\\Users\\ann\\Favorites"},
        {"$HOME/bookmarks", "/home/ann/bookmarks"},
        {"${HOME}x and $A_1.", "/home/annx and one."},
        {"%HOME%%A_1%", "/home/annone"},
        {"[%EMPTY%][$EMPTY]", "[][]"},
        {"%NOPE%\\x $NOPE ${NOPE}", "%NOPE%\\x $NOPE ${NOPE}"},
        {"%NOPE%HOME%", "%NOPE%HOME%"},
        {"100%% sure, 50% off", "100%% sure, 50% off"},
        {"$ $1 ${ ${} ${HOME", "$ $1 ${ ${} ${HOME"},
        {"%home%", "%home%"},  // the lookup decides about case
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(registry.Expand(c.text), c.expanded) << c.text;
}

// A file with problems reads as far as it makes sense, keeps a list of what is
// wrong, and refuses every write without touching the file.
TEST(Reg_File_Registry, MalformedFilesReadWhatTheyCanAndRefuseWrites) {
    const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string good = "[HKEY_CURRENT_USER\\Software\\Ok]\r\n\"Good\"=\"yes\"\r\n";
    const struct {
        const char* name;
        std::string bytes;
        std::size_t line;
        const char* what;
    } cases[] = {
        {"value outside any key", header + "\"Stray\"=\"x\"\r\n" + good, 3, "outside any key"},
        {"not a key, value or comment", header + good + "Host=ftp\r\n", 5, "neither a key"},
        {"bad hex digit", header + good + "\"Bin\"=hex:01,zz\r\n", 5, "bad hex list"},
        {"hex list with a trailing comma", header + good + "\"Bin\"=hex:01,\r\n", 5, "bad hex list"},
        {"bad hex list on a continuation line", header + good + "\"Bin\"=hex:01,\\\r\n  0x1\r\n", 5, "bad hex list"},
        {"hex list past the end", header + good + "\"Bin\"=hex:01,\\\r\n", 5, "past the end"},
        {"odd UTF-16 text", header + good + "\"E\"=hex(2):41,00,42\r\n", 5, "odd number"},
        {"key line without ]", header + good + "[HKEY_CURRENT_USER\\Software\\Broken\r\n\"Host\"=\"x\"\r\n", 5,
         "without \"]\""},
        {"unknown root", header + good + "[HKEY_NOWHERE\\Software]\r\n", 5, "unknown root key \"HKEY_NOWHERE\""},
        {"text after ]", header + good + "[HKCU\\Software\\X] junk\r\n", 5, "after the \"]\""},
        {"dword too long", header + good + "\"N\"=dword:123456789\r\n", 5, "dword"},
        {"dword not hex", header + good + "\"N\"=dword:12g4\r\n", 5, "dword"},
        {"text without closing quote", header + good + "\"S\"=\"open\r\n", 5, "no closing quote"},
        {"name without closing quote", header + good + "\"S=\"x\r\n", 5, "no \"=\""},
        {"something after the text", header + good + "\"S\"=\"x\" y\r\n", 5, "after the closing quote"},
        {"unknown data", header + good + "\"S\"=qword:1\r\n", 5, "unknown kind"},
        {"NUL byte", header + good + std::string("\"S\"=\"a\0b\"\r\n", 11), 5, "binary data"},
        {"not UTF-8", header + good + "\"S\"=\"\xFF\xFE\"\r\n", 5, "not UTF-8"},
        {"no final line end", header + "[HKEY_CURRENT_USER\\Software\\Ok]\r\n\"Good\"=\"yes\"", 4, "no line end"},
        {"no header", "[HKEY_CURRENT_USER\\Software\\Ok]\r\n\"Good\"=\"yes\"\r\n", 1, "does not begin with"},
        {"UTF-16 cut in half", "\xFF\xFE" + Wide(header + good) + "\x0A", 4, "inside a UTF-16 character"},
    };
    for (const auto& c : cases) {
        Temp_Dir dir;
        const std::string path = dir.File("registry.reg");
        Write_Bytes(path, c.bytes);
        Reg_File_Registry registry(path);
        ASSERT_FALSE(registry.Problems().empty()) << c.name;
        EXPECT_EQ(registry.Problems().front().line, c.line) << c.name;
        EXPECT_NE(registry.Problems().front().what.find(c.what), std::string::npos)
            << c.name << ": " << registry.Problems().front().what;
        Expect_Text(registry, "Software\\Ok", "Good", Registry_Type::String, "yes");
        EXPECT_FALSE(registry.Query(HKCU, "Software\\Ok", "Host")) << c.name;  // never under the wrong key

        try {
            registry.Set_String(HKCU, "Software\\Ok", "Good", "changed");
            ADD_FAILURE() << c.name << ": the write was not refused";
        } catch (const core::Run_Error& e) {
            EXPECT_EQ(e.Number(), core::Err_Registry_Write) << c.name;
            EXPECT_EQ(e.Description(), "Error in saving to the Registry") << c.name;
            EXPECT_EQ(e.Detail().rfind(path + ": line " + std::to_string(c.line) + ": ", 0), 0u)
                << c.name << ": " << e.Detail();
        }
        EXPECT_EQ(Read_Bytes(path), c.bytes) << c.name;
        Expect_Text(registry, "Software\\Ok", "Good", Registry_Type::String, "yes");
    }
}

// Cut-off and random files must never crash the reader; they only add problems.
TEST(Reg_File_Registry, GarbageNeverCrashes) {
    const std::string export_text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"
        "\"E\"=hex(2):25,00,41,00,25,00,\\\r\n  00,00\r\n\"S\"=\"a\\\\b\\\"\"\r\n@=dword:00000001\r\n";
    // Each input, and whether it is sure to have a problem: a file cut off
    // anywhere but at a line end must have one, so must a long run of noise.
    std::vector<std::pair<std::string, bool>> inputs;
    for (std::size_t cut = 0; cut <= export_text.size(); ++cut)
        inputs.emplace_back(export_text.substr(0, cut),
                            cut > 0 && export_text[cut - 1] != '\r' && export_text[cut - 1] != '\n');
    const std::string wide = "\xFF\xFE" + Wide(export_text);
    for (std::size_t cut = 0; cut <= wide.size(); ++cut)
        inputs.emplace_back(wide.substr(0, cut),
                            cut == 1 || (cut > 2 && (cut % 2 == 1 || (wide[cut - 2] != '\r' && wide[cut - 2] != '\n'))));
    std::mt19937 random(20240611);
    for (int i = 0; i < 200; ++i) {
        std::string noise(static_cast<std::size_t>(random() % 300), '\0');
        for (char& c : noise) c = static_cast<char>(random() % 256);
        // Sprinkle in the characters the reader reacts to.
        for (std::size_t k = 0; k < noise.size(); k += 7) noise[k] = "[]\"@=\\\r\n:,-;%$"[random() % 15];
        inputs.emplace_back((i % 2 ? "Windows Registry Editor Version 5.00\r\n" : "") + noise, noise.size() >= 20);
    }
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    for (const auto& [input, has_problem] : inputs) {
        Write_Bytes(path, input);
        const Reg_File_Registry registry(path);
        registry.Sub_Keys(HKCU, "Software");
        registry.Query(HKCU, "Software\\A", "E");
        if (has_problem) {
            EXPECT_FALSE(registry.Problems().empty()) << testing::PrintToString(input);
        }
    }
    Write_Bytes(path, wide);
    EXPECT_TRUE(Reg_File_Registry(path).Problems().empty());
}

TEST(Reg_File_Registry, FailedWriteLeavesTheFileAndTheObjectAsTheyWere) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    const std::string original =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n\"S\"=\"old\"\r\n";
    Write_Bytes(path, original);
    Reg_File_Registry registry(path);

    bool refused = false;
    std::string detail;
    {
        test_support::File_Size_Limit limit(original.size());  // the new text is longer: the disk is "full"
        try {
            registry.Set_String(HKCU, "Software\\A", "S", "a longer new text");
        } catch (const core::Run_Error& e) {
            refused = e.Number() == core::Err_Registry_Write &&
                      e.Description() == "Error in saving to the Registry";
            detail = e.Detail();
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(detail.rfind(path + ": ", 0), 0u) << detail;
    EXPECT_NE(detail.find("File too large"), std::string::npos) << detail;
    EXPECT_EQ(Read_Bytes(path), original);
    EXPECT_FALSE(test_support::Exists(dir.File("registry.MKW")));
    Expect_Text(registry, "Software\\A", "S", Registry_Type::String, "old");

    registry.Set_String(HKCU, "Software\\A", "S", "new");  // and it still works afterwards
    Expect_Text(Reg_File_Registry(path), "Software\\A", "S", Registry_Type::String, "new");
}

TEST(Reg_File_Registry, FolderThatCannotBeMadeRefusesTheWrite) {
    Temp_Dir dir;
    const std::string path = dir.File("config/registry.reg");
    Reg_File_Registry registry(path);  // no folder yet: an empty registry
    Write_Bytes(dir.File("config"), "a file where the folder should be");
    try {
        registry.Set_Number(HKCU, "Software\\A", "N", 1);
        FAIL() << "the write was not refused";
    } catch (const core::Run_Error& e) {
        EXPECT_EQ(e.Number(), core::Err_Registry_Write);
        EXPECT_NE(e.Detail().find(path), std::string::npos) << e.Detail();
        EXPECT_NE(e.Detail().find("Not a directory"), std::string::npos) << e.Detail();
    }
    EXPECT_EQ(Read_Bytes(dir.File("config")), "a file where the folder should be");
}

TEST(Reg_File_Registry, UnstorableNamesAndTextsAreRefusedBeforeWriting) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    Reg_File_Registry registry(path);
    const struct {
        const char* key;
        const char* name;
        const char* text;
    } cases[] = {
        {"Software\\A", "two\nlines", "x"},
        {"Software\\Line\r\nBreak", "n", "x"},
        {"Software\\A", "n", "\xC3("},
        {"Software\\\xFF", "n", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(registry.Set_String(HKCU, c.key, c.name, c.text), core::Run_Error) << c.name;
        EXPECT_FALSE(test_support::Exists(path));
    }
}

TEST(Reg_File_Registry, UnreadableFileThrowsNamingThePath) {
    Temp_Dir dir;
    try {
        Reg_File_Registry registry(dir.Path());  // a folder cannot be read as a file
        FAIL() << "no error";
    } catch (const core::Run_Error& e) {
        EXPECT_NE(e.Detail().find(dir.Path()), std::string::npos) << e.Detail();
    }
}

// Two copies of the program share the file: a write starts from what is there now.
TEST(Reg_File_Registry, WriteKeepsWhatAnotherWriterStoredMeanwhile) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    Reg_File_Registry first(path);
    Reg_File_Registry second(path);
    first.Set_String(HKCU, "Software\\A", "From first", "1");
    second.Set_String(HKCU, "Software\\A", "From second", "2");
    const Reg_File_Registry reader(path);
    Expect_Text(reader, "Software\\A", "From first", Registry_Type::String, "1");
    Expect_Text(reader, "Software\\A", "From second", Registry_Type::String, "2");
}

}  // namespace

namespace {

TEST(Reg_File_Registry, GroupedChangesLandTogetherOrNotAtAll) {
    Temp_Dir dir;
    const std::string path = dir.File("registry.reg");
    const std::string key = "Software\\FTP Explorer\\Profiles\\site";
    {
        Reg_File_Registry registry(path);
        registry.Set_String(Registry_Root::Current_User, key, "Keep", "old");
    }
    const std::string before = Read_Bytes(path);

    {  // a refused value drops the values written before it in the group
        Reg_File_Registry registry(path);
        platform::Registry_Changes changes(registry);
        registry.Set_String(Registry_Root::Current_User, key, "Host", "ftp.example.com");
        EXPECT_THROW(registry.Set_String(Registry_Root::Current_User, key, "InitialPath", "/caf\xE9"),
                     core::Run_Error);
    }
    EXPECT_EQ(Read_Bytes(path), before);
    EXPECT_FALSE(Reg_File_Registry(path).Query(Registry_Root::Current_User, key, "Host"));

    {  // a failed commit leaves the file and the object as they were
        Reg_File_Registry registry(path);
        platform::Registry_Changes changes(registry);
        registry.Set_String(Registry_Root::Current_User, key, "Host", std::string(4000, 'h'));
        bool refused = false;
        {
            test_support::File_Size_Limit limit(before.size() + 100);
            try {
                changes.Commit();
            } catch (const core::Run_Error& e) {
                refused = e.Number() == core::Err_Registry_Write;
            }
        }
        EXPECT_TRUE(refused);
        EXPECT_FALSE(registry.Query(Registry_Root::Current_User, key, "Host"));
    }
    EXPECT_EQ(Read_Bytes(path), before);

    Reg_File_Registry registry(path);
    {
        platform::Registry_Changes changes(registry);
        registry.Set_String(Registry_Root::Current_User, key, "Host", "ftp.example.com");
        registry.Set_Number(Registry_Root::Current_User, key, "AnonLogin", 1);
        EXPECT_EQ(Read_Bytes(path), before) << "nothing is written before the commit";
        changes.Commit();
    }
    const Reg_File_Registry reread(path);
    EXPECT_EQ(reread.Query(Registry_Root::Current_User, key, "Host")->text, "ftp.example.com");
    EXPECT_EQ(reread.Query(Registry_Root::Current_User, key, "AnonLogin")->number, 1u);
    EXPECT_EQ(reread.Query(Registry_Root::Current_User, key, "Keep")->text, "old");
}

}  // namespace
