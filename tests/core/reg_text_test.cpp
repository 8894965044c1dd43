/*
 * Checks Reg_Text, which reads registry export text into keys and values and produces edited
 * copies of that text. The files may be UTF-16LE with a byte order mark or single-byte text, under
 * a versioned header or REGEDIT4. With_Value returns an Edit that holds either the new bytes or a
 * refusal message. The Set helper rebuilds the Reg_Text from those bytes, so every later check
 * reads the edited file as a fresh parse. The tests cover text round trips, rewrites that keep the
 * file's form, lookups that ignore case, implied and deleted keys, problem lists with line
 * numbers, refusal of names that cannot be stored, and input that is cut short or random.
 */
#include "core/reg_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/registry_checks.h"

namespace {

using core::Reg_Text;
using platform::Registry_Root;
using platform::Registry_Type;
using platform::Registry_Value;
using test_support::Expect_Text;

// Every test works under the current-user root.
constexpr auto HKCU = Registry_Root::Current_User;
const std::string Profile_Key = "Software\\FTP Explorer\\Profiles\\Home";

// Each UTF-16 unit is written low byte first, giving the little-endian layout of a regedit export.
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

// Moving past the inserted text by to.size() keeps a `to` that contains `from` from being replaced
// again; for example, "|" becomes the line end with no looping.
std::string Replace_All(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Only the text is set; the type is left at Registry_Value's default, which the round-trip test
// reads back as String.
Registry_Value String_Value(const std::string& text) {
    Registry_Value value;
    value.text = text;
    return value;
}

Registry_Value Number_Value(std::uint32_t number) {
    Registry_Value value;
    value.type = Registry_Type::Number;
    value.number = number;
    return value;
}

// Sets a value the way the registry file does: the edited text replaces the old.
void Set(Reg_Text& text, const std::string& key, const std::string& name, const Registry_Value& value) {
    // On success the refusal message is empty. The ASSERT returns only from this helper, so the
    // calling test goes on after a failure here.
    Reg_Text::Edit edit = text.With_Value(HKCU, key, name, value);
    ASSERT_EQ(edit.refused, "") << key << " / " << name;
    text = Reg_Text(std::move(edit.bytes));
}

// Every text comes back whole, whatever the file's kind; texts with line breaks
// cannot stand in quotes and go as hex(1), which must read back the same.
TEST(Reg_Text, TextsRoundTripInEveryKindOfFile) {
    // The three starting points are an empty file, a UTF-16 export header with its byte order
    // mark, and a REGEDIT4 header.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"new file", ""},
        {"UTF-16LE export", "\xFF\xFE" + Wide("Windows Registry Editor Version 5.00\r\n\r\n")},
        {"REGEDIT4", "REGEDIT4\n\n"},
    };
    // The texts cover quotes and backslashes that need escaping, a trailing backslash, UTF-8
    // sequences of two to four bytes, edge blanks, a tab, every kind of line break, and one text
    // long enough to span many continuation lines.
    const std::vector<std::string> texts = {
        "",
        "plain",
        "back\\slash \"quoted\" and \\\" both",
        "ends in a backslash\\",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x9C\x93 \xF0\x9F\x93\x81",
        "  blanks around  ",
        "tab\there",
        "two\r\nlines\nand a lone\rCR",
        std::string(70000, 'x') + "\n" + std::string(300, 'y'),
    };
    for (const auto& [kind, start] : files) {
        Reg_Text registry(start);
        for (std::size_t i = 0; i < texts.size(); ++i)
            Set(registry, "Software\\Texts", "Value " + std::to_string(i), String_Value(texts[i]));
        // Parsing the written bytes again checks that the emitted form reads back, not just the
        // Reg_Text that was edited in memory.
        const Reg_Text again(registry.Bytes());
        // The streamed message is evaluated only when the expectation fails, so front() is called
        // only when the list has a problem in it.
        EXPECT_TRUE(again.Problems().empty()) << kind << ": " << again.Problems().front().what;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto value = again.Query(HKCU, "Software\\Texts", "Value " + std::to_string(i));
            ASSERT_TRUE(value) << kind << " text " << i;
            EXPECT_EQ(value->type, Registry_Type::String) << kind << " text " << i;
            EXPECT_EQ(value->text, texts[i]) << kind << " text " << i;
        }
    }
}

// The export stores hex(2) as UTF-16LE bytes with a terminating zero unit, split over backslash
// continuation lines. The hex and hex(7) values have no typed reading and come back as Other
// carrying their raw text.
TEST(Reg_Text, ReadsARegeditExportInUtf16) {
    const Reg_Text registry(
        "\xFF\xFE" +
        Utf16le(u"Windows Registry Editor Version 5.00\r\n"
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
    EXPECT_TRUE(registry.Problems().empty());
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    Expect_Text(registry, key, "Favorites", Registry_Type::Expandable_String, "%USERPROFILE%\\Favorites");
    Expect_Text(registry, key, "caf\xC3\xA9", Registry_Type::String,
                "Gr\xC3\xBC\xC3\x9F"
                "e \xF0\x9F\x93\x81");
    Expect_Text(registry, key, "Order", Registry_Type::Other, "hex:08,00,00,00,02,00");
    Expect_Text(registry, key, "Paths", Registry_Type::Other, "hex(7):61,00,00,00,00,00");
    // The value name is matched ignoring case, and dword:0000002A is hexadecimal for 42.
    const auto count = registry.Query(HKCU, key, "COUNT");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->number, 42u);
}

// A rewrite keeps the file's encoding, byte order mark and line end; it changes
// the value's own line, puts a new value after its key's last value and a new
// key at the end; every other byte stays.
TEST(Reg_Text, RewriteChangesOnlyTheValuesLinesAndKeepsTheFilesForm) {
    // Each "|" stands for the line end, and the form loop below replaces it with the line end of
    // each file kind.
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
    // The new value follows Login, its key's last value. The new key is appended after the file's
    // final blank line, so no extra blank line is added.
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
    // Two UTF-16LE forms and three UTF-8 forms test that the encoding, the byte order mark and the
    // CR LF, LF or lone CR ending all come back exactly.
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
        Reg_Text registry(bytes(original));
        ASSERT_TRUE(registry.Problems().empty()) << form.name << ": " << registry.Problems().front().what;

        Set(registry, Profile_Key, "Host", String_Value("ftp.example.org"));
        EXPECT_EQ(registry.Bytes(), bytes(host_changed)) << form.name;

        Set(registry, Profile_Key, "AnonLogin", Number_Value(1));
        // The trailing backslash on the key path is ignored, as the expected header shows.
        Set(registry, "Software\\FTP Explorer\\FTP Explorer\\Settings\\", "LastProfile", String_Value("Home"));
        EXPECT_EQ(registry.Bytes(), bytes(all_changed)) << form.name;
        // A value line with spaces around "=" is read as usual.
        Expect_Text(registry, "Software\\Other", "Spaced", Registry_Type::String, "odd but fine");
    }
}

TEST(Reg_Text, Regedit4FileKeepsItsFormAndSingleByteHexTexts) {
    const std::string original =
        "REGEDIT4\r\n"
        "\r\n"
        "[HKCU\\Software\\Old]\r\n"
        "\"Temp\"=hex(2):25,54,45,4d,50,25,5c,78,00\r\n";
    Reg_Text registry(original);
    Expect_Text(registry, "Software\\Old", "Temp", Registry_Type::Expandable_String, "%TEMP%\\x");
    Set(registry, "Software\\Old", "Lines", String_Value("a\nb"));
    EXPECT_EQ(registry.Bytes(), original + "\"Lines\"=hex(1):61,0a,62,00\r\n");
}

TEST(Reg_Text, LongHexTextsKeepWithinEightyColumns) {
    // A text that ends in a line break must go as hex(1), so the 200 characters become a hex list
    // long enough to wrap over many lines.
    const std::string line = core::Reg_Value_Line("Long", String_Value(std::string(200, 'x') + "\n"), true, "\r\n");
    std::size_t lines = 0;
    // Each line is at most 80 bytes before its line end, and every line but the last ends in the
    // continuation backslash.
    for (std::size_t at = 0; at < line.size(); ++lines) {
        const std::size_t end = line.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends with the file's line end";
        EXPECT_LE(end - at, 80u) << line.substr(at, end - at);
        if (end + 2 < line.size()) {
            EXPECT_EQ(line[end - 1], '\\') << "a line that goes on ends in \"\\\"";
        }
        at = end + 2;
    }
    EXPECT_GT(lines, 5u);
    // An empty value name is written as "@", and 10 becomes eight lower-case hex digits.
    EXPECT_EQ(core::Reg_Value_Line("", Number_Value(10), true, "\n"), "@=dword:0000000a\n");
}

TEST(Reg_Text, KeysAndValuesMatchIgnoringCase) {
    const std::string original =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKCU\\Software\\FTP Explorer\\Profiles\\Home]\r\n"
        "\"Host\"=\"ftp.example.com\"\r\n";
    // The spellings differ in case, and they add a leading, doubled or trailing backslash; each
    // must name the same key.
    const struct {
        const char* key;
        const char* value;
    } spellings[] = {
        {"Software\\FTP Explorer\\Profiles\\Home", "Host"},
        {"SOFTWARE\\ftp explorer\\PROFILES\\home", "HOST"},
        {"software\\Ftp Explorer\\profiles\\HOME\\", "host"},
        {"\\Software\\\\FTP Explorer\\Profiles\\Home", "hOsT"},
    };
    Reg_Text registry(original);
    for (const auto& spelling : spellings) {
        EXPECT_TRUE(registry.Key_Exists(HKCU, spelling.key)) << spelling.key;
        Expect_Text(registry, spelling.key, spelling.value, Registry_Type::String, "ftp.example.com");
    }
    // A name that is only a prefix of the key does not match it.
    EXPECT_FALSE(registry.Query(HKCU, "Software\\FTP Explorer\\Profiles\\Hom", "Host"));

    // A set under another spelling replaces the line and keeps the file's spelling.
    Set(registry, "SOFTWARE\\ftp explorer\\PROFILES\\home", "HOST", String_Value("ftp.example.org"));
    EXPECT_EQ(registry.Bytes(), Replace_All(original, "ftp.example.com", "ftp.example.org"));
    // A new subkey's header uses the full root name and the file's spelling for the part that
    // exists. A blank line goes before it because the file did not end with one.
    Set(registry, "SOFTWARE\\ftp explorer\\PROFILES\\home\\NEW", "x", String_Value("1"));
    EXPECT_EQ(registry.Bytes(), Replace_All(original, "ftp.example.com", "ftp.example.org") +
                                    "\r\n[HKEY_CURRENT_USER\\Software\\FTP Explorer\\Profiles\\Home\\NEW]\r\n"
                                    "\"x\"=\"1\"\r\n");
}

// Lines here are headers with no values, a deleted value ("=-"), a deleted key ("[-...]") that
// takes its child with it, and a short HKLM root.
TEST(Reg_Text, SubKeysInFirstSeenOrderWithImpliedKeysAndDeletions) {
    const Reg_Text registry(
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
    EXPECT_TRUE(registry.Problems().empty());
    // Subkeys come in first-seen order: Zeta and ZETA merge under the first spelling, Alpha exists
    // only through a deeper key, and mid stays even though its only value was deleted.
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

// Text with problems reads as far as it makes sense, keeps a list of what is
// wrong, and refuses every edit, naming the first problem's line.
TEST(Reg_Text, MalformedTextReadsWhatItCanAndRefusesEdits) {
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
        const Reg_Text registry(c.bytes);
        ASSERT_FALSE(registry.Problems().empty()) << c.name;
        EXPECT_EQ(registry.Problems().front().line, c.line) << c.name;
        EXPECT_NE(registry.Problems().front().what.find(c.what), std::string::npos)
            << c.name << ": " << registry.Problems().front().what;
        // The good value before the fault stays readable whatever comes after it.
        Expect_Text(registry, "Software\\Ok", "Good", Registry_Type::String, "yes");
        EXPECT_FALSE(registry.Query(HKCU, "Software\\Ok", "Host")) << c.name;  // never under the wrong key

        const auto edit = registry.With_Value(HKCU, "Software\\Ok", "Good", String_Value("changed"));
        // An rfind at position 0 that returns 0 means the refusal starts with "line N: ".
        EXPECT_EQ(edit.refused.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << c.name << ": " << edit.refused;
        EXPECT_EQ(edit.bytes, "") << c.name;
    }
}

// Unstorable returns nothing for a storable triple and a message otherwise. With_Value refuses
// with that same message and no bytes.
TEST(Reg_Text, UnstorableNamesAndTextsAreRefused) {
    const struct {
        const char* key;
        const char* name;
        const char* text;
        const char* why;
    } cases[] = {
        {"Software\\A", "two\nlines", "x", "the value name \"two\nlines\" cannot be stored"},
        {"Software\\Line\r\nBreak", "n", "x", "the key name \"Line\r\nBreak\" cannot be stored"},
        {"Software\\A", "n", "\xC3(", "the text of \"n\" is not UTF-8"},
        {"Software\\\xFF", "n", "x", "the key name \"\xFF\" cannot be stored"},
        {"Software\\A", "surrogate", "\xED\xA0\x80", "the text of \"surrogate\" is not UTF-8"},
    };
    const Reg_Text registry;
    for (const auto& c : cases) {
        EXPECT_EQ(Reg_Text::Unstorable(c.key, c.name, c.text), c.why) << c.name;
        const auto edit = registry.With_Value(HKCU, c.key, c.name, String_Value(c.text));
        EXPECT_EQ(edit.refused, c.why) << c.name;
        EXPECT_EQ(edit.bytes, "") << c.name;
    }
    EXPECT_EQ(Reg_Text::Unstorable("Software\\A", "",
                                   "Gr\xC3\xBC\xC3\x9F"
                                   "e"),
              std::nullopt);
}

// Cut-off and random files must never crash the reader; they only add problems.
TEST(Reg_Text, GarbageNeverCrashes) {
    const std::string export_text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"
        "\"E\"=hex(2):25,00,41,00,25,00,\\\r\n  00,00\r\n\"S\"=\"a\\\\b\\\"\"\r\n@=dword:00000001\r\n";
    // Each input, and whether it is sure to have a problem: a file cut off
    // anywhere but at a line end must have one, so must a long run of noise.
    std::vector<std::pair<std::string, bool>> inputs;
    // An ASCII cut must have a problem unless it is empty or ends right after a CR or LF.
    for (std::size_t cut = 0; cut <= export_text.size(); ++cut)
        inputs.emplace_back(export_text.substr(0, cut),
                            cut > 0 && export_text[cut - 1] != '\r' && export_text[cut - 1] != '\n');
    const std::string wide = "\xFF\xFE" + Wide(export_text);
    // In the UTF-16 copy, a cut of 1 splits the byte order mark and an odd cut splits a unit. An
    // even cut has a problem unless its last unit is a CR or LF, and a bare byte order mark has
    // none.
    for (std::size_t cut = 0; cut <= wide.size(); ++cut)
        inputs.emplace_back(wide.substr(0, cut),
                            cut == 1 ||
                                (cut > 2 && (cut % 2 == 1 || (wide[cut - 2] != '\r' && wide[cut - 2] != '\n'))));
    // The fixed seed makes the noise the same on every run, so any failure can be repeated.
    std::mt19937 random(20240611);
    for (int i = 0; i < 200; ++i) {
        std::string noise(static_cast<std::size_t>(random() % 300), '\0');
        for (char& c : noise) c = static_cast<char>(random() % 256);
        // Sprinkle in the characters the reader reacts to.
        for (std::size_t k = 0; k < noise.size(); k += 7) noise[k] = "[]\"@=\\\r\n:,-;%$"[random() % 15];
        // Odd rounds add a valid header. Noise of 20 bytes or more is expected to yield at least
        // one problem.
        inputs.emplace_back((i % 2 ? "Windows Registry Editor Version 5.00\r\n" : "") + noise, noise.size() >= 20);
    }
    for (const auto& [input, has_problem] : inputs) {
        const Reg_Text registry(input);
        // The results are thrown away; these calls only have to finish without crashing on the
        // parsed input.
        registry.Sub_Keys(HKCU, "Software");
        registry.Query(HKCU, "Software\\A", "E");
        if (has_problem) {
            EXPECT_FALSE(registry.Problems().empty()) << testing::PrintToString(input);
        }
    }
    // The full, uncut UTF-16 export reads with no problems.
    EXPECT_TRUE(Reg_Text(wide).Problems().empty());
}

}  // namespace
