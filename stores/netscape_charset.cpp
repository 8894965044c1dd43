#include "stores/netscape_charset.h"

#include <unicode/ucnv.h>

#include <cstdint>
#include <optional>

#include "core/encodings.h"
#include "core/files.h"
#include "core/text.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

constexpr std::string_view Blanks = " \t\r\n\f";

bool Is_Blank(char c) { return Blanks.find(c) != std::string_view::npos; }

void Skip_Blanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && Is_Blank(text[at])) ++at;
}

// The charset a CONTENT attribute names ("text/html; charset=Shift_JIS"), or
// nothing: the first "charset" followed by "=", its value quoted or up to a
// blank or ";".
std::optional<std::string_view> Charset_In_Content(std::string_view content) {
    std::size_t at = 0;
    for (;;) {
        at = core::Find_Ignoring_Case(content, "charset", at);
        if (at == std::string_view::npos) return std::nullopt;
        at += 7;
        Skip_Blanks(content, at);
        if (at < content.size() && content[at] == '=') break;
    }
    ++at;
    Skip_Blanks(content, at);
    if (at == content.size()) return std::nullopt;
    if (content[at] == '"' || content[at] == '\'') {
        const std::size_t close = content.find(content[at], at + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return content.substr(at + 1, close - at - 1);
    }
    std::size_t end = at;
    while (end < content.size() && !Is_Blank(content[end]) && content[end] != ';') ++end;
    return content.substr(at, end - at);
}

// The charset a <META> tag declares; `tag` starts after its name. Empty when
// it declares none.
std::string Charset_Of_Meta(std::string_view tag) {
    std::optional<std::string_view> charset, http_equiv, content;
    std::size_t at = 0;
    for (;;) {
        while (at < tag.size() && (Is_Blank(tag[at]) || tag[at] == '/')) ++at;
        if (at >= tag.size() || tag[at] == '>') break;
        const std::size_t name_start = at;
        while (at < tag.size() && !Is_Blank(tag[at]) && tag[at] != '=' && tag[at] != '>' && tag[at] != '/') ++at;
        const std::string_view name = tag.substr(name_start, at - name_start);
        Skip_Blanks(tag, at);
        std::string_view value;
        if (at < tag.size() && tag[at] == '=') {
            ++at;
            Skip_Blanks(tag, at);
            if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
                const std::size_t close = tag.find(tag[at], at + 1);
                const std::size_t end = close == std::string_view::npos ? tag.size() : close;
                value = tag.substr(at + 1, end - at - 1);
                at = end + 1;
            } else {
                const std::size_t start = at;
                while (at < tag.size() && !Is_Blank(tag[at]) && tag[at] != '>') ++at;
                value = tag.substr(start, at - start);
            }
        }
        if (name.empty()) {
            ++at;  // a stray "=" or quote: step over it
            continue;
        }
        if (core::Equal_Ignoring_Case(name, "charset") && !charset) charset = value;
        if (core::Equal_Ignoring_Case(name, "http-equiv") && !http_equiv) http_equiv = value;
        if (core::Equal_Ignoring_Case(name, "content") && !content) content = value;
    }
    if (charset) return core::Trim_Blanks(*charset);
    if (http_equiv && content && core::Equal_Ignoring_Case(core::Trimmed_Blanks(*http_equiv), "content-type"))
        if (const auto named = Charset_In_Content(*content)) return core::Trim_Blanks(*named);
    return {};
}

bool Is_Name_Character(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

struct Closing {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, Closing>;

Converter Open_Converter(const char* name) {
    UErrorCode error = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &error));
    if (U_FAILURE(error)) return nullptr;
    return converter;
}

// The bytes of markup: every printable ASCII character but the two that some
// Japanese charsets show as other signs, the tab and the line breaks.
std::string Markup_Bytes() {
    std::string bytes = "\t\n\r";
    for (char c = ' '; c < '\x7F'; ++c)
        if (c != '\\' && c != '~') bytes += c;
    return bytes;
}

// True when the converter reads and writes markup as the ASCII bytes it is,
// and no byte sequence takes a byte that delimits markup as part of a
// character: the tags can then be found in the file's bytes as they stand.
bool Keeps_Markup(UConverter* converter) {
    const UConverterType type = ucnv_getType(converter);
    if (type != UCNV_SBCS && type != UCNV_MBCS && type != UCNV_LATIN_1 && type != UCNV_US_ASCII) return false;
    static const std::string markup = Markup_Bytes();
    const std::u16string units(markup.begin(), markup.end());
    for (const char byte : markup) {
        UChar read[4];
        UErrorCode error = U_ZERO_ERROR;
        ucnv_reset(converter);
        const int32_t length = ucnv_toUChars(converter, read, 4, &byte, 1, &error);
        if (U_FAILURE(error) || length != 1 || read[0] != static_cast<UChar>(byte)) return false;
    }
    std::string written(markup.size() * 4, '\0');
    UErrorCode error = U_ZERO_ERROR;
    ucnv_reset(converter);
    const int32_t length = ucnv_fromUChars(converter, written.data(), static_cast<int32_t>(written.size()),
                                           units.data(), static_cast<int32_t>(units.size()), &error);
    if (U_FAILURE(error) || written.substr(0, static_cast<std::size_t>(length)) != markup) return false;
    if (type != UCNV_MBCS) return true;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (const char delimiter : std::string_view("<>\"&\r\n")) {
            const char pair[2] = {static_cast<char>(lead), delimiter};
            UChar read[4];
            UErrorCode pair_error = U_ZERO_ERROR;
            ucnv_reset(converter);
            const int32_t read_length = ucnv_toUChars(converter, read, 4, pair, 2, &pair_error);
            if (U_FAILURE(pair_error) || read_length < 1 || read[read_length - 1] != static_cast<UChar>(delimiter))
                return false;
        }
    }
    return true;
}

bool Is_Utf(UConverterType type) {
    return type == UCNV_UTF8 || type == UCNV_UTF16 || type == UCNV_UTF16_BigEndian || type == UCNV_UTF16_LittleEndian;
}

// The converters for a declared charset: none for UTF-8 (and for no
// declaration), or why Markstow cannot use it.
std::unique_ptr<Netscape_Charset::Converters> Open_Charset(const std::string& label, std::string& problem);

}  // namespace

struct Netscape_Charset::Converters {
    Converter decoder;
    Converter encoder;
};

std::string Declared_Charset(std::string_view head) {
    if (head.substr(0, core::Utf8_Bom.size()) == core::Utf8_Bom) return "UTF-8";
    for (std::size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at)) {
        if (head.substr(at, 4) == "<!--") {
            const std::size_t end = head.find("-->", at + 4);
            if (end == std::string_view::npos) return {};
            at = end + 3;
            continue;
        }
        std::size_t end = at + 1;
        while (end < head.size() && Is_Name_Character(head[end])) ++end;
        const std::string_view name = head.substr(at + 1, end - at - 1);
        // The listing has begun: a declaration after it is not the file's.
        if (core::Equal_Ignoring_Case(name, "DL") || core::Equal_Ignoring_Case(name, "DT") ||
            core::Equal_Ignoring_Case(name, "H3"))
            return {};
        if (core::Equal_Ignoring_Case(name, "META")) {
            const std::size_t close = head.find('>', end);
            std::string charset = Charset_Of_Meta(
                head.substr(end, close == std::string_view::npos ? std::string_view::npos : close - end));
            if (!charset.empty()) return charset;
        }
        at = end;
    }
    return {};
}

std::string Charset_Problem(std::string_view head) {
    std::string problem;
    Open_Charset(Declared_Charset(head), problem);
    return problem;
}

namespace {

std::unique_ptr<Netscape_Charset::Converters> Open_Charset(const std::string& label, std::string& problem) {
    problem.clear();
    // Most files declare UTF-8: they need no converter, nor ICU's tables loaded.
    if (label.empty() || core::Equal_Ignoring_Case(label, "UTF-8") || core::Equal_Ignoring_Case(label, "utf8"))
        return nullptr;
    auto converters = std::make_unique<Netscape_Charset::Converters>();
    // A NUL would cut the name short (and an empty one opens the system's own converter).
    if (label.find('\0') == std::string::npos) converters->encoder = Open_Converter(label.c_str());
    if (!converters->encoder) {
        problem = "declares its text in the charset \"" + label + "\", which Markstow does not know";
        return nullptr;
    }
    const UConverterType type = ucnv_getType(converters->encoder.get());
    // Browsers read a file whose markup declares UTF-16 as UTF-8: markup that
    // can be read as ASCII is not UTF-16.
    if (Is_Utf(type)) return nullptr;
    if (!Keeps_Markup(converters->encoder.get())) {
        problem = "declares its text in the charset \"" + label +
                  "\", in which Markstow cannot tell the markup from the text";
        return nullptr;
    }
    // Browsers read ISO-8859-1 and US-ASCII as windows-1252, whose quotes and
    // dashes old exports hold; what Markstow writes keeps to the charset named.
    const bool as_windows_1252 = type == UCNV_LATIN_1 || type == UCNV_US_ASCII;
    converters->decoder = Open_Converter(as_windows_1252 ? "windows-1252" : label.c_str());
    if (!converters->decoder) {
        problem = "declares its text in the charset \"" + label + "\", which Markstow does not know";
        return nullptr;
    }
    // Only a character the charset holds is written in it; any other is
    // written another way (From_Utf8), never as a look-alike.
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converters->encoder.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    ucnv_setFallback(converters->encoder.get(), false);
    return converters;
}

// Where the value of an attribute opens at `quote`, the attribute's name.
std::string_view Attribute_Before(std::string_view html, std::size_t quote) {
    std::size_t at = quote;
    while (at > 0 && Is_Blank(html[at - 1])) --at;
    if (at == 0 || html[at - 1] != '=') return {};
    --at;
    while (at > 0 && Is_Blank(html[at - 1])) --at;
    const std::size_t end = at;
    while (at > 0 && !Is_Blank(html[at - 1]) && html[at - 1] != '<' && html[at - 1] != '"' && html[at - 1] != '\'')
        --at;
    return html.substr(at, end - at);
}

void Append_Percent_Encoded(std::string& out, std::string_view bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        out += '%';
        out += Hex[value >> 4];
        out += Hex[value & 0x0F];
    }
}

// Appends a character (its UTF-8 sequence and code point) in the encoder's
// charset, or else as a reference: percent-encoded in an address, a
// character reference in text.
void Append_Character(UConverter* encoder, std::string& out, std::string_view sequence, std::uint32_t code_point,
                      bool href) {
    UChar units[2];
    int32_t unit_count = 1;
    if (code_point < 0x10000) {
        units[0] = static_cast<UChar>(code_point);
    } else {
        units[0] = static_cast<UChar>(0xD7C0 + (code_point >> 10));
        units[1] = static_cast<UChar>(0xDC00 | (code_point & 0x3FF));
        unit_count = 2;
    }
    char written[16];
    UErrorCode error = U_ZERO_ERROR;
    ucnv_reset(encoder);
    const int32_t length = ucnv_fromUChars(encoder, written, sizeof written, units, unit_count, &error);
    if (U_SUCCESS(error) && length > 0)
        out.append(written, static_cast<std::size_t>(length));
    else if (href)
        Append_Percent_Encoded(out, sequence);
    else
        out += "&#" + std::to_string(code_point) + ";";
}

// Converts the text from UTF-8, ASCII as it stands; `in_href` says, for each
// byte that starts a character beyond ASCII, whether it stands in an address.
template <class In_Href>
std::string Converted(UConverter* encoder, std::string_view text, In_Href&& in_href) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            out += text[at++];
            continue;
        }
        const bool href = in_href(at);
        std::uint32_t code_point = 0;
        const std::size_t length = core::Utf8_Sequence_At(text, at, core::Utf8_Rules::Strict, &code_point);
        if (length == 0) {  // not UTF-8: a byte that stands for no character
            if (href)
                Append_Percent_Encoded(out, text.substr(at, 1));
            else
                out += "&#65533;";
            ++at;
            continue;
        }
        Append_Character(encoder, out, text.substr(at, length), code_point, href);
        at += length;
    }
    return out;
}

}  // namespace

Netscape_Charset::Netscape_Charset() = default;
Netscape_Charset::Netscape_Charset(Netscape_Charset&&) noexcept = default;
Netscape_Charset& Netscape_Charset::operator=(Netscape_Charset&&) noexcept = default;
Netscape_Charset::~Netscape_Charset() = default;

Netscape_Charset Netscape_Charset::Of_Head(std::string_view head, const std::string& path) {
    std::string problem;
    Netscape_Charset charset;
    charset.converters_ = Open_Charset(Declared_Charset(head), problem);
    if (!problem.empty()) throw Invalid_File_Format(path, problem);
    return charset;
}

Netscape_Charset Netscape_Charset::Of_File(const std::string& path) {
    const auto head = core::Read_File_Head_If_Exists(path, Format_Check_Head_Bytes);
    if (!head) return {};
    return Of_Head(*head, path);
}

std::string Netscape_Charset::To_Utf8(std::string_view bytes) const {
    if (!converters_) return std::string(bytes);
    UConverter* const decoder = converters_->decoder.get();
    // A byte becomes at most one character of the Basic Multilingual Plane, or
    // two bytes one beyond it: three bytes of UTF-8 a byte are room enough.
    std::string text(bytes.size() * 3 + 4, '\0');
    UErrorCode error = U_ZERO_ERROR;
    ucnv_reset(decoder);
    int32_t length = ucnv_toAlgorithmic(UCNV_UTF8, decoder, text.data(), static_cast<int32_t>(text.size()),
                                        bytes.data(), static_cast<int32_t>(bytes.size()), &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        text.assign(static_cast<std::size_t>(length), '\0');
        error = U_ZERO_ERROR;
        ucnv_reset(decoder);
        length = ucnv_toAlgorithmic(UCNV_UTF8, decoder, text.data(), static_cast<int32_t>(text.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &error);
    }
    text.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
    return text;
}

std::string Netscape_Charset::From_Utf8(std::string_view html) const {
    if (!converters_) return std::string(html);
    // Where the text stands: the markup before `at` tells, read up to there once.
    std::size_t read_to = 0;
    bool in_tag = false;
    char quote = 0;
    bool in_href = false;  // inside the quoted value of an HREF
    return Converted(converters_->encoder.get(), html, [&](std::size_t at) {
        for (; read_to < at; ++read_to) {
            const char c = html[read_to];
            if (!in_tag) {
                in_tag = c == '<';
            } else if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '>') {
                in_tag = false;
            } else if (c == '"' || c == '\'') {
                quote = c;
                in_href = core::Equal_Ignoring_Case(Attribute_Before(html, read_to), "HREF");
            }
        }
        return in_tag && quote && in_href;
    });
}

std::string Netscape_Charset::Href_From_Utf8(std::string_view url) const {
    if (!converters_) return std::string(url);
    return Converted(converters_->encoder.get(), url, [](std::size_t) { return true; });
}

}  // namespace stores
