#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace stores {

// The charset label a Netscape bookmark file declares in its head, as browsers
// find it: the first <META> before the listing starts (its first <DL>, <DT> or
// <H3>) that has a charset attribute, or an HTTP-EQUIV="Content-Type" whose
// CONTENT names one ("text/html; charset=ISO-8859-1"). A UTF-8 byte order mark
// overrides any declaration: "UTF-8". Empty when the head declares none.
std::string Declared_Charset(std::string_view head);

// "" when Markstow can read and write text in the charset the head declares (or
// the head declares none); otherwise why not, in the words that follow the
// file's path. A charset must be one ICU knows, and must keep the bytes of the
// markup (tags, quotes, line breaks) apart from those of the text, as the
// ASCII-based charsets do.
std::string Charset_Problem(std::string_view head);

// How a Netscape bookmark file encodes its text. Markstow keeps its strings in
// UTF-8: names read from the file are converted from its charset, and what is
// written into it is converted to it. A file that declares no charset, or
// UTF-8, is read and written as the bytes stand.
class Netscape_Charset {
public:
    Netscape_Charset();  // UTF-8
    Netscape_Charset(Netscape_Charset&&) noexcept;
    Netscape_Charset& operator=(Netscape_Charset&&) noexcept;
    ~Netscape_Charset();

    // The charset the head of the file at `path` (its first bytes, as many as a
    // format check reads) declares. Throws the file's Invalid_File_Format
    // naming the charset when Markstow cannot use it (Charset_Problem).
    static Netscape_Charset Of_Head(std::string_view head, const std::string& path);
    static Netscape_Charset Of_File(const std::string& path);

    bool Is_Utf8() const { return !converters_; }
    // The file's bytes as UTF-8 (an ISO-8859-1 or US-ASCII file is read as
    // windows-1252, as browsers read it). Bytes the charset does not define
    // become substitute characters.
    std::string To_Utf8(std::string_view bytes) const;
    // HTML text in UTF-8 (an entry Markstow writes) in the charset. A character
    // the charset cannot hold is written as a character reference ("&#8364;"),
    // and inside the quoted value of an HREF as its UTF-8 bytes, percent-encoded.
    std::string From_Utf8(std::string_view html) const;
    // An address for an HREF, in the charset as From_Utf8 writes it there.
    std::string Href_From_Utf8(std::string_view url) const;

    // ICU's converters, kept out of sight of the code that includes this.
    struct Converters;

private:
    std::unique_ptr<Converters> converters_;
};

}  // namespace stores
