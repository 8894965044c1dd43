#pragma once

#include <array>
#include <string>
#include <string_view>

#include "capture/format_flags.h"
#include "stores/folder_choice.h"
#include "stores/running_program.h"
#include "stores/store_procedures.h"

namespace stores {

// Format identifiers, compared exactly.
namespace formats {
inline constexpr std::string_view Netscape = "Netscape";
inline constexpr std::string_view WS_FTP = "WS_FTP";
inline constexpr std::string_view Internet_Explorer = "Internet Explorer";
inline constexpr std::string_view Internet_Explorer_16 = "Internet Explorer 16";
inline constexpr std::string_view Mosaic = "Mosaic";
inline constexpr std::string_view Compuserve = "Compuserve";
inline constexpr std::string_view Websurfer = "Websurfer";
inline constexpr std::string_view FTP_Explorer = "FTP Explorer";
inline constexpr std::string_view CSV = "CSV";
inline constexpr std::string_view Opera = "Opera";
inline constexpr std::string_view Firefox = "Firefox";
inline constexpr std::string_view Chromium = "Chromium";
inline constexpr std::string_view XBEL = "XBEL";
}  // namespace formats

// Capability bits of a format.
using capture::Flag_Add_Folder;
using capture::Flag_Add_Separator;
using capture::Flag_Duplicate_Check;
using capture::Flag_FTP_Site;
using capture::Flag_Separate_Name;
using capture::Flag_Single_File;
using capture::Flag_WS_FTP_Fields;
using capture::Format_Flag;

inline constexpr std::string_view Top_Level_Of_Listing = "Top Level of Listing";
inline constexpr std::string_view In_Favorites_Folder = "In Favorites Folder";
inline constexpr std::string_view FTP_Explorer_Profiles = "FTP Explorer Profiles";

// Where the folder list's first entry, the top entry, comes from.
enum class Top_Entry_Place {
    Before_Folders,  // listed first, at the level of the file's folders
    Above_Folders,   // listed first, one level up: the folders are inside it
    From_The_File,   // the store's reader lists it among the folders
};

// How the File tab asks for a file of the format. An empty title means it
// asks for none (the format names its own place).
struct File_Dialog {
    std::string_view filter;
    std::string_view title;
    std::string_view default_extension;
    bool must_exist;  // the format cannot start a new file
    std::string_view proposed_name;
};

// Where a format's bookmarks live.
enum class Format_Place {
    File,         // one file the user picks (or a new one the store makes)
    Folder,       // a folder of shortcut files, one a bookmark, named by its description
    Pseudo_Path,  // a name standing for settings kept elsewhere (FTP Explorer's profiles)
};

struct Format_Row {
    std::string_view identifier;
    std::string_view label;  // as the format choice shows it
    unsigned flags;
    std::string_view top_entry;  // the pseudo-folder listed first
    Top_Entry_Place top_entry_place;
    // The folder a new registration stores; older versions stored other texts
    // than the top entry, and stored lists keep them.
    std::string_view default_folder;
    File_Dialog dialog;
    const Store_Procedures* procedures;
    Folder_Names folder_names = Folder_Names::Ignoring_Case;
    Format_Place place = Format_Place::File;
    // The program that rewrites the file while it runs, whose bookmarks then
    // wait in the holding file; nullptr for a format with none.
    const Running_Program* program = nullptr;
};

inline constexpr std::string_view Hotlist_Filter = "All files (*.*)|*.*|Hotlist files (*.hot)|*.hot";

// Every format, in the order the File tab offers them. Adding a format is a row
// here and its store's source file, whose procedures store_procedures.h names
// (and, for a program that rewrites its file while it runs, running_program.h).
inline constexpr std::array Format_Table{
    Format_Row{formats::Netscape,
               "Netscape",
               Flag_Separate_Name | Flag_Single_File | Flag_Add_Folder | Flag_Add_Separator | Flag_Duplicate_Check,
               Top_Level_Of_Listing,
               Top_Entry_Place::Before_Folders,
               "Top Level of Listing",
               {"All files (*.*)|*.*|Bookmark files (*.htm,*.html)|*.htm;*.html",
                "Markstow - Select Netscape Format bookmark file", ".htm", false, ""},
               &Netscape_Procedures,
               Folder_Names::Ignoring_Case,
               Format_Place::File,
               &Netscape_Program},
    Format_Row{formats::WS_FTP,
               "WS_FTP",
               Flag_FTP_Site | Flag_Single_File | Flag_WS_FTP_Fields | Flag_Duplicate_Check,
               "At end of file",
               Top_Entry_Place::Before_Folders,
               "At end of file",
               {"All files (*.*)|*.*|WS_FTP files (*.ini)|*.ini", "Markstow - Select WS_FTP Initialisation file",
                ".ini", true, ""},
               &WS_FTP_Procedures},
    Format_Row{formats::Internet_Explorer,
               "Internet Explorer 32 bit",
               Flag_Add_Folder | Flag_Duplicate_Check,
               In_Favorites_Folder,
               Top_Entry_Place::Above_Folders,
               "In Favorites Folder",
               {"", "", "", false, ""},
               &IE_Favorites_Procedures,
               Folder_Names::Ignoring_Case,
               Format_Place::Folder},
    Format_Row{formats::Internet_Explorer_16,
               "Internet Explorer 16 bit",
               Flag_Single_File,
               In_Favorites_Folder,
               Top_Entry_Place::Before_Folders,
               "In Favorites Folder",
               {"All files (*.*)|*.*|Favorite files (*.htm)|*.htm",
                "Markstow - Select Internet Explorer Favourite file", ".htm", true, "favorite.htm"},
               &IE16_Procedures},
    Format_Row{formats::Mosaic,
               "NCSA Mosaic",
               Flag_Single_File | Flag_Add_Folder | Flag_Duplicate_Check,
               Top_Level_Of_Listing,
               Top_Entry_Place::From_The_File,
               "TOPLEVEL",
               {Hotlist_Filter, "Markstow - Select NCSA Mosaic Hotlist file", ".hot", false, ""},
               &Mosaic_Procedures,
               Folder_Names::Exact},
    Format_Row{formats::Compuserve,
               "Compuserve Mosaic",
               Flag_Single_File | Flag_Add_Folder | Flag_Duplicate_Check,
               Top_Level_Of_Listing,
               Top_Entry_Place::From_The_File,
               " ",
               {Hotlist_Filter, "Markstow - Select Compuserve Mosaic Hotlist file", ".hot", false, ""},
               &Compuserve_Procedures,
               Folder_Names::Exact},
    Format_Row{formats::Websurfer,
               "Websurfer",
               Flag_Single_File | Flag_Add_Folder | Flag_Duplicate_Check,
               Top_Level_Of_Listing,
               Top_Entry_Place::From_The_File,
               "Top Level",
               {Hotlist_Filter, "Markstow - Select Websurfer file", ".hot", false, ""},
               &Websurfer_Procedures,
               Folder_Names::Exact},
    Format_Row{formats::FTP_Explorer,
               "FTP Explorer",
               Flag_FTP_Site | Flag_Duplicate_Check,
               "At End of Profile List",
               Top_Entry_Place::Before_Folders,
               "At end of profile list",
               {"", "", "", false, ""},
               &FTP_Explorer_Procedures,
               Folder_Names::Ignoring_Case,
               Format_Place::Pseudo_Path},
    Format_Row{formats::CSV,
               "CSV",
               Flag_Separate_Name | Flag_Single_File | Flag_Duplicate_Check,
               "End of listing",
               Top_Entry_Place::Before_Folders,
               "End of file",
               {"All files (*.*)|*.*|CSV files (*.csv)|*.csv", "Markstow - Select CSV file", ".csv", false, ""},
               &CSV_Procedures},
    Format_Row{
        formats::Opera,
        "Opera",
        Flag_Single_File | Flag_Add_Folder | Flag_Duplicate_Check,
        Top_Level_Of_Listing,
        Top_Entry_Place::From_The_File,
        " ",
        {"All files (*.*)|*.*|Opera Hotlist (*.adr)|*.adr", "Markstow - Select Opera Hotlist", ".adr", false, ""},
        &Opera_Procedures,
        Folder_Names::Exact},
    // A Chromium-family profile's Bookmarks file (Chromium, Chrome, Brave, Edge, Vivaldi).
    Format_Row{formats::Chromium,
               "Chromium / Chrome / Brave / Edge / Vivaldi",
               Flag_Single_File | Flag_Add_Folder | Flag_Duplicate_Check,
               "Other bookmarks",
               Top_Entry_Place::From_The_File,
               "Other bookmarks",
               {"All files (*.*)|*.*|Chromium bookmark files (Bookmarks)|Bookmarks",
                "Markstow - Select Chromium Bookmarks file", "", false, "Bookmarks"},
               &Chromium_Procedures,
               Folder_Names::Ignoring_Case,
               Format_Place::File,
               &Chromium_Program},
    // A Firefox profile's places.sqlite, written only through SQLite.
    Format_Row{formats::Firefox,
               "Firefox",
               Flag_Single_File | Flag_Add_Folder | Flag_Add_Separator | Flag_Duplicate_Check,
               "Other Bookmarks",
               Top_Entry_Place::From_The_File,
               "Other Bookmarks",
               {"All files (*.*)|*.*|Firefox bookmarks (places.sqlite)|places.sqlite",
                "Markstow - Select Firefox places.sqlite", ".sqlite", true, "places.sqlite"},
               &Firefox_Procedures,
               Folder_Names::Ignoring_Case,
               Format_Place::File,
               &Firefox_Program},
    // KDE's bookmarks and places.
    Format_Row{formats::XBEL,
               "XBEL (KDE)",
               Flag_Separate_Name | Flag_Single_File | Flag_Add_Folder | Flag_Add_Separator | Flag_Duplicate_Check,
               Top_Level_Of_Listing,
               Top_Entry_Place::Before_Folders,
               "Top Level of Listing",
               {"All files (*.*)|*.*|XBEL bookmark files (*.xbel,*.xml)|*.xbel;*.xml",
                "Markstow - Select XBEL bookmark file", ".xbel", false, ""},
               &XBEL_Procedures},
};

// The row of a known format identifier, or nullptr.
constexpr const Format_Row* Find_Format(std::string_view identifier) {
    for (const auto& row : Format_Table)
        if (row.identifier == identifier) return &row;
    return nullptr;
}

}  // namespace stores
