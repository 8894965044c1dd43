#include "stores/store_dispatch.h"

#include <sys/stat.h>


#include "core/run_error.h"
#include "core/text.h"
#include "stores/csv.h"
#include "stores/file_helpers.h"
#include "stores/formats.h"
#include "stores/html_text.h"
#include "stores/mosaic.h"
#include "stores/netscape.h"
#include "stores/store_procedures.h"
#include "stores/store_refusals.h"

namespace stores {
namespace {

// An unknown format is refused, never passed over.
bool Refuse_If_Unknown(Store_Context& context, const std::string& format) {
    if (Procedures_For(format)) return false;
    Show_Message(context, "Unknown File Format - " + format, platform::Icon::Exclamation);
    return true;
}

bool Is_IE16_Route(const Store_Context& context, const Bookmark_State& state) {
    return state.Current_Format == formats::Internet_Explorer && !context.Discovered.IE16_Hotlist.empty() &&
           state.Current_File == context.Discovered.IE16_Hotlist;
}

std::string IE16_Entry(const Bookmark_State& state) {
    return "<a href=\"" + Encode_Href(state.Bookmark_URL) + "\">" + Escape_Html_Text(state.Bookmark_Description) +
           "</a><br>";
}

}  // namespace

bool Set_Format_Flags(Store_Context& context, Bookmark_State& state) {
    state.Format_Flags = 0;
    if (Refuse_If_Unknown(context, state.Current_Format)) return false;
    state.Format_Flags = Find_Format(state.Current_Format)->flags;
    return true;
}

Headers_Result Read_Headers(Store_Context& context, const Bookmark_State& state, Folder_List& folders) {
    if (core::Is_No_Value(state.Current_File)) return Headers_Result::Nothing_To_List;
    if ((state.Format_Flags & Flag_Single_File) && Check_File_Access(state.Current_File) != 0) {
        Show_Message(context,
             "Bookmark file \r\n\r\n\"" + state.Current_File + "\"\r\n\r\n cannot be found and will be removed from Markstow.",
             platform::Icon::None);
        return Headers_Result::File_Missing;
    }
    folders.clear();
    const Format_Row* row = Find_Format(state.Current_Format);
    if (!row) {
        folders.push_back({std::string(Top_Level_Of_Listing), 0});
        return Headers_Result::Listed;
    }
    const Store_Procedures* procedures = Procedures_For(state.Current_Format);
    const std::string_view format = state.Current_Format;
    const bool own_entries = format == formats::Mosaic || format == formats::Websurfer || format == formats::Opera ||
                             format == formats::Compuserve;
    if (!own_entries)
        folders.push_back({std::string(row->top_entry), format == formats::Internet_Explorer ? -1 : 0});
    if (procedures->Read_Folders && !procedures->Read_Folders(context, state, folders))
        return Headers_Result::File_Missing;
    if (format == formats::Compuserve && folders.empty()) folders.push_back({std::string(Top_Level_Of_Listing), 0});
    return Headers_Result::Listed;
}

std::string Entry_Text(const Store_Context& context, const Bookmark_State& state) {
    const std::string_view format = state.Current_Format;
    const std::string& url = state.Bookmark_URL;
    const std::string& description = state.Bookmark_Description;
    if (format == formats::Netscape) {
        const std::string date =
            context.Options.Netscape_No_Add_Date ? "0" : std::to_string(context.Clock.Unix_Time());
        const std::string anchor = "<DT><A HREF=\"" + Encode_Href(url) + "\" ADD_DATE=\"" + date +
                                   "\" LAST_VISIT=\"0\">";
        if (context.Options.Netscape_Name_Description_Split)
            return anchor + Escape_Html_Text(state.Bookmark_Name) + "</A>\r\n<DD>" + Escape_Html_Text(description);
        return anchor + Escape_Html_Text(description) + "</A>";
    }
    if (format == formats::Internet_Explorer_16 || Is_IE16_Route(context, state)) return IE16_Entry(state);
    if (format == formats::Mosaic) {
        return description + "," + url + "," + Mosaic_Date_Time(context.Clock.Local_Time());
    }
    if (format == formats::Websurfer) return "\"" + description + "\",\"" + url + "\"";
    if (format == formats::Compuserve) return "Item\r\n" + description + "\r\n" + url;
    if (format == formats::CSV) {
        if (state.Format_Flags & Flag_Separate_Name) return CSV_Row(url, state.Bookmark_Name, description);
        return CSV_Row(url, description, " ");
    }
    if (format == formats::Opera) return description + "\r\n1\r\n" + url;
    return {};
}

void Write_URL_to_Bookmark(Store_Context& context, Bookmark_State& state) {
    state.Write_Failed = false;
    const bool ie16_route = Is_IE16_Route(context, state);
    const std::string format = ie16_route ? std::string(formats::Internet_Explorer_16) : state.Current_Format;
    if (Refuse_If_Unknown(context, format)) {
        state.Write_Failed = true;
        return;
    }
    const std::string entry = Entry_Text(context, state);
    if (format == formats::Netscape && state.Use_Holding_File) {
        Write_URL_to_Netscape_Holding(context, entry, state.Current_File, state.Current_Section);
        state.Use_Holding_File = false;
        state.Holding_Timer_Enabled = true;
        return;
    }
    const Store_Procedures* procedures = Procedures_For(format);
    if (procedures->Write_Entry) procedures->Write_Entry(context, state, entry);
}

bool Is_Duplicate_URL(Store_Context& context, Bookmark_State& state) {
    if (!(state.Format_Flags & Flag_Duplicate_Check)) return false;
    const Store_Procedures* procedures = Procedures_For(state.Current_Format);
    if (!procedures || !procedures->Duplicate) return false;
    return procedures->Duplicate(context, state);
}

int Create_New_Bookmark_File(Store_Context& context, const std::string& path, const std::string& title,
                             const std::string& format) {
    const Store_Procedures* procedures = Procedures_For(format);
    if (!procedures || !procedures->Create_New) return 0;
    // A template is appended to whatever is there, so only a new file may get one.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return core::Err_File_Already_Exists;
    return procedures->Create_New(context, path, title);
}

void Add_Header(Store_Context& context, Bookmark_State& state, const std::string& name) {
    state.Bookmark_Description = name;
    state.Write_Failed = true;
    if (core::Is_No_Value(name)) {
        Show_Message(context, "A Folder Description must be entered", platform::Icon::Exclamation, 3100);
        return;
    }
    if (Refuse_If_Unknown(context, state.Current_Format)) return;
    const Store_Procedures* procedures = Procedures_For(state.Current_Format);
    if (!(state.Format_Flags & Flag_Add_Folder) || !procedures->Add_Folder) {
        Show_Message(context, "Folders cannot be added to a " + state.Current_Format + " bookmark file.",
             platform::Icon::Exclamation);
        return;
    }
    state.Write_Failed = false;
    procedures->Add_Folder(context, state, name);
}

void Add_Separator(Store_Context& context, Bookmark_State& state) {
    state.Write_Failed = true;
    if (!(state.Format_Flags & Flag_Add_Separator)) {
        Show_Message(context, "Separators cannot be added to a " + state.Current_Format + " bookmark file.",
             platform::Icon::Exclamation);
        return;
    }
    if (Is_Netscape_Running(context, state)) {
        Show_Message(context,
             "Netscape is running.\n\nCannot add a new separator to the Netscape bookmark file\n\n" +
                 state.Current_File + "\n\nPlease retry later.",
             platform::Icon::Exclamation, 3240);
        return;
    }
    Write_URL_to_Netscape(context, state, "<HR>", state.Current_File, state.Current_Section);
}

}  // namespace stores
