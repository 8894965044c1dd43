/*
 * Turns any file's bytes into UTF-8 a text box can show, and maps byte offsets in that text to
 * UTF-16 positions. Displayable_Text decodes the byte order mark through Decode_Text_File and then
 * walks the text once. It copies ASCII runs whole and checks every other byte with
 * Utf8_Sequence_At under the strict rules.
 */
#include "core/display_text.h"

#include "core/encodings.h"

namespace core {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD

bool Is_Shown_Control(unsigned char c) { return c == '\t' || c == '\f'; }

}  // namespace

std::string Displayable_Text(std::string_view bytes) {
    const Decoded_Text_File decoded = Decode_Text_File(bytes);
    const std::string_view text = decoded.text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x80) {
            // Plain ASCII is nearly all of most files: copy the run at once.
            std::size_t end = at + 1;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 &&
                   static_cast<unsigned char>(text[end]) < 0x80)
                ++end;
            out.append(text, at, end - at);
            at = end;
        } else if (c == '\r') {
            out += '\n';
            // A CR LF pair advances two bytes and so gives a single LF: "a\r\nb" becomes "a\nb".
            at += (at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
        } else if (c == '\n' || Is_Shown_Control(c)) {
            out += static_cast<char>(c);
            ++at;
        } else if (c < 0x20) {
            out += Replacement;
            ++at;
        } else if (const std::size_t length = Utf8_Sequence_At(text, at, Utf8_Rules::Strict); length > 0) {
            out.append(text, at, length);
            at += length;
        } else {
            out += Replacement;
            ++at;
        }
    }
    return out;
}

void To_Utf16_Positions(std::string_view utf8, std::vector<std::size_t>& offsets) {
    std::size_t byte = 0;
    std::size_t unit = 0;
    // Because the offsets are sorted, `byte` and `unit` carry over from one offset to the next and
    // the text is scanned once. For "aé😀", offsets {1, 3, 7} become {1, 2, 4}.
    for (std::size_t& offset : offsets) {
        for (; byte < offset && byte < utf8.size(); ++byte) {
            const auto c = static_cast<unsigned char>(utf8[byte]);
            // A lead byte counts one unit, a four-byte sequence two (a surrogate
            // pair); continuation bytes count none.
            if ((c & 0xC0) != 0x80) unit += c >= 0xF0 ? 2 : 1;
        }
        offset = unit;
    }
}

}  // namespace core
