#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stores {

// One element of an XML document: what the parser made of it, and where its
// tags stand in the file's bytes, so a writer can insert text between them and
// leave every other byte as it was.
struct Xml_Element {
    std::string name;           // as written, with its prefix ("bookmark:icon")
    std::size_t start_begin{};  // the "<" of the start tag
    std::size_t start_end{};    // past the ">" of the start tag
    std::size_t end_begin{};    // the "<" of the end tag; start_end for an empty-element tag
    std::size_t end_end{};      // past the ">" of the end tag; start_end for an empty-element tag
    int parent = -1;            // index of the parent element; -1 for the root
    std::vector<int> children;  // indices of the child elements, in file order
    std::string text;           // of a "title" or "desc": its text, references replaced
    std::string href;           // the decoded href attribute, when there is one
    bool empty_tag = false;     // one empty-element tag ("<xbel/>")
};

// A well-formed XML document in UTF-8: its elements in file order, a parent
// before its children; element 0 is the root.
struct Xml_Document {
    std::vector<Xml_Element> elements;
    std::string problem;  // why the bytes are no such document; "" when they are one
};

// Reads the bytes with libxml2 (no network, no external entities) and finds
// each element's tags in them.
Xml_Document Read_Xml_Document(std::string_view bytes);

}  // namespace stores
