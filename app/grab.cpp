/*
 * Turns clipboard or typed text into the bookmark entry's fields. Decode_Grab decodes the text and
 * decides whether the FTP file should become current. Grab_Fields reads the current format flags,
 * so the window calls it after any such switch. Clean_Up_URL decodes the URL box again and lets
 * URL validation ask its questions.
 */
#include "app/bookmark_entry.h"

#include "capture/finder_choice.h"
#include "capture/url_validate.h"
#include "core/text.h"
#include "stores/formats.h"
#include "stores/ws_ftp.h"

namespace app {

Grab Decode_Grab(const Program& program, std::string_view source) {
    const stores::Bookmark_State& state = program.state;
    const settings::Options& options = program.options;
    Grab grab;
    grab.Decoded =
        capture::Clipboard_Decode(source, program.tables, options.Use_ZivezadIvevu, capture::Finder_Chosen(options));
    // The fold follows the format current before any switch to the FTP file.
    capture::Fold_Name_Into_Description(grab.Decoded, static_cast<int>(state.Format_Flags),
                                        options.Netscape_Name_Description_Split);
    grab.Switch_To_FTP_File = options.Auto_Select_FTP_File && !program.files.FTP_File().empty() &&
                              (state.Format_Flags & stores::Flag_FTP_Site) == 0 &&
                              grab.Decoded.URL.find("ftp://") != std::string::npos;
    return grab;
}

Entry_Fields Grab_Fields(Program& program, const capture::Decoded_Text& decoded) {
    stores::Bookmark_State& state = program.state;
    if (state.Format_Flags & stores::Flag_FTP_Site) {
        // In FTP-site format the URL is split into a profile, a remote folder and a host, which
        // are kept in the state. They fill the first three fields, and the description field stays
        // empty.
        stores::Decode_for_WS_FTP(state, decoded.URL);
        return {state.FTP_Profile_Name, state.FTP_Remote_Dir, state.FTP_Host_Name, ""};
    }
    return {decoded.URL, "", decoded.Name, decoded.Description};
}

Clean_Up Clean_Up_URL(Program& program, const std::string& url_text, const std::string& name_text) {
    stores::Bookmark_State& state = program.state;
    // The name and URL are written to the state first. An unrecognised URL is reported, leaves the
    // state's URL empty and returns a default Clean_Up, whose result the window ignores.
    state.Bookmark_Name = name_text;
    state.Bookmark_URL.clear();
    const capture::Decoded_Text decoded = capture::Clipboard_Decode(
        url_text, program.tables, program.options.Use_ZivezadIvevu, capture::Finder_Chosen(program.options));
    if (core::Is_No_Value(decoded.URL)) {
        platform::Tell(program.dialogs, "URL format not recognised", platform::Icon::None);
        return {};
    }
    state.Bookmark_URL = decoded.URL;
    const capture::Entry_Values entry{state.Bookmark_URL, state.Bookmark_Name, static_cast<int>(state.Format_Flags),
                                      state.FTP_Profile_Name, state.FTP_Host_Name};
    // Only its questions matter here: they may add the URL's scheme to the known ones.
    capture::URL_Validate(entry, program.options.Netscape_Name_Description_Split, program.tables, program.store,
                          program.dialogs, program.reporter);
    return {true, state.Bookmark_URL, decoded.URL_Altered};
}

}  // namespace app
