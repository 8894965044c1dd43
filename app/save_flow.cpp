#include "app/save_flow.h"

#include "capture/url_validate.h"
#include "core/run_error.h"
#include "core/text.h"
#include "core/trap.h"
#include "stores/file_failure.h"
#include "stores/formats.h"
#include "stores/ie_favorites.h"
#include "stores/registered_files.h"
#include "stores/store_dispatch.h"

namespace app {
namespace {

void Blank_Line_Breaks(std::string& text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
}

Save_Outcome Refused(Entry_Box focus = Entry_Box::Text1_0) { return {Save_Result::Refused, focus}; }

Save_Outcome Save_Steps(Save_Context& context, const Entry_Fields& fields, int& line) {
    stores::Bookmark_State& state = context.State;
    stores::Store_Context& store = context.Store;
    const settings::Options& options = store.Options;

    line = 2;
    state.Use_Holding_File = false;  // only this save's own answer may send it to the holding file
    state.Filed_Into.clear();
    state.Replace_Approved.clear();  // so does an earlier answer to overwrite a file
    state.Bookmark_Description = fields.Text4_0;
    state.Bookmark_Name = fields.Text3_0;
    state.Bookmark_URL = fields.Text1_0;
    state.FTP_Host_Name = fields.Text3_0;
    state.FTP_Profile_Name = fields.Text1_0;
    state.FTP_Remote_Dir = fields.Text2_0;

    line = 4;
    const capture::Entry_Values entry{state.Bookmark_URL, state.Bookmark_Name, static_cast<int>(state.Format_Flags),
                                      state.FTP_Profile_Name, state.FTP_Host_Name};
    if (!capture::URL_Validate(entry, options.Netscape_Name_Description_Split, context.Tables, context.Settings,
                               store.Dialogs, context.Reporter))
        return Refused();

    line = 5;
    // A line break in the name would split the entry's line (and a held record) in
    // two, so the name loses its breaks even when the URL stands in for the description.
    if (core::Is_No_Value(state.Bookmark_Description))
        state.Bookmark_Description = state.Bookmark_URL;
    else
        Blank_Line_Breaks(state.Bookmark_Description);
    Blank_Line_Breaks(state.Bookmark_Name);

    line = 6;
    if (state.Current_Format == stores::formats::Internet_Explorer &&
        !stores::Validate_Internet_Explorer(store, state, state.Bookmark_Description))
        return Refused(Entry_Box::Text4_0);

    // CSV fields are quoted when written, so commas and quotes stay.
    line = 8;
    if (options.Duplicate_URL_Check && stores::Is_Duplicate_URL(store, state))
        return Refused(state.Current_Format == stores::formats::Internet_Explorer ? Entry_Box::Text4_0
                                                                                  : Entry_Box::Text1_0);

    line = 10;
    stores::Write_URL_to_Bookmark(store, state);
    if (state.Write_Failed) return Refused();

    line = 12;
    stores::Store_Current_Choice(context.Settings, state);
    return {Save_Result::Saved, Entry_Box::Text1_0, 0, state.Filed_Into};
}

}  // namespace

Save_Outcome Save_URL(Save_Context& context, const Entry_Fields& fields) {
    int line = 0;
    return core::Trap(
        context.Reporter, "Save_URL_0_Click",
        [&]() -> Save_Outcome {
            try {
                return Save_Steps(context, fields, line);
            } catch (const core::Run_Error& e) {
                // A file that cannot be read or written is the user's to fix, not a fault.
                stores::Show_File_Failure(context.Store, e);
                // The bookmark is filed.
                if (line == 12) return {Save_Result::Saved, Entry_Box::Text1_0, 0, context.State.Filed_Into};
                context.State.Write_Failed = true;
                return {Save_Result::Bad_Input, Entry_Box::Text1_0, e.Number()};
            }
        },
        &line);
}

}  // namespace app
