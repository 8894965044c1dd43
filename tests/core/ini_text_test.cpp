/*
 * Checks Ini_Text, which parses INI bytes, answers lookups that ignore case and edits the text by
 * rewriting only the lines an edit touches, so every other byte survives. The first tests feed
 * small literal texts. The Ini_Text_Real tests load recorded files through Real_Fixture and
 * compare each edited result with the original bytes after Replaced_Once swaps in the one expected
 * change. Together they cover where edits land: a changed value stays on its own line, a new key
 * follows its section's last key line and a new section goes at the end. They also check that the
 * file's line ending, missing final line end, byte order mark and UTF-16 encoding are kept.
 */
#include "core/ini_text.h"

#include <gtest/gtest.h>

#include "core/encodings.h"
#include "core/run_error.h"
#include "tests/support/real_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using core::Ini_Text;
using test_support::Read_Bytes;
using test_support::Real_Fixture;

// The bytes with one exact occurrence of `from` replaced by `to`; fails the test
// when `from` is not there exactly once.
std::string Replaced_Once(const std::string& bytes, const std::string& from, const std::string& to) {
    // Neither check stops the test, so the replace is guarded: a missing `from` returns the bytes
    // unchanged, and the caller's comparison then fails as well.
    const auto at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // Searching again from at + 1 also catches a second occurrence that overlaps the first.
    EXPECT_EQ(bytes.find(from, at + 1), std::string::npos) << from;
    std::string out = bytes;
    if (at != std::string::npos) out.replace(at, from.size(), to);
    return out;
}

// The input mixes the awkward cases: "Host" and "host" in one section, padding and a tab around a
// value, a key without "=", a repeated section header in another case, and a header with no
// closing bracket.
TEST(Ini_Text, ReadsUnderTheProfileStringRules) {
    const Ini_Text ini = Ini_Text::Parse(
        "; comment=not a key\n"
        "[Sites]\n"
        "  Host =  example.org  \t\n"
        "host=second\n"
        "Empty=\n"
        "bare line\n"
        "[sites]\n"
        "Late=ignored\n"
        "[Broken\n"
        "Odd=1\n");
    EXPECT_EQ(ini.Get("SITES", "HOST"), "example.org");  // first match, trimmed
    EXPECT_EQ(ini.Get("Sites", "Empty"), "");
    EXPECT_EQ(ini.Get("Sites", "bare line"), "");
    EXPECT_EQ(ini.Get("Sites", "Late"), std::nullopt);  // only the first section of a name counts
    // Odd follows both the repeated [sites] header and the cut-short header, so it reaches neither
    // Sites nor Broken.
    EXPECT_EQ(ini.Get("Sites", "Odd"), std::nullopt);
    EXPECT_EQ(ini.Get("Broken", "Odd"), std::nullopt);  // a header cut short names no section
    EXPECT_EQ(ini.Get("Sites", "missing"), std::nullopt);
    EXPECT_EQ(ini.Get("Nowhere", "Host"), std::nullopt);
    // Comment lines before the first header belong to no section, so even an empty section name
    // finds nothing there.
    EXPECT_EQ(ini.Get("", "comment"), std::nullopt);
    const std::vector<std::string> names{"Sites"};
    // The repeated section is listed once under its first spelling, and the unclosed header adds
    // no name.
    EXPECT_EQ(ini.Section_Names(), names);
}

// The value is replaced from after the "=" to the line end, so the " = " spacing stays but the
// trailing "; note" goes with the old value.
TEST(Ini_Text, EditsTouchOnlyTheirLine) {
    const std::string before = "[A]\r\nx = 1 ; note\r\n\r\n[B]\r\ny=2\r\n";
    Ini_Text ini = Ini_Text::Parse(before);
    EXPECT_TRUE(ini.Set("a", "X", "changed"));
    EXPECT_EQ(ini.Bytes(), "[A]\r\nx = changed\r\n\r\n[B]\r\ny=2\r\n");
    // Setting the value a key already holds returns false.
    EXPECT_FALSE(ini.Set("A", "x", "changed"));

    // A new key goes after the section's last key line, ahead of the blank line that separates it
    // from [B].
    EXPECT_TRUE(ini.Set("A", "new", "v"));
    EXPECT_EQ(ini.Bytes(), "[A]\r\nx = changed\r\nnew=v\r\n\r\n[B]\r\ny=2\r\n");
    EXPECT_TRUE(ini.Set("C", "z", "3"));
    EXPECT_EQ(ini.Bytes(), "[A]\r\nx = changed\r\nnew=v\r\n\r\n[B]\r\ny=2\r\n[C]\r\nz=3\r\n");
    // Removals match names ignoring case, and Remove_Section takes the header together with its
    // key lines.
    EXPECT_TRUE(ini.Remove_Key("B", "Y"));
    EXPECT_TRUE(ini.Remove_Section("c"));
    EXPECT_EQ(ini.Bytes(), "[A]\r\nx = changed\r\nnew=v\r\n\r\n[B]\r\n");
}

// With no final line end, a new key in the last section gets a line end before it and none after,
// while an added section ends each of its lines.
TEST(Ini_Text, KeepsTheFilesOwnLineEndingAndMissingFinalEnd) {
    Ini_Text lf = Ini_Text::Parse("[A]\nx=1");
    lf.Set("A", "y", "2");
    EXPECT_EQ(lf.Bytes(), "[A]\nx=1\ny=2");
    lf.Set("B", "z", "3");
    EXPECT_EQ(lf.Bytes(), "[A]\nx=1\ny=2\n[B]\nz=3\n");

    // A file that uses lone CRs keeps them on the rewritten line.
    Ini_Text cr = Ini_Text::Parse("[A]\rx=1\r");
    cr.Set("A", "x", "2");
    EXPECT_EQ(cr.Bytes(), "[A]\rx=2\r");

    // The second argument sets the line end for a text that has none to copy.
    Ini_Text fresh = Ini_Text::Parse("", "\n");
    fresh.Set("General", "Version", "1");
    EXPECT_EQ(fresh.Bytes(), "[General]\nVersion=1\n");
}

TEST(Ini_Text, RefusesNamesAndValuesThatWouldBreakTheFile) {
    // Each refused Set throws before touching the bytes: a line break in the value, "=" in the
    // key, "]" in the section name and "[" at the start of the key.
    Ini_Text ini;
    EXPECT_THROW(ini.Set("A", "k", "two\nlines"), core::Run_Error);
    EXPECT_THROW(ini.Set("A", "k=v", "x"), core::Run_Error);
    EXPECT_THROW(ini.Set("A]", "k", "x"), core::Run_Error);
    EXPECT_THROW(ini.Set("A", "[k", "x"), core::Run_Error);
    EXPECT_EQ(ini.Bytes(), "");
}

TEST(Ini_Text, SurvivesGarbage) {
    std::string garbage;
    // Because 131 is odd, each run of 256 steps yields every byte value exactly once, so the input
    // is full of stray brackets, "=" signs and line ends.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    Ini_Text ini = Ini_Text::Parse(garbage);
    EXPECT_EQ(ini.Bytes(), garbage);
    ini.Set("Added", "key", "value");
    EXPECT_EQ(ini.Get("Added", "key"), "value");
    // The original bytes must stay untouched as a prefix, with the new section only appended.
    EXPECT_EQ(ini.Bytes().substr(0, garbage.size()), garbage);
}

TEST(Ini_Text_Real, ChangingOneSiteKeyChangesOneLine) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    const std::string before = Read_Bytes(Real_Fixture("ini/WS_FTP_6.05_sites_WS_FTP.ini"));
    Ini_Text ini = Ini_Text::Parse(before);
    EXPECT_EQ(ini.Get("scit linux server (uofw)", "host"), "mi-linux.wlv.ac.uk");
    // The lookup finds the line under a different case, and the rewritten line keeps the file's
    // own "HOST=" spelling.
    ini.Set("SCIT linux server (UofW)", "HOST", "example.org");
    EXPECT_EQ(ini.Bytes(), Replaced_Once(before, "HOST=mi-linux.wlv.ac.uk\r\n", "HOST=example.org\r\n"));
}

TEST(Ini_Text_Real, MissingKeyLandsAtTheEndOfItsSection) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    const std::string before = Read_Bytes(Real_Fixture("ini/WS_FTP_6.05_sites_WS_FTP.ini"));
    Ini_Text ini = Ini_Text::Parse(before);
    ini.Set("My Documents ( UofW)", "PASSWORD", "x");
    // The new key lands just before the next section header, with nothing between them.
    EXPECT_EQ(ini.Bytes(), Replaced_Once(before, "ldir0=U:\\\r\n[SCIT", "ldir0=U:\\\r\nPASSWORD=x\r\n[SCIT"));

    const std::string win = Read_Bytes(Real_Fixture("ini/windows1.01_WIN.INI"));
    Ini_Text win_ini = Ini_Text::Parse(win);
    win_ini.Set("colors", "ButtonFace", "192 192 192");
    EXPECT_EQ(win_ini.Bytes(),
              Replaced_Once(win, "Background=0 255 64\r\n", "Background=0 255 64\r\nButtonFace=192 192 192\r\n"));
}

TEST(Ini_Text_Real, MissingSectionLandsAtTheEndOfTheFile) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    const std::string before = Read_Bytes(Real_Fixture("ini/windows1.01_WIN.INI"));
    Ini_Text ini = Ini_Text::Parse(before);
    ini.Set("Markstow", "Key", "Value");
    EXPECT_EQ(ini.Bytes(), before + "[Markstow]\r\nKey=Value\r\n");
}

TEST(Ini_Text_Real, ByteOrderMarkAndMissingFinalLineEnd) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    const std::string before = Read_Bytes(Real_Fixture("ini/windows10_system_utf8bom_no_final_newline.ini"));
    Ini_Text ini = Ini_Text::Parse(before);
    EXPECT_EQ(ini.Get("386Enh", "woafont"), "dosapp.fon");  // the first header follows a comment and the mark
    ini.Set("vcache", "MaxFileCache", "9000");
    EXPECT_EQ(ini.Bytes(), Replaced_Once(before, "MaxFileCache=8096", "MaxFileCache=9000"));
    ini.Set("vcache", "ChunkSize", "512");
    // The file's missing final line end stays missing, and the new key is joined on with CR LF.
    EXPECT_EQ(ini.Bytes(), Replaced_Once(before, "MaxFileCache=8096", "MaxFileCache=9000\r\nChunkSize=512"));
}

TEST(Ini_Text_Real, Utf16FileIsEditedInItsOwnEncoding) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    const std::string before = Read_Bytes(Real_Fixture("ini/windows_Favorites_desktop_utf16le_bom.ini"));
    Ini_Text ini = Ini_Text::Parse(before);
    // An empty reason means this UTF-16 file is open for editing.
    EXPECT_TRUE(ini.Unwritable_Reason().empty());
    EXPECT_EQ(ini.Get(".ShellClassInfo", "IconIndex"), "-173");
    ini.Set(".ShellClassInfo", "IconIndex", "-42");
    // Only ASCII is converted here, so the result is dereferenced without a check.
    const auto utf16 = [](const std::string& s) { return *core::Utf8_To_Utf16le(s); };
    EXPECT_EQ(ini.Bytes(), Replaced_Once(before, utf16("IconIndex=-173"), utf16("IconIndex=-42")));
}

TEST(Ini_Text_Real, DuplicateKeysAndKeysWithoutEquals) {
    MARKSTOW_REQUIRE_REAL_FIXTURES();
    const std::string system = Read_Bytes(Real_Fixture("ini/windows3x_system_386Enh_duplicate_device_keys.ini"));
    Ini_Text ini = Ini_Text::Parse(system);
    // Several keys share the name "device", and only the first one's line is read and changed.
    EXPECT_EQ(ini.Get("386enh", "device"), "*vpicd");
    ini.Set("386Enh", "device", "*changed");
    EXPECT_EQ(ini.Bytes(), Replaced_Once(system, "device=*vpicd\n", "device=*changed\n"));

    const std::string opera = Read_Bytes(Real_Fixture("ini/opera12_override_header_line_keys_without_equals.ini"));
    Ini_Text prefs = Ini_Text::Parse(opera);
    EXPECT_EQ(prefs.Get("feedly.com", "User Prefs|Force Encoding"), "");
    EXPECT_EQ(prefs.Get("feedly.com", "User Prefs|Target Destination"), "0");
    const auto overrides = prefs.Section("Overrides");
    ASSERT_EQ(overrides.size(), 1u);
    EXPECT_EQ(overrides[0].first, "feedly.com");
    // Reading alone leaves the bytes exactly as parsed.
    EXPECT_EQ(prefs.Bytes(), opera);
}

}  // namespace

namespace {

// A lone 0xE9 byte is not valid UTF-8, so it cannot be converted to UTF-16, and each Set throws
// while the bytes stay as they were.
TEST(Ini_Text, Utf16FileRefusesTextItCannotEncodeAndKeepsItsBytes) {
    const std::string before = "\xFF\xFE" + *core::Utf8_To_Utf16le("[S]\r\nk=v\r\n");
    core::Ini_Text ini = core::Ini_Text::Parse(before);
    EXPECT_THROW(ini.Set("S", "k", "caf\xE9"), core::Run_Error);  // Latin-1, not UTF-8
    EXPECT_THROW(ini.Set("S\xE9", "k", "v"), core::Run_Error);
    EXPECT_EQ(ini.Bytes(), before);
}

}  // namespace
