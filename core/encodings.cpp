/*
 * Converts between UTF-8 and UTF-16LE and splits a text file into its byte order mark and body.
 * Utf8_Sequence_At is the one UTF-8 decoder. Is_Utf8 uses its strict rules, while Utf8_To_Utf16le
 * uses its lenient rules, so the lone surrogates that Utf16le_To_Utf8 writes as three-byte forms
 * come back as the same units. Decode_Text_File records the form it found, and Encode_Text_File
 * writes text back in that form.
 */
#include "core/encodings.h"

namespace core {
namespace {

// Low byte first, so 0x20AC is written as AC 20.
void Append_Unit(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

}  // namespace

std::string_view Without_Utf8_Bom(std::string_view text) {
    if (text.substr(0, Utf8_Bom.size()) == Utf8_Bom) text.remove_prefix(Utf8_Bom.size());
    return text;
}

void Append_Utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Example: U+00E9 gives 0xC0 | 0x03 and 0x80 | 0x29, that is, C3 A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t Utf8_Sequence_At(std::string_view text, std::size_t at, Utf8_Rules rules, std::uint32_t* code_point) {
    // `at` must be inside the text, since the lead byte is read before any length check.
    const auto lead = static_cast<unsigned char>(text[at]);
    const bool strict = rules == Utf8_Rules::Strict;
    std::uint32_t cp = lead;
    std::size_t length = 1;
    // The allowed range of the second byte; the rest are plain continuation bytes.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= (strict ? 0xC2 : 0xC0) && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (strict && lead == 0xE0) low = 0xA0;   // overlong
        if (strict && lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= (strict ? 0xF4 : 0xF7)) {
        length = 4;
        cp = lead & 0x07;
        if (strict && lead == 0xF0) low = 0x90;   // overlong
        if (strict && lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text gives 0 here, before any continuation byte past
    // the end is read.
    if (text.size() - at < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        // Only the second byte has a narrowed range. Under the strict rules, E0 9F BF fails
        // because 9F is below A0, which would make it an overlong form.
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (code_point) *code_point = cp;
    return length;
}

bool Is_Utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8_Sequence_At(text, at, Utf8_Rules::Strict);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::optional<std::string> Utf16le_To_Utf8(std::string_view bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    const auto unit_at = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const std::uint32_t unit = unit_at(i);
        // A high surrogate combines only with a following low one; `i + 3` makes sure that next
        // unit exists. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = unit_at(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                Append_Utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Any other unit, a lone surrogate included, is appended as its own code point.
        Append_Utf8(out, unit);
    }
    return out;
}

std::optional<std::string> Utf8_To_Utf16le(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t length = Utf8_Sequence_At(text, i, Utf8_Rules::Lenient, &cp);
        if (length == 0) return std::nullopt;
        // Example: U+1F600 less 0x10000 is 0xF600, which gives D800 + 0x3D and DC00 + 0x200, that
        // is, D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            Append_Unit(out, 0xD800 + (cp >> 10));
            Append_Unit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            Append_Unit(out, cp);
        }
        i += length;
    }
    return out;
}

Decoded_Text_File Decode_Text_File(std::string_view bytes) {
    Decoded_Text_File file;
    if (bytes.substr(0, Utf16le_Bom.size()) == Utf16le_Bom) {
        file.form = {std::string(Utf16le_Bom), true};
        std::string_view body = bytes.substr(Utf16le_Bom.size());
        // The odd byte is dropped and flagged so that the conversion below always gets an even
        // count and cannot fail.
        file.cut_short = body.size() % 2 != 0;
        if (file.cut_short) body.remove_suffix(1);
        file.text = *Utf16le_To_Utf8(body);  // an even count always converts
    } else {
        const std::string_view body = Without_Utf8_Bom(bytes);
        // The mark is whatever Without_Utf8_Bom removed: the UTF-8 mark or nothing. `utf16` stays
        // false.
        file.form.bom = std::string(bytes.substr(0, bytes.size() - body.size()));
        file.text = std::string(body);
    }
    return file;
}

std::optional<std::string> Encode_Text_File(const Text_File_Form& form, std::string_view text) {
    // A UTF-8 form writes the text as it is, so only the UTF-16 form can give nothing.
    if (!form.utf16) return form.bom + std::string(text);
    const auto encoded = Utf8_To_Utf16le(text);
    if (!encoded) return std::nullopt;
    return form.bom + *encoded;
}

}  // namespace core
