#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stores {

// The tags that shape the listing of a Netscape bookmark file. Browsers go by
// the tags, whatever the line breaks between them: a file may hold one tag a
// line, or its whole listing on one line.
enum class Listing_Tag {
    Folder,  // <H3>name</H3>: a folder's header
    // Told only while lists are wanted (Listing_Detail::Lists and Items):
    List_Open,   // <DL>: the list of a folder's items, or of the top level's
    List_Close,  // </DL>
    // Told only while items are wanted (Listing_Detail::Items):
    Item,       // <DT>, or <H3> (a folder is an item of the list it stands in)
    Separator,  // <HR>
    Page_End,   // </BODY> or </HTML>
};

struct Found_Tag {
    Listing_Tag kind = Listing_Tag::List_Open;
    // Where the tag stands in the chunk it is told in: its "<" (0 for a tag
    // that started in an earlier chunk), and just after its ">" (for any tag
    // but a List_Open, just after its name; for a Folder, its "</H3").
    std::size_t at = 0;
    std::size_t end = 0;
    // A folder's name as the file writes it, character references and all;
    // valid until the next call.
    std::string_view name;
};

// Which of those tags a reader tells. Most of a file is bookmarks, whose tags
// the listing's shape does not need, and the fewer kinds of tag are looked
// for, the faster a large file is passed over.
enum class Listing_Detail { Folders, Lists, Items };

// Finds those tags in a file read chunk by chunk, in file order. Each chunk
// holds whole lines (as Filing::Read_Records gives them), so a tag's name
// never runs from one chunk into the next; a tag whose ">", or a folder name
// whose "</H3>", lies in a later chunk is told in that chunk. Comments are
// passed over. A folder header whose name another listing tag interrupts
// before its "</H3>" names no folder.
class Listing_Tag_Reader {
public:
    explicit Listing_Tag_Reader(Listing_Detail detail) : detail_(detail) {}
    // Which tags are told from here on.
    void Tell(Listing_Detail detail) { detail_ = detail; }

    // The next tag in the chunk at or after `from`, which moves past it; false
    // when the chunk holds no more. A chunk is read from 0 on.
    bool Next(std::string_view chunk, std::size_t& from, Found_Tag& tag);

private:
    enum class State { Text, Comment, Tag_End, Folder_Name };
    bool Classify(std::string_view chunk, std::size_t at, std::size_t& from, Found_Tag& tag);
    bool Read_Folder_Name(std::string_view chunk, std::size_t& from, Found_Tag& tag);

    Listing_Detail detail_;
    State state_ = State::Text;
    std::size_t name_start_ = 0;                    // where a folder name starts in this chunk
    bool name_spans_ = false;                       // it started in an earlier chunk: name_ holds that part
    Listing_Tag pending_ = Listing_Tag::List_Open;  // the tag whose ">" is awaited
    std::size_t pending_at_ = 0;                    // its "<", in this chunk
    bool pending_here_ = false;                     // whether it started in this chunk
    std::string name_;                              // a folder name that runs over chunks
};

// The first "<" in [p, end) that may open a folder header, a list's start or
// end (when `lists`), or a comment: "<h3", "<dl", "</d" or "<!-", ignoring
// case; end when there is none. Passes over sixteen bytes at a time.
const char* Find_Listing_Tag(const char* p, const char* end, bool lists);

}  // namespace stores
