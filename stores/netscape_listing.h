#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "stores/folder_choice.h"
#include "stores/netscape_charset.h"
#include "stores/netscape_tags.h"
#include "stores/record_rewrite.h"

namespace stores {

// A folder's name as Markstow shows it: the name a header writes (the bytes
// between <H3 ...> and </H3>) in UTF-8, its character references decoded, a
// line break read as a blank, and trimmed of blanks.
std::string Netscape_Folder_Name(std::string_view written, const Netscape_Charset& charset);

// Where an entry goes in a Netscape bookmark file, found tag by tag while the
// file is read chunk by chunk (Listing_Tag_Reader), so a file that holds its
// listing on few lines is served as one that writes a tag a line.
//
// In a folder (the chosen one of those with its name), the entry goes into the
// list (<DL>) that follows its header: first, just after the list's start and
// a <p> that follows it; last, just before the list's end, after its
// subfolders. The top level is the first list; a file whose top level has no
// <DL> around it (its first item comes before any <DL>) takes the entry before
// that item, or last before the end of the page (</BODY> or </HTML>, or the
// end of the file). A place with only blanks before it on its line is that
// line's start; one with only blanks after it, the next line's start.
class Netscape_Placement {
public:
    enum class Outcome {
        Placed,
        Folder_Missing,  // no header of that name (for the top level: no listing at all)
        No_List,         // the folder's header is followed by an item, not by a list
        List_Unclosed,   // the folder's list never ends, so it has no last place
    };

    Netscape_Placement(const Folder_Choice& choice, bool first, const Netscape_Charset& charset);

    // Reads the next chunk: whole lines, in file order, from 0 on. Where in it
    // the entry goes, the one time that place is found; npos otherwise.
    std::size_t Read(std::string_view chunk);
    // At the end of the file: true when the entry goes at its very end.
    bool Goes_At_End();
    Outcome Result() const { return outcome_; }
    // Refused before the end of the file: the rest need not be read.
    bool Refused() const { return stage_ == Stage::Refused; }
    // How many of the folders read carry the chosen name.
    int Namesakes() const { return seeker_.Namesakes(); }

private:
    enum class Stage { Looking, Seeking, Header_Found, In_List, Rootless, Placed, Refused };
    std::size_t Place(std::size_t at);
    void Refuse(Outcome outcome);

    const bool top_level_;
    const bool first_;
    const Netscape_Charset& charset_;
    Folder_Seeker seeker_;
    Stage stage_;
    Listing_Tag_Reader reader_;
    Outcome outcome_ = Outcome::Folder_Missing;
    // Lists open: counted from the file's start while the top level is
    // looked for, from the chosen folder's header otherwise.
    int depth_ = 0;
    int target_ = 0;  // the depth inside the list the entry goes into
};

// Copies a Netscape file into its rewrite as a rewrite has always written it
// (it drops the empty lines, and keeps each line's own ending), span by span,
// and inserts the entry's lines where it is told.
class Netscape_Copy {
public:
    explicit Netscape_Copy(Record_Rewrite& rewrite) : rewrite_(rewrite) {}

    // Looks for the file's own line ending (its first) in a chunk about to be
    // copied or read, so that lines inserted before the first line break of
    // the file end as its lines do.
    void Learn_Ending(std::string_view chunk);
    // The file's next bytes.
    void Copy(std::string_view bytes);
    // Lines separated by CR LF, after the bytes copied so far: each ends with
    // the file's own line ending, and the first starts a line of its own.
    void Insert(std::string_view lines);

private:
    // After the bytes copied so far: inside a line; just after a line's CR,
    // kept (its LF may follow) or dropped (an empty line's); or after a line's
    // end, where another line break is an empty line's. The file starts there.
    enum class Break_State { In_Line, Kept_CR, Dropped_CR, Line_Ended };

    Record_Rewrite& rewrite_;
    Break_State break_state_ = Break_State::Line_Ended;
    char last_ = '\n';  // the last byte of the file copied, dropped or not
    std::string ending_;
    bool ending_cr_ = false;  // the first line break seen ends a chunk with a CR: is it a CR LF?
};

}  // namespace stores
