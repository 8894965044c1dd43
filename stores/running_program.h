#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "stores/bookmark_state.h"
#include "stores/folder_choice.h"
#include "stores/store_context.h"

namespace stores {

// How the words about a running program name what it keeps.
enum class Running_Words {
    Bookmark_File,      // "Cannot add to the Netscape bookmark file", "Please retry later."
    Bookmark_Database,  // "Cannot add the bookmark to the Firefox bookmark database", "Please close Firefox and retry."
};

// A program that writes its bookmark file anew from its memory while it runs,
// so that a bookmark added to the file meanwhile would be lost. A save while
// it runs is refused or, when the user agrees, waits in the holding file
// (stores/holding.h) until the program has closed: the dispatch asks
// (stores/store_dispatch.cpp), the holding file writes it later through
// Write_Held. A format names its program in its row (stores/formats.h).
struct Running_Program {
    // The name of the program running on `file` with no bridge to file through
    // (stores/browser_bridge.h), or nothing: a held bookmark of the file waits
    // while there is one.
    std::optional<std::string> (*Running_On)(const Store_Context& context, const std::string& file);
    // Whether a save into `file` asks about the program at all; nullptr: every
    // file of the format. (Netscape rewrites only its own file, but a bookmark
    // held for any file waits while Netscape runs.)
    bool (*Rewrites)(const Store_Context& context, const std::string& file);
    // Why the entry could never be written, "" when it can: such an entry is
    // refused before any question, neither written nor held. nullptr: any entry can.
    std::string (*Entry_Problem)(std::string_view entry);
    // Places a held entry in the folder of the file, with no question asked;
    // sets Write_Failed (after telling the user) when it cannot, or throws
    // core::Run_Error when the file cannot be read or written.
    void (*Write_Held)(Store_Context& context, Bookmark_State& state, const std::string& entry, const std::string& file,
                       const Folder_Choice& folder);
    // Whether `file` already holds the entry as Write_Held puts it there: asked
    // only of a record whose write a crash interrupted, so that it is written once.
    bool (*Holds)(const Store_Context& context, const std::string& entry, const std::string& file);
    Running_Words words;
};

// The one text that tells the program runs: "Firefox is running.\n\nCannot add
// <what> to the Firefox bookmark database\n\n<file>\n\n" (no <what>: "Cannot
// add to"), for the words the format's program uses. What follows it (the
// question, or why and when to retry) is the caller's.
std::string Running_Text(Running_Words words, const std::string& program, std::string_view what,
                         const std::string& file);
// The question whether a bookmark may wait in the holding file until `program`,
// running on `file`, has closed.
std::string Holding_Question(Running_Words words, const std::string& program, const std::string& file);
// Why a bookmark is refused while `program` runs on `file` and the holding file
// is not used; `registered` is the number of the user's bookmark files.
std::string Running_Refusal(Running_Words words, const std::string& program, const std::string& file,
                            std::size_t registered);
// The help context of the question and the refusal (0: none).
int Running_Help(Running_Words words);

extern const Running_Program Netscape_Program;
extern const Running_Program Chromium_Program;
extern const Running_Program Firefox_Program;

}  // namespace stores
