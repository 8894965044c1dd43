#include "stores/xbel_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>

#include "core/text.h"

namespace stores {
namespace {

constexpr auto npos = std::string_view::npos;

bool Starts(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// Past the end of `end` searched from `from`, or npos.
std::size_t Past(std::string_view text, std::string_view end, std::size_t from) {
    const auto at = text.find(end, from);
    return at == npos ? npos : at + end.size();
}

// Past the ">" that closes a markup declaration such as the doctype, whose
// internal subset may hold declarations, quoted text and comments of its own.
std::size_t Past_Declaration(std::string_view text, std::size_t from) {
    int depth = 0;
    char quote = 0;
    for (std::size_t at = from; at < text.size(); ++at) {
        const char c = text[at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (Starts(text, at, "<!--")) {
            at = Past(text, "-->", at + 4);
            if (at == npos) return npos;
            --at;
        } else if (Starts(text, at, "<?")) {
            at = Past(text, "?>", at + 2);
            if (at == npos) return npos;
            --at;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth == 0) {
            return at + 1;
        }
    }
    return npos;
}

// Finds every element's tags in a document the parser found well-formed, so
// only the markup that can hide a "<" (comments, CDATA, processing
// instructions, declarations, quoted attribute values) needs telling apart.
// False when the bytes do not nest as a document's tags do.
bool Scan_Tags(std::string_view text, std::vector<Xml_Element>& tags) {
    std::vector<std::size_t> open;
    for (std::size_t at = text.find('<'); at != npos; at = text.find('<', at)) {
        if (Starts(text, at, "<!--")) {
            at = Past(text, "-->", at + 4);
        } else if (Starts(text, at, "<![CDATA[")) {
            at = Past(text, "]]>", at + 9);
        } else if (Starts(text, at, "<?")) {
            at = Past(text, "?>", at + 2);
        } else if (Starts(text, at, "<!")) {
            at = Past_Declaration(text, at + 2);
        } else if (Starts(text, at, "</")) {
            const auto name_end = text.find_first_of(" \t\r\n>", at + 2);
            const auto close = text.find('>', at + 2);
            if (open.empty() || close == npos) return false;
            Xml_Element& element = tags[open.back()];
            open.pop_back();
            if (text.substr(at + 2, name_end - at - 2) != element.name) return false;
            element.end_begin = at;
            element.end_end = close + 1;
            at = close + 1;
        } else {
            const auto name_end = text.find_first_of(" \t\r\n/>", at + 1);
            if (name_end == npos) return false;
            std::size_t close = name_end;
            for (char quote = 0; close < text.size(); ++close) {
                const char c = text[close];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (close >= text.size()) return false;
            Xml_Element element;
            element.name = std::string(text.substr(at + 1, name_end - at - 1));
            element.start_begin = at;
            element.start_end = close + 1;
            element.empty_tag = text[close - 1] == '/';
            if (element.empty_tag)
                element.end_begin = element.end_end = element.start_end;
            else
                open.push_back(tags.size());
            tags.push_back(std::move(element));
            at = close + 1;
        }
        if (at == npos) return false;
    }
    return open.empty() && !tags.empty();
}

struct Free_Doc {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct Free_Context {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

std::string Text_Of(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

std::string Owned_Text(xmlChar* text) {
    std::string result = Text_Of(text);
    xmlFree(text);
    return result;
}

// Fills in the parser's view of the elements the scan found, in the same
// order; false when the two do not see the same elements.
bool Match_Elements(xmlNode* node, int parent, std::vector<Xml_Element>& elements, std::size_t& next) {
    if (next >= elements.size()) return false;
    const int index = static_cast<int>(next++);
    Xml_Element& element = elements[index];
    std::string name = Text_Of(node->name);
    if (node->ns && node->ns->prefix) name = Text_Of(node->ns->prefix) + ":" + name;
    if (name != element.name) return false;
    element.parent = parent;
    if (name == "title" || name == "desc") element.text = Owned_Text(xmlNodeGetContent(node));
    if (xmlHasNsProp(node, BAD_CAST "href", nullptr)) element.href = Owned_Text(xmlGetNoNsProp(node, BAD_CAST "href"));
    if (parent >= 0) elements[parent].children.push_back(index);
    for (xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && !Match_Elements(child, index, elements, next)) return false;
    return true;
}

// The parser's first error says what is wrong; later ones follow from it
// ("premature end of data" after a tag left open).
struct First_Error {
    std::string text;
};

void Keep_First_Error(void* data, xmlError* error) {
    auto* context = static_cast<xmlParserCtxt*>(data);
    auto* first = static_cast<First_Error*>(context->_private);
    if (!first || !first->text.empty() || !error || !error->message || error->level < XML_ERR_ERROR) return;
    std::string message = core::Trim_Blanks(error->message);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    first->text = "line " + std::to_string(error->line) + ": " + message;
}

}  // namespace

Xml_Document Read_Xml_Document(std::string_view bytes) {
    Xml_Document document;
    // A NUL byte never stands in UTF-8 markup: the file is UTF-16 or not text.
    if (bytes.find('\0') != npos) {
        document.problem = "holds NUL bytes: it is not an XML file in UTF-8";
        return document;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        document.problem = "is too large to read";
        return document;
    }
    xmlInitParser();
    std::unique_ptr<xmlParserCtxt, Free_Context> context(xmlNewParserCtxt());
    if (!context) throw std::bad_alloc();
    First_Error first_error;
    context->_private = &first_error;
    context->sax->serror = Keep_First_Error;
    // Nothing is fetched or expanded from outside the file: a doctype naming a
    // DTD on the web is left unread.
    std::unique_ptr<xmlDoc, Free_Doc> doc(xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()),
                                                            nullptr, nullptr,
                                                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc || !context->wellFormed) {
        document.problem = "is not well-formed XML";
        if (!first_error.text.empty()) document.problem += ": " + first_error.text;
        return document;
    }
    // Text is inserted as UTF-8 at byte positions: another encoding would be
    // garbled by it.
    const std::string encoding = Text_Of(doc->encoding);
    if (!encoding.empty() && !core::Equal_Ignoring_Case(encoding, "UTF-8") &&
        !core::Equal_Ignoring_Case(encoding, "UTF8")) {
        document.problem = "is encoded in " + encoding + ": Markstow adds only to XML files in UTF-8";
        return document;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    std::size_t next = 0;
    if (!root || !Scan_Tags(bytes, document.elements) || !Match_Elements(root, -1, document.elements, next) ||
        next != document.elements.size()) {
        document.elements.clear();
        document.problem = "has markup Markstow cannot follow";
    }
    return document;
}

}  // namespace stores
