/*
 * Converts between UTF-16LE bytes and UTF-8 while keeping unpaired surrogates. A high unit
 * followed by a low unit becomes one four-byte sequence, and any other unit becomes its own one-
 * to three-byte sequence. The reverse direction turns those three-byte surrogate values back into
 * single units. Both directions return nothing for input that does not split into whole units or
 * whole sequences.
 */
#include "core/utf16.h"

#include <cstdint>

namespace core {
namespace {

// The code point's bits are spread over a lead byte that marks the length and continuation bytes
// tagged 0x80 that carry six bits each; 0xE9 becomes 0xC3 0xA9.
void Append_Utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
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

// The low byte goes first, as little-endian order needs.
void Append_Unit(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

}  // namespace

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
        // A pair needs a whole second unit, so i + 3 must lie inside the bytes; D83D followed by
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = unit_at(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                Append_Utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        Append_Utf8(out, unit);
    }
    return out;
}

std::optional<std::string> Utf8_To_Utf16le(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = 0;
        std::size_t length = 0;
        if (b0 < 0x80) {
            cp = b0;
            length = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            length = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            length = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            length = 4;
        } else {
            return std::nullopt;
        }
        // A sequence that runs past the end gives nothing, and so does a following byte without
        // the 10xxxxxx tag.
        if (i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        // 0x1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, give D83D and its low ten bits,
        // 0x200, give DE00.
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

}  // namespace core
