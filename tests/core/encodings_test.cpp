/*
 * Tests conversion between UTF-8 and UTF-16LE, and the decoding and re-encoding of text files. One
 * table compares strict UTF-8 checking with the lenient conversion. A round trip shows that
 * surrogate pairs and lone surrogates survive. Each decoded file, re-encoded with its detected
 * form, gives back its exact bytes.
 */
#include "core/encodings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Strict reading is for text we write as UTF-8; lenient reading accepts the
// shape of UTF-8 only, so the lone surrogates a UTF-16 file may hold come back.
TEST(Encodings, StrictAndLenientUtf8) {
    // strict is the expected Is_Utf8 result and lenient is whether Utf8_To_Utf16le returns a
    // value; rows where only lenient holds have the shape of UTF-8 but are rejected by strict
    // reading.
    const struct {
        const char* name;
        std::string text;
        bool strict;
        bool lenient;
    } cases[] = {
        {"ASCII", "plain", true, true},
        {"two bytes", "caf\xC3\xA9", true, true},
        {"four bytes", "\xF0\x9F\x93\x81", true, true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, true},
        {"overlong two bytes", "\xC0\x80", false, true},
        {"overlong three bytes", "\xE0\x80\x80", false, true},
        {"surrogate", "\xED\xA0\x80", false, true},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, true},
        {"lone continuation byte", "\x80", false, false},
        {"cut short", "\xE2\x9C", false, false},
        {"bad continuation byte", "\xC3(", false, false},
        {"no such lead byte", "\xF8\x80\x80\x80\x80", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::Is_Utf8(c.text), c.strict) << c.name;
        EXPECT_EQ(core::Utf8_To_Utf16le(c.text).has_value(), c.lenient) << c.name;
    }
    std::uint32_t code_point = 0;
    // Returns the byte length of the sequence that starts at offset 1, just after the "a", and
    // writes its value through the pointer.
    EXPECT_EQ(core::Utf8_Sequence_At("a\xF0\x9F\x93\x81", 1, core::Utf8_Rules::Strict, &code_point), 4u);
    EXPECT_EQ(code_point, 0x1F4C1u);
}

TEST(Encodings, AppendUtf8WritesEachLength) {
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0x41, "A"},
        {0xE9, "\xC3\xA9"},
        {0x2713, "\xE2\x9C\x93"},
        {0x1F4C1, "\xF0\x9F\x93\x81"},
    };
    for (const auto& [code_point, bytes] : cases) {
        // Starting from "x" shows that Append_Utf8 appends rather than replaces; the rows cover
        // one code point for each encoded length, one to four bytes.
        std::string out = "x";
        core::Append_Utf8(out, code_point);
        EXPECT_EQ(out, "x" + bytes) << code_point;
    }
}

TEST(Encodings, Utf16KeepsSurrogatePairsAndLoneSurrogates) {
    // The length is passed because the literal holds zero bytes; the lone surrogate comes out as a
    // three-byte sequence that converts back unchanged.
    const std::string pair_and_lone(
        "\x3D\xD8\xC1\xDC"
        "A\x00"
        "\x00\xD8",
        8);  // U+1F4C1, "A", a lone high surrogate
    const auto text = core::Utf16le_To_Utf8(pair_and_lone);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "\xF0\x9F\x93\x81"
              "A"
              "\xED\xA0\x80");
    EXPECT_EQ(core::Utf8_To_Utf16le(*text), pair_and_lone);
    EXPECT_EQ(core::Utf16le_To_Utf8(std::string("A\x00\x42", 3)), std::nullopt) << "an odd byte count";
}

TEST(Encodings, TextFilesKeepTheirForm) {
    const std::string utf16_body("[\x00S\x00]\x00\r\x00\n\x00", 10);
    const struct {
        const char* name;
        std::string bytes;
        std::string bom;
        bool utf16;
        std::string text;
    } cases[] = {
        {"UTF-8", "[S]\r\n", "", false, "[S]\r\n"},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF[S]\n", "\xEF\xBB\xBF", false, "[S]\n"},
        {"UTF-16LE", "\xFF\xFE" + utf16_body, "\xFF\xFE", true, "[S]\r\n"},
        {"half a byte order mark", "\xEF\xBB[S]", "", false, "\xEF\xBB[S]"},
        {"empty", "", "", false, ""},
    };
    for (const auto& c : cases) {
        const core::Decoded_Text_File file = core::Decode_Text_File(c.bytes);
        EXPECT_EQ(file.form.bom, c.bom) << c.name;
        EXPECT_EQ(file.form.utf16, c.utf16) << c.name;
        EXPECT_EQ(file.text, c.text) << c.name;
        EXPECT_FALSE(file.cut_short) << c.name;
        // Re-encoding with the detected form must reproduce the input exactly, so the mark, the
        // UTF-16 form and CR LF all survive.
        EXPECT_EQ(core::Encode_Text_File(file.form, file.text), c.bytes) << c.name;
    }

    // One extra byte after the whole two-byte units sets cut_short instead of failing the decode.
    const auto cut = core::Decode_Text_File("\xFF\xFE" + utf16_body + "\x41");
    EXPECT_TRUE(cut.cut_short);
    EXPECT_EQ(cut.text, "[S]\r\n") << "the whole characters before the cut are read";
    // Text that does not even have the shape of UTF-8 cannot be encoded as UTF-16, so no bytes
    // come back.
    EXPECT_EQ(core::Encode_Text_File({"\xFF\xFE", true}, "\xC3("), std::nullopt);
    EXPECT_EQ(core::Without_Utf8_Bom("\xEF\xBB\xBF\xEF\xBB\xBFx"), "\xEF\xBB\xBFx") << "only one mark is dropped";
}

}  // namespace
