#include "stores/chromium.h"

#include <openssl/evp.h>

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "core/atomic_rewrite.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/run_error.h"
#include "core/text.h"
#include "platform/help.h"
#include "stores/browser_bridge.h"
#include "stores/firefox_places.h"
#include "stores/format_check.h"
#include "stores/formats.h"
#include "stores/running_program.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view Kind = "Chromium bookmark file";
constexpr std::int64_t Seconds_From_1601_To_1970 = 11644473600;
// The browsers' JSON reader stops at this depth, so a deeper file is none of
// theirs; refusing it also keeps the walks over the tree shallow.
constexpr int Max_Json_Depth = 200;

struct Root {
    std::string_view key;
    std::string_view title;  // as an English browser writes it
    std::string_view guid;   // fixed by the browser for each root
};
constexpr Root Roots[] = {
    {"bookmark_bar", "Bookmarks bar", "0bc5d13f-2cba-5d74-951f-3f233fe6c908"},
    {"other", "Other bookmarks", "82b081ec-3dd3-529c-8475-ab6c344590dd"},
    {"synced", "Mobile bookmarks", "4cf2e351-0e85-532b-bb37-df045d8f8d0f"},
};

constexpr std::string_view Checksum_Key = "checksum";
constexpr std::string_view Checksum_Sha256_Key = "checksum_sha256";

// ---- The checksum

class Digest {
public:
    explicit Digest(const EVP_MD* kind) : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_, kind, nullptr) != 1) throw std::bad_alloc();
    }
    ~Digest() { EVP_MD_CTX_free(context_); }
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void Add(std::string_view bytes) { EVP_DigestUpdate(context_, bytes.data(), bytes.size()); }
    std::string Hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context_, digest, &size);
        static constexpr char Digits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned int i = 0; i < size; ++i) {
            hex += Digits[digest[i] >> 4];
            hex += Digits[digest[i] & 0x0F];
        }
        return hex;
    }

private:
    EVP_MD_CTX* context_;
};

// Appends the UTF-16LE form of well-formed UTF-8 text (the JSON parser has
// checked every string it read).
void Append_Utf16le(std::string& out, std::string_view text) {
    const auto unit = [&out](std::uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = core::Utf8_Sequence_At(text, i, core::Utf8_Rules::Lenient, &code);
        if (length == 0) {
            code = 0xFFFD;
            ++i;
        } else {
            i += length;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
}

const std::string* String_At(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

bool Is_Folder(const Json& node) {
    const std::string* type = String_At(node, "type");
    return type && *type == "folder";
}

// Feeds the nodes to the checksum the way the browser does.
class Checksum {
public:
    explicit Checksum(bool sha256) : md5_(EVP_md5()) {
        if (sha256) sha256_.emplace(EVP_sha256());
    }
    void Node(const Json& node) {
        static const std::string none;
        const std::string* id = String_At(node, "id");
        const std::string* name = String_At(node, "name");
        title_.clear();
        Append_Utf16le(title_, name ? *name : none);
        Add(id ? *id : none);
        Add(title_);
        if (Is_Folder(node)) {
            Add("folder");
        } else {
            const std::string* url = String_At(node, "url");
            Add("url");
            Add(url ? *url : none);
        }
    }
    std::string Md5() { return md5_.Hex(); }
    std::string Sha256() { return sha256_ ? sha256_->Hex() : std::string(); }

private:
    void Add(std::string_view bytes) {
        md5_.Add(bytes);
        if (sha256_) sha256_->Add(bytes);
    }
    Digest md5_;
    std::optional<Digest> sha256_;
    std::string title_;
};

// A value of "roots" with a type is a root node: the standard three and ones
// a browser adds beside them (Vivaldi's "trash").
bool Is_Root_Node(const Json& value) { return value.is_object() && value.contains("type"); }

// Calls each(root) for every root node in the file's key order, which is the
// order its browser digests and lists them in. An object of root nodes (Opera's
// "custom_root": speed dial, trash, unsorted, userRoot) gives its own in its
// key order; keys that hold no node ("meta_info", "sync_transaction_version")
// are passed over.
template <class Roots, class Each>
void For_Each_Root(Roots& roots, Each&& each) {
    for (auto&& item : roots.items()) {
        if (item.key() == "meta_info") continue;  // the model's own pairs of text, whatever their keys
        auto& value = item.value();
        if (Is_Root_Node(value)) {
            each(value);
        } else if (value.is_object()) {
            for (auto& member : value)
                if (Is_Root_Node(member)) each(member);
        }
    }
}

// Calls each(node, level) for every node under the roots in tree order, the
// roots at level 0; the tree has been checked.
template <class Node, class Each>
void Walk(Node& node, int level, Each& each) {
    each(node, level);
    if (!Is_Folder(node)) return;
    for (auto& child : node["children"]) Walk(child, level + 1, each);
}

template <class Document, class Each>
void Walk_Roots(Document& document, Each&& each) {
    For_Each_Root(document["roots"], [&](auto& root) { Walk(root, 0, each); });
}

void Compute_Checksums(const Json& document, bool sha256, std::string& md5, std::string& sha) {
    Checksum checksum(sha256);
    Walk_Roots(document, [&](const Json& node, int) { checksum.Node(node); });
    md5 = checksum.Md5();
    sha = checksum.Sha256();
}

// ---- Reading

struct Bookmarks {
    Json document;
    // The text of every fractional or oversized number, in document order: the
    // parser keeps only a double, and the save writes each back as it stood.
    std::vector<std::string> number_texts;
    std::int64_t max_id = 0;
    bool has_md5 = false, has_sha256 = false;
    std::string md5, sha256;  // computed from the tree as read
};

std::string Not_Ours(const std::string& why) { return "is not a " + std::string(Kind) + ": " + why; }

// Builds the document as Json::parse does, noting the text of each number the
// parser can hold only as a double (1.50, 1e3, a 30-digit integer).
class Number_Keeping_Parser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    Number_Keeping_Parser(Json& document, std::vector<std::string>& texts)
        : json_sax_dom_parser(document), texts_(texts) {}
    bool number_float(double value, const std::string& text) {
        texts_.push_back(text);
        return json_sax_dom_parser::number_float(value, text);
    }

private:
    std::vector<std::string>& texts_;
};

// The numbers' texts, handed out in document order to the writer.
class Number_Texts {
public:
    explicit Number_Texts(const std::vector<std::string>* texts) : texts_(texts) {}
    // The text `value` was read from, or the shortest text of it for a number
    // the file did not hold.
    std::string Text_Of(const Json& value) {
        if (texts_ && next_ < texts_->size()) {
            const std::string& text = (*texts_)[next_];
            double read = 0;  // from_chars, not strtod: the decimal point is no locale's
            std::from_chars(text.data(), text.data() + text.size(), read);
            if (read == value.get<double>()) return (*texts_)[next_++];
        }
        return value.dump();
    }

private:
    const std::vector<std::string>* texts_;
    std::size_t next_ = 0;
};

bool Parse_Id(const std::string& text, std::int64_t& id) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    id = std::stoll(text);
    return id > 0;
}

// Why a node is not one the browser reads back as it stands; "" when it is.
std::string Node_Problem(const Json& node, std::unordered_set<std::int64_t>& ids, std::int64_t& max_id) {
    if (!node.is_object()) return Not_Ours("a bookmark is not a JSON object");
    const std::string* type = String_At(node, "type");
    if (!type || (*type != "url" && *type != "folder")) return Not_Ours("a bookmark has no type \"url\" or \"folder\"");
    const std::string* id_text = String_At(node, "id");
    std::int64_t id = 0;
    if (!id_text || !Parse_Id(*id_text, id))
        return "has a bookmark without a proper id: the browser would number them all anew";
    if (!ids.insert(id).second)
        return "has two bookmarks with the id " + *id_text + ": the browser would number them all anew";
    max_id = std::max(max_id, id);
    const auto name = node.find("name");
    if (name != node.end() && !name->is_string()) return Not_Ours("a bookmark's name is not text");
    if (*type == "url") {
        if (!String_At(node, "url")) return Not_Ours("a bookmark has no URL");
        return {};
    }
    const auto children = node.find("children");
    if (children == node.end() || !children->is_array()) return Not_Ours("a folder has no list of children");
    for (const Json& child : *children)
        if (std::string problem = Node_Problem(child, ids, max_id); !problem.empty()) return problem;
    return {};
}

// Reads the bytes into `out`: why they are no bookmark file the store can
// change as the browser would read it, or "" (the checksum is not compared).
std::string Read_Bookmarks(std::string_view bytes, Bookmarks& out) {
    if (std::string problem = Text_File_Problem(bytes, Kind, Empty_File::Refused); !problem.empty()) return problem;
    const std::string_view text = core::Without_Utf8_Bom(bytes);
    if (core::Json_Nests_Deeper_Than(text, Max_Json_Depth)) return Not_Ours("it nests deeper than a browser reads");
    try {
        Number_Keeping_Parser parser(out.document, out.number_texts);
        Json::sax_parse(text.begin(), text.end(), &parser);
    } catch (const Json::parse_error& e) {
        // Text after a whole document is "expected end of input", not a file cut short.
        if (std::string_view(e.what()).find("unexpected end of input") != std::string_view::npos)
            return "is cut short: its JSON ends before it is complete";
        return Not_Ours("it is not JSON (the text goes wrong at byte " + std::to_string(e.byte) + ")");
    }
    const Json& document = out.document;
    if (!document.is_object()) return Not_Ours("it is not a JSON object");
    const auto roots = document.find("roots");
    if (roots == document.end() || !roots->is_object())
        return Not_Ours("it has no \"roots\" holding the folders bookmark_bar, other and synced");
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) return Not_Ours("it has no version number");
    if (*version != 1)
        return "is a " + std::string(Kind) + " of version " + version->dump() + ": Markstow adds only to version 1";
    for (const auto key : {Checksum_Key, Checksum_Sha256_Key}) {
        const auto it = document.find(key);
        if (it != document.end() && !it->is_string()) return Not_Ours("its " + std::string(key) + " is not text");
    }
    out.has_md5 = document.contains(Checksum_Key);
    out.has_sha256 = document.contains(Checksum_Sha256_Key);
    for (const Root& root : Roots) {
        const auto node = roots->find(root.key);
        if (node == roots->end() || !node->is_object() || !Is_Folder(*node))
            return Not_Ours("its roots have no folder " + std::string(root.key));
    }
    // Ids are unique over every root, and a new one goes above them all.
    std::unordered_set<std::int64_t> ids;
    out.max_id = 0;
    std::string problem;
    For_Each_Root(*roots, [&](const Json& root) {
        if (problem.empty()) problem = Node_Problem(root, ids, out.max_id);
    });
    if (!problem.empty()) return problem;
    Compute_Checksums(document, out.has_sha256, out.md5, out.sha256);
    return {};
}

// Why the stored checksums do not fit the tree; "" when they do (or there is none).
std::string Checksum_Problem(const Bookmarks& bookmarks) {
    const auto differs = [&](std::string_view key, const std::string& computed) {
        const std::string* stored = String_At(bookmarks.document, key);
        return stored && *stored != computed;  // the browser compares them exactly
    };
    if (differs(Checksum_Key, bookmarks.md5) ||
        (bookmarks.has_sha256 && differs(Checksum_Sha256_Key, bookmarks.sha256)))
        return "does not match its checksum: another program changed or damaged it since the browser wrote it, so "
               "Markstow leaves it alone";
    return {};
}

Bookmarks Read_For_Change(const std::string& path, const std::optional<std::string>& bytes) {
    if (!bytes) throw core::Run_Error::Numbered(core::Err_File_Not_Found, path);
    Bookmarks bookmarks;
    std::string problem = Read_Bookmarks(*bytes, bookmarks);
    if (problem.empty()) problem = Checksum_Problem(bookmarks);
    if (!problem.empty()) throw Invalid_File_Format(path, problem);
    return bookmarks;
}

Bookmarks Read_File(const std::string& path) {
    const auto bytes = core::Read_File_If_Exists(path);
    if (!bytes) throw core::Run_Error::Numbered(core::Err_File_Not_Found, path);
    Bookmarks bookmarks;
    if (std::string problem = Read_Bookmarks(*bytes, bookmarks); !problem.empty())
        throw Invalid_File_Format(path, problem);
    return bookmarks;
}

// ---- Writing

std::string Line_Ending_Of(std::string_view bytes) {
    const auto lf = bytes.find('\n');
    return lf != std::string_view::npos && lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

// A string as the browser's JSON writer escapes it: "<" and the line and
// paragraph separators too, so the text can sit in a script; other control
// characters in upper-case hex; the rest, non-ASCII included, as it is.
void Append_Json_String(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '\\': out += "\\\\"; continue;
        case '"': out += "\\\""; continue;
        case '<': out += "\\u003C"; continue;
        default: break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
        } else if (c == 0xE2 && text.substr(i + 1, 1) == "\x80" &&
                   (text.substr(i + 2, 1) == "\xA8" || text.substr(i + 2, 1) == "\xA9")) {
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += text[i];
        }
    }
    out += '"';
}

// The browser's pretty layout: an object's keys one a line, three blanks an
// indent; an array on the line it starts, "[ " and " ]" around its items.
void Append_Json(std::string& out, const Json& value, std::size_t depth, Number_Texts& numbers) {
    if (value.is_object()) {
        out += "{\n";
        bool first = true;
        for (const auto& item : value.items()) {
            if (!first) out += ",\n";
            first = false;
            out.append(3 * (depth + 1), ' ');
            Append_Json_String(out, item.key());
            out += ": ";
            Append_Json(out, item.value(), depth + 1, numbers);
        }
        if (!first) out += '\n';
        out.append(3 * depth, ' ');
        out += '}';
    } else if (value.is_array()) {
        out += "[ ";
        bool first = true;
        for (const Json& item : value) {
            if (!first) out += ", ";
            first = false;
            Append_Json(out, item, depth, numbers);
        }
        out += " ]";
    } else if (value.is_string()) {
        Append_Json_String(out, value.get_ref<const std::string&>());
    } else if (value.is_number_float()) {
        out += numbers.Text_Of(value);
    } else {
        out += value.dump();  // integers, true, false and null are written alike
    }
}

// The document byte for byte as the browser writes it, so a change leaves the
// text of every other node as it was, with the file's byte order mark, line
// ending and final line end.
std::string Serialise(const Json& document, std::string_view old_bytes,
                      const std::vector<std::string>* number_texts = nullptr) {
    std::string text;
    Number_Texts numbers(number_texts);
    Append_Json(text, document, 0, numbers);
    const std::string ending = Line_Ending_Of(old_bytes);
    std::string bytes;
    if (old_bytes.substr(0, core::Utf8_Bom.size()) == core::Utf8_Bom) bytes = core::Utf8_Bom;
    if (ending == "\n") {
        bytes += text;
    } else {
        bytes.reserve(text.size() + text.size() / 16);
        for (const char c : text) {
            if (c == '\n') bytes += '\r';
            bytes += c;
        }
    }
    const auto last = old_bytes.find_last_not_of(" \t");
    if (old_bytes.empty() || (last != std::string_view::npos && old_bytes[last] == '\n')) bytes += ending;
    return bytes;
}

void Store_Checksums(Json& document, bool has_md5, bool has_sha256) {
    std::string md5, sha256;
    Compute_Checksums(document, has_sha256, md5, sha256);
    if (has_sha256) document[std::string(Checksum_Sha256_Key)] = sha256;
    if (has_md5) {
        document[std::string(Checksum_Key)] = md5;
    } else if (!has_sha256) {
        // The browser writes its checksum first.
        Json ordered = Json::object();
        ordered[std::string(Checksum_Key)] = md5;
        for (auto& [key, value] : document.items()) ordered[key] = std::move(value);
        document = std::move(ordered);
    }
}

std::string New_Guid() {
    std::random_device random;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t word = random();
        for (int j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    static constexpr char Digits[] = "0123456789abcdef";
    std::string guid;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) guid += '-';
        guid += Digits[bytes[i] >> 4];
        guid += Digits[bytes[i] & 0x0F];
    }
    return guid;
}

std::string Trimmed_Name(const Json& node) {
    const std::string* name = String_At(node, "name");
    return name ? core::Trim_Blanks(*name) : std::string();
}

// The chosen folder of that name in tree order (the order of the folder list,
// every root included), else the standard root an English browser gives that
// title (the roots' titles follow the browser's language).
Json* Find_Folder(Json& document, const Folder_Choice& folder, Folder_Seeker& seeker) {
    Json* found = nullptr;
    const auto look = [&](Json& node, int) {
        if (!Is_Folder(node)) return;
        const std::string name = Trimmed_Name(node);
        if (!name.empty() && seeker.Is_Chosen(name)) found = &node;
    };
    Walk_Roots(document, look);
    if (found) return found;
    for (const Root& root : Roots)
        if (core::Equal_Ignoring_Case(core::Trim_Blanks(folder.Name), root.title))
            return &document["roots"][std::string(root.key)];
    return nullptr;
}

// A scheme first ("https:"): the browser drops a bookmark whose URL it cannot
// parse, and one without a scheme is such a URL.
bool Has_Scheme(const std::string& url) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !letter(url[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// The node an entry describes, or why it cannot be one.
std::optional<Json> Parse_Entry(const std::string& entry, std::string& problem) {
    Json parsed = Json::parse(entry, nullptr, false);
    const std::string* type = parsed.is_object() ? String_At(parsed, "type") : nullptr;
    const std::string* name = type ? String_At(parsed, "name") : nullptr;
    const std::string* url = type ? String_At(parsed, "url") : nullptr;
    if (!type || !name || (*type != "url" && *type != "folder") || (*type == "url" && !url)) {
        problem = "the held entry is damaged";
        return std::nullopt;
    }
    if (*type == "url" && !Has_Scheme(*url)) {
        problem = "the browser keeps only addresses that start with a scheme such as https://, and would drop it";
        return std::nullopt;
    }
    return parsed;
}

std::string Text_Of(const Json& entry, std::string_view key, std::string_view otherwise = "0") {
    const std::string* text = String_At(entry, key);
    return text ? *text : std::string(otherwise);
}

// The node the browser would write, its keys in the browser's order.
Json New_Node(const Json& entry, std::int64_t id) {
    Json node = Json::object();
    const bool folder = Is_Folder(entry);
    if (folder) node["children"] = Json::array();
    node["date_added"] = Text_Of(entry, "date_added");
    node["date_last_used"] = "0";
    if (folder) node["date_modified"] = "0";
    node["guid"] = New_Guid();
    node["id"] = std::to_string(id);
    node["name"] = Text_Of(entry, "name", "");
    node["type"] = folder ? "folder" : "url";
    if (!folder) node["url"] = Text_Of(entry, "url", "");
    return node;
}

// ---- The running browser

std::string Browser_Name(const std::string& user_data) {
    const std::string folder = core::File_Name_Of(user_data);
    for (const Chromium_Browser& browser : Chromium_Browsers) {
        const std::string known = core::File_Name_Of(std::string(browser.user_data));
        if (core::Equal_Ignoring_Case(folder, known)) return std::string(browser.name);
    }
    // A user-data folder of its own: the family by the name of its format.
    return std::string(formats::Chromium);
}

// The tree a bridge lists: the browser's own roots in its order, as the file keeps them.
const Bridge_Tree_Shape Bridge_Shape{{}, {Roots[0].title, Roots[1].title, Roots[2].title}, true, false};

// The bridge of the browser running on the profile of `file`, when it answers;
// `browser` names the browser that runs, if any.
std::optional<Browser_Bridge> Running_Bridge(const Store_Context& context, const std::string& file,
                                             std::optional<std::string>& browser) {
    browser = Chromium_Running_On(file, context.Processes);
    if (!browser) return std::nullopt;
    return Browser_Bridge::Open(file, Bridge_Shape, *browser);
}

void File_Entry(Store_Context& context, Bookmark_State& state, Browser_Bridge& bridge, const Json& entry,
                Folder_Choice folder) {
    while (!folder.Name.empty() && folder.Name.back() == '\0') folder.Name.pop_back();
    Bridge_Item item{Text_Of(entry, "name", ""), std::nullopt};
    if (!Is_Folder(entry)) item.url = Text_Of(entry, "url", "");
    bridge.File(context, state, item, folder, item.url ? "the bookmark" : "a new folder");
}

// ---- The procedures

bool Read_Chromium_Folders(Store_Context& context, const Bookmark_State& state, Folder_List& folders) {
    std::optional<std::string> browser;
    if (const auto bridge = Running_Bridge(context, state.Current_File, browser)) {
        bridge->List_Folders(folders);
        return true;
    }
    const Bookmarks bookmarks = Read_File(state.Current_File);
    Walk_Roots(bookmarks.document, [&](const Json& node, int level) {
        if (!Is_Folder(node)) return;
        std::string name = Trimmed_Name(node);
        if (!name.empty()) folders.push_back({std::move(name), level});
    });
    return true;
}

// A browser running on the profile was asked about by the dispatch: the entry
// goes in through its bridge, or into the file.
void Write_Chromium_Entry(Store_Context& context, Bookmark_State& state, const std::string& entry) {
    Write_URL_to_Chromium(context, state, entry, state.Current_File, Chosen_Folder(state));
}

bool Duplicate_Chromium_URL(Store_Context& context, Bookmark_State& state) {
    const std::string stored = Chromium_Url_Form(state.Bookmark_URL);
    std::optional<std::string> browser;
    if (const auto bridge = Running_Bridge(context, state.Current_File, browser)) {
        const auto title = bridge->Title_Of({stored, state.Bookmark_URL});
        return title && Declines_Duplicate(context, "Bookmark \n" + state.Bookmark_URL + " " + *title +
                                                        "\nhas been found in your bookmark file");
    }
    const Bookmarks bookmarks = Read_File(state.Current_File);
    const Json* found = nullptr;
    Walk_Roots(bookmarks.document, [&](const Json& node, int) {
        const std::string* url = found || Is_Folder(node) ? nullptr : String_At(node, "url");
        if (url && (*url == stored || *url == state.Bookmark_URL)) found = &node;
    });
    if (!found) return false;
    return Declines_Duplicate(context, "Bookmark \n" + state.Bookmark_URL + " " + Text_Of(*found, "name", "") +
                                           "\nhas been found in your bookmark file");
}

int Create_New_Chromium_File(Store_Context& context, const std::string& path, const std::string&) {
    const std::string now = Chromium_Time(context.Clock.Unix_Time());
    Json document = Json::object();
    Json roots = Json::object();
    int id = 0;
    for (const Root& root : Roots) {
        Json node = Json::object();
        node["children"] = Json::array();
        node["date_added"] = now;
        node["date_last_used"] = "0";
        node["date_modified"] = "0";
        node["guid"] = root.guid;
        node["id"] = std::to_string(++id);
        node["name"] = root.title;
        node["type"] = "folder";
        roots[std::string(root.key)] = std::move(node);
    }
    document["roots"] = std::move(roots);
    document["version"] = 1;
    Store_Checksums(document, false, false);
    bool existed = false;
    try {
        core::Rewrite_File(path, [&](const std::optional<std::string>& bytes) -> std::optional<std::string> {
            existed = bytes.has_value();
            if (existed) return std::nullopt;  // another copy made it meanwhile: never overwritten
            return Serialise(document, "\n");
        });
    } catch (const core::Run_Error& e) {
        return e.Number();
    }
    return existed ? core::Err_File_Already_Exists : 0;
}

void Add_Chromium_Folder(Store_Context& context, Bookmark_State& state, const std::string& name) {
    Json entry = Json::object();
    entry["date_added"] = Chromium_Time(context.Clock.Unix_Time());
    entry["name"] = name;
    entry["type"] = "folder";
    std::optional<std::string> browser;
    if (auto bridge = Running_Bridge(context, state.Current_File, browser))
        return File_Entry(context, state, *bridge, entry, Chosen_Folder(state));
    if (browser) {
        platform::Tell(context.Dialogs,
                       Running_Text(Running_Words::Bookmark_File, *browser, "a new folder", state.Current_File) +
                           "Please retry later.",
                       platform::Icon::Exclamation, platform::help::Netscape_Running);
        state.Write_Failed = true;
        return;
    }
    Write_URL_to_Chromium(context, state, entry.dump(-1, ' ', false, Json::error_handler_t::replace),
                          state.Current_File, Chosen_Folder(state));
}

std::string Chromium_Entry(const Store_Context& context, const Bookmark_State& state) {
    Json entry = Json::object();
    entry["date_added"] = Chromium_Time(context.Clock.Unix_Time());
    entry["name"] = state.Bookmark_Description;
    entry["type"] = "url";
    // In the form the browser stores once it has loaded it, so that a later
    // duplicate check, ours or its own, finds it.
    entry["url"] = Chromium_Url_Form(state.Bookmark_URL);
    // Text that is not UTF-8 would make the browser's reader give up on the whole file.
    return entry.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Chromium_Format_Problem(std::string_view bytes) {
    Bookmarks bookmarks;
    std::string problem = Read_Bookmarks(bytes, bookmarks);
    return problem.empty() ? Checksum_Problem(bookmarks) : problem;
}

}  // namespace

const Store_Procedures Chromium_Procedures{Read_Chromium_Folders,    Write_Chromium_Entry, Duplicate_Chromium_URL,
                                           Create_New_Chromium_File, Add_Chromium_Folder,  Chromium_Entry,
                                           Chromium_Format_Problem};

std::string Chromium_Time(std::int64_t unix_time) {
    return std::to_string((unix_time + Seconds_From_1601_To_1970) * 1000000);
}

std::optional<std::string> Chromium_Checksum(std::string_view document, bool sha256) {
    Bookmarks bookmarks;
    if (!Read_Bookmarks(document, bookmarks).empty()) return std::nullopt;
    std::string md5, sha;
    Compute_Checksums(bookmarks.document, sha256, md5, sha);
    return sha256 ? sha : md5;
}

std::optional<std::string> Chromium_Running_On(const std::string& path, const platform::Processes& processes) {
    const std::string profile = core::Folder_Of(core::Resolve_Link(path));
    for (const std::string& folder : {profile, core::Folder_Of(profile)}) {
        const std::string link = folder + "/SingletonLock";
        const auto target = Lock_Link_Target(link);
        if (!target) continue;  // no lock: no browser holds the profile
        const std::string_view lock(*target);
        const auto dash = lock.rfind('-');
        long long pid = 0;
        // A lock that cannot be read, or one taken elsewhere, cannot be checked: it holds.
        if (dash == std::string_view::npos || lock.substr(0, dash) != processes.Host_Name() ||
            !core::Parse_Whole_Number(lock.substr(dash + 1), pid) || pid <= 0 ||
            Lock_Owner_Runs(link, static_cast<long>(pid), processes))
            return Browser_Name(folder);
    }
    return std::nullopt;
}

std::optional<std::string> Chromium_Runs(const Store_Context& context, const std::string& path) {
    std::optional<std::string> browser;
    if (Running_Bridge(context, path, browser)) return std::nullopt;
    return browser;
}

bool Chromium_Holds(const Store_Context& context, const std::string& entry, const std::string& path) {
    std::string problem;
    const std::optional<Json> parsed = Parse_Entry(entry, problem);
    if (!parsed) return false;
    const std::string url = Text_Of(*parsed, "url", "");
    const std::string name = Text_Of(*parsed, "name", "");
    const std::string added = Text_Of(*parsed, "date_added");
    const bool folder = Is_Folder(*parsed);
    // The browser writes its file a while after a change: its own tree knows at once.
    std::optional<std::string> browser;
    if (const auto bridge = folder ? std::nullopt : Running_Bridge(context, path, browser))
        return bridge->Holds(url, name);
    const Bookmarks bookmarks = Read_File(path);
    bool found = false;
    Walk_Roots(bookmarks.document, [&](const Json& node, int) {
        found = found || (Is_Folder(node) == folder && Text_Of(node, "name", "") == name &&
                          Text_Of(node, "date_added") == added && (folder || Text_Of(node, "url", "") == url));
    });
    return found;
}

void Write_URL_to_Chromium(Store_Context& context, Bookmark_State& state, const std::string& entry,
                           const std::string& file, const Folder_Choice& folder) {
    state.Write_Failed = false;
    Folder_Choice wanted = folder;
    while (!wanted.Name.empty() && wanted.Name.back() == '\0') wanted.Name.pop_back();
    std::string problem;
    const std::optional<Json> parsed = Parse_Entry(entry, problem);
    if (!parsed) {
        Refuse_Entry(context, state, "The bookmark", file, problem);
        return;
    }
    std::optional<std::string> browser;
    if (auto bridge = Running_Bridge(context, file, browser))
        return File_Entry(context, state, *bridge, *parsed, wanted);
    bool placed = false;
    Failing_On_Error(state, [&] {
        core::Rewrite_File(file, [&](const std::optional<std::string>& bytes) -> std::optional<std::string> {
            Bookmarks bookmarks = Read_For_Change(file, bytes);
            Folder_Seeker seeker(wanted);
            Json* target = wanted.Name.empty() ? nullptr : Find_Folder(bookmarks.document, wanted, seeker);
            state.Current_Section_Namesakes = seeker.Namesakes();
            placed = target != nullptr;
            if (!placed) return std::nullopt;  // the file stays as it was
            Json& children = (*target)["children"];
            Json node = New_Node(*parsed, bookmarks.max_id + 1);
            if (context.Options.New_Bookmarks_First)
                children.insert(children.begin(), std::move(node));
            else
                children.push_back(std::move(node));
            (*target)["date_modified"] = Chromium_Time(context.Clock.Unix_Time());
            Store_Checksums(bookmarks.document, bookmarks.has_md5, bookmarks.has_sha256);
            return Serialise(bookmarks.document, *bytes, &bookmarks.number_texts);
        });
    });
    if (!placed) Refuse_Missing_Folder(context, state, wanted.Name);
}

const Running_Program Chromium_Program{Chromium_Runs,
                                       nullptr,
                                       [](std::string_view entry) {
                                           std::string problem;
                                           Parse_Entry(std::string(entry), problem);
                                           return problem;
                                       },
                                       Write_URL_to_Chromium,
                                       Chromium_Holds,
                                       Running_Words::Bookmark_File};

}  // namespace stores
