/*
 * Routes store operations to the procedures in the format table's row for the state's format:
 * listing folder headers, building and writing an entry, checking for duplicates, creating
 * template files, and adding folders and separators. An unknown format is either told to the user
 * (Known_Format) or returns nothing (Procedures_Of). A write runs through Writing_Format,
 * Entry_Text and Held_Or_Refused before the format's Write_Entry, so a running program can send
 * the entry to the holding file or refuse it. Write_Failed in the state reports the outcome, and
 * several operations test the Format_Flags that Set_Format_Flags fills in.
 */
#include "stores/store_dispatch.h"

#include <sys/stat.h>

#include "core/run_error.h"
#include "core/text.h"
#include "platform/help.h"
#include "stores/file_access.h"
#include "stores/formats.h"
#include "stores/holding.h"
#include "stores/running_program.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

// The row of a known format; an unknown one is refused, never passed over.
const Format_Row* Known_Format(Store_Context& context, const std::string& format) {
    const Format_Row* row = Find_Format(format);
    // After the message, null is returned and each caller treats it as failure.
    if (!row) platform::Tell(context.Dialogs, "Unknown File Format - " + format, platform::Icon::Exclamation);
    return row;
}

const Store_Procedures* Procedures_Of(std::string_view format) {
    const Format_Row* row = Find_Format(format);
    return row ? row->procedures : nullptr;
}

// The format whose store takes the entry: the 16-bit hotlist found at start-up
// is registered as Internet Explorer but holds hotlist lines.
std::string Writing_Format(const Store_Context& context, const Bookmark_State& state) {
    // For example, with format Internet Explorer and Current_File equal to the discovered hotlist
    // path, the entry is built and written as Internet_Explorer_16. The emptiness test stops an
    // empty Current_File matching when no hotlist was found.
    const bool ie16_route = state.Current_Format == formats::Internet_Explorer &&
                            !context.Discovered.IE16_Hotlist.empty() &&
                            state.Current_File == context.Discovered.IE16_Hotlist;
    return ie16_route ? std::string(formats::Internet_Explorer_16) : state.Current_Format;
}

// Whether the bookmark may wait in the holding file while `name` runs on the
// file: the question when the holding option is on, else the refusal.
bool May_Hold(Store_Context& context, const Running_Program& program, const std::string& name,
              const std::string& file) {
    // With the holding option off, the refusal's wording depends on how many files the user has
    // registered.
    if (context.Options.Use_Holding_For_Netscape)
        return platform::Ask(context.Dialogs, Holding_Question(program.words, name, file), platform::Icon::Exclamation,
                             {}, platform::help::Netscape_Running);
    platform::Tell(context.Dialogs, Running_Refusal(program.words, name, file, context.Files.size()),
                   platform::Icon::Exclamation, Running_Help(program.words));
    return false;
}

// The entry's way while the format's program runs on Current_File: refused when
// it could never be written, else held when the user agrees (or agreed before:
// Use_Holding_File), else refused. False when the store is to write it: the
// format has no such program, it does not run, or its bridge answers (the
// store files the entry through it).
bool Held_Or_Refused(Store_Context& context, Bookmark_State& state, const Format_Row& row, const std::string& entry) {
    const Running_Program* program = row.program;
    // A format with no running program always leaves the write to its store.
    if (!program) return false;
    const std::string& file = state.Current_File;
    // Entry_Problem is checked first, so an entry that could never be written is refused even when
    // holding was already agreed.
    if (program->Entry_Problem) {
        const std::string problem = program->Entry_Problem(entry);
        if (!problem.empty()) {
            Refuse_Entry(context, state, "The bookmark", file, problem);
            return true;
        }
    }
    // When Use_Holding_File is set, the user already agreed, so the running check and the question
    // are skipped.
    if (!state.Use_Holding_File) {
        // A null Rewrites means every file of the format is asked about; a false answer means this
        // file never is.
        if (program->Rewrites && !program->Rewrites(context, file)) return false;
        const std::optional<std::string> name = program->Running_On(context, file);
        if (!name) return false;
        if (!May_Hold(context, *program, *name, file)) {
            // A declined or refused hold marks the save failed, and returning true keeps the store
            // from writing the entry.
            state.Write_Failed = true;
            return true;
        }
    }
    Hold_Bookmark(context, row.identifier, entry, file, Chosen_Folder(state));
    // The agreement covers one entry: it is cleared after this hold, and the holding timer flag is
    // set.
    state.Use_Holding_File = false;
    state.Holding_Timer_Enabled = true;
    return true;
}

}  // namespace

bool Set_Format_Flags(Store_Context& context, Bookmark_State& state) {
    const Format_Row* row = Known_Format(context, state.Current_Format);
    // An unknown format clears the flags, so no flag-gated operation proceeds.
    state.Format_Flags = row ? row->flags : 0;
    return row != nullptr;
}

Headers_Result Read_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders) {
    if (core::Is_No_Value(state.Current_File)) return Headers_Result::Nothing_To_List;
    // This check runs before folders is cleared, so a missing file leaves the caller's list as it
    // was.
    if ((state.Format_Flags & Flag_Single_File) && Check_File_Access(state.Current_File) != 0) {
        platform::Tell(context.Dialogs,
                       "Bookmark file \r\n\r\n\"" + state.Current_File +
                           "\"\r\n\r\n cannot be found and will be removed from Markstow.",
                       platform::Icon::None);
        return Headers_Result::File_Missing;
    }
    folders.clear();
    const Format_Row* row = Find_Format(state.Current_Format);
    if (!row) {
        // An unknown format lists just the top-level entry at level 0.
        folders.push_back({std::string(Top_Level_Of_Listing), 0});
        return Headers_Result::Listed;
    }
    if (row->top_entry_place != Top_Entry_Place::From_The_File) {
        // Above_Folders gives level -1 and any other fixed place gives 0; From_The_File adds
        // nothing here, leaving the entry to the file's own read.
        const int level = row->top_entry_place == Top_Entry_Place::Above_Folders ? -1 : 0;
        folders.push_back({std::string(row->top_entry), level});
    }
    const Store_Procedures* procedures = row->procedures;
    // A failed read reports File_Missing, and any top entry pushed above stays in folders.
    if (procedures->Read_Folders && !procedures->Read_Folders(context, state, folders))
        return Headers_Result::File_Missing;
    return Headers_Result::Listed;
}

std::string Entry_Text(const Store_Context& context, const Bookmark_State& state) {
    const Store_Procedures* procedures = Procedures_Of(Writing_Format(context, state));
    return procedures && procedures->Entry ? procedures->Entry(context, state) : std::string();
}

void Write_URL_to_Bookmark(Store_Context& context, Bookmark_State& state) {
    // Cleared first, so a failure from an earlier save does not carry over.
    state.Write_Failed = false;
    const std::string format = Writing_Format(context, state);
    const Format_Row* row = Known_Format(context, format);
    if (!row) {
        state.Write_Failed = true;
        return;
    }
    const std::string entry = Entry_Text(context, state);
    if (Held_Or_Refused(context, state, *row, entry)) return;
    // A format without Write_Entry writes nothing, and Write_Failed stays false.
    if (row->procedures->Write_Entry) row->procedures->Write_Entry(context, state, entry);
}

bool Is_Duplicate_URL(Store_Context& context, Bookmark_State& state) {
    // The procedures are looked up by Current_Format, not by Writing_Format.
    if (!(state.Format_Flags & Flag_Duplicate_Check)) return false;
    const Store_Procedures* procedures = Procedures_Of(state.Current_Format);
    if (!procedures || !procedures->Duplicate) return false;
    return procedures->Duplicate(context, state);
}

int Create_New_Bookmark_File(Store_Context& context, const std::string& path, const std::string& title,
                             const std::string& format) {
    const Store_Procedures* procedures = Procedures_Of(format);
    // Without a Create_New procedure, 0 is returned and nothing is created.
    if (!procedures || !procedures->Create_New) return 0;
    // A template is appended to whatever is there, so only a new file may get one.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return core::Err_File_Already_Exists;
    return procedures->Create_New(context, path, title);
}

void Add_Header(Store_Context& context, Bookmark_State& state, const std::string& name) {
    state.Bookmark_Description = name;
    // Set to true first, so every early return reports failure; it is cleared only just before
    // Add_Folder runs.
    state.Write_Failed = true;
    if (core::Is_No_Value(name)) {
        platform::Tell(context.Dialogs, "A Folder Description must be entered", platform::Icon::Exclamation,
                       platform::help::Folder_Description);
        return;
    }
    const Format_Row* row = Known_Format(context, state.Current_Format);
    if (!row) return;
    const Store_Procedures* procedures = row->procedures;
    if (!(state.Format_Flags & Flag_Add_Folder) || !procedures->Add_Folder) {
        platform::Tell(context.Dialogs, state.Current_Format + " bookmark files have no folders.",
                       platform::Icon::Exclamation);
        return;
    }
    state.Write_Failed = false;
    procedures->Add_Folder(context, state, name);
}

void Add_Separator(Store_Context& context, Bookmark_State& state) {
    // Nothing here clears the failure before the format's procedure runs.
    state.Write_Failed = true;
    const Format_Row* row = Find_Format(state.Current_Format);
    // An unknown format gets this same "no separators" message, not "Unknown File Format".
    if (!(state.Format_Flags & Flag_Add_Separator) || !row || !row->procedures->Add_Separator) {
        platform::Tell(context.Dialogs, state.Current_Format + " bookmark files have no separators.",
                       platform::Icon::Exclamation);
        return;
    }
    row->procedures->Add_Separator(context, state);
}

}  // namespace stores
