/*
 * Builds the texts shown when a bookmark file's program is running. The wording is chosen by
 * Running_Words: a database's program is told "the bookmark" and asked to be closed, while a
 * file's program is asked to retry later. Holding_Question and Running_Refusal both begin with
 * Running_Text, reached through Saving_Text.
 */
#include "stores/running_program.h"

#include "platform/help.h"

namespace stores {
namespace {

bool Is_Database(Running_Words words) { return words == Running_Words::Bookmark_Database; }

std::string Kept_In(Running_Words words) { return Is_Database(words) ? " bookmark database" : " bookmark file"; }

// A database's program is told of "the bookmark" where a file's is not.
std::string Saving_Text(Running_Words words, const std::string& program, const std::string& file) {
    return Running_Text(words, program, Is_Database(words) ? "the bookmark" : "", file);
}

}  // namespace

std::string Running_Text(Running_Words words, const std::string& program, std::string_view what,
                         const std::string& file) {
    std::string text = program + " is running.\n\nCannot add ";
    if (!what.empty()) text += std::string(what) + " ";
    return text + "to the " + program + Kept_In(words) + "\n\n" + file + "\n\n";
}

std::string Holding_Question(Running_Words words, const std::string& program, const std::string& file) {
    // The file wording ends the question with CR LF, and the database wording ends right after the
    // program name.
    return Saving_Text(words, program, file) +
           "Save bookmark in holding file? Markstow will add this bookmark to your " + program + Kept_In(words) +
           " once you close " + program + (Is_Database(words) ? "" : "\r\n");
}

std::string Running_Refusal(Running_Words words, const std::string& program, const std::string& file,
                            std::size_t registered) {
    std::string text = Saving_Text(words, program, file);
    if (Is_Database(words)) return text + "Please close " + program + " and retry.";
    // The alternative file is offered for any count of registered files other than one.
    return text +
           (registered == 1 ? "Please retry later." : "Please retry later or select an alternative bookmark file");
}

// Database programs get 0, meaning no help context.
int Running_Help(Running_Words words) { return Is_Database(words) ? 0 : platform::help::Netscape_Running; }

}  // namespace stores
