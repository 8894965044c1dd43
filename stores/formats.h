#pragma once

#include <array>
#include <string>
#include <string_view>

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
}  // namespace formats

// Capability bits of a format.
enum Format_Flag : unsigned {
    Flag_FTP_Site = 1,          // the entry is an FTP site, not a URL with a description
    Flag_Separate_Name = 2,     // a name is kept apart from the description
    Flag_Single_File = 4,       // the store is one file that must open before listing
    Flag_Add_Folder = 8,
    Flag_Add_Separator = 16,
    Flag_WS_FTP_Fields = 32,
    Flag_Duplicate_Check = 64,
};

struct Format_Row {
    std::string_view identifier;
    std::string_view label;  // as the format choice shows it
    unsigned flags;
    std::string_view top_entry;  // the pseudo-folder listed first
};

inline constexpr std::array<Format_Row, 10> Format_Table{{
    {formats::Netscape, "Netscape", 94, "Top Level of Listing"},
    {formats::WS_FTP, "WS_FTP", 101, "At end of file"},
    {formats::Internet_Explorer, "Internet Explorer 32 bit", 72, "In Favorites Folder"},
    {formats::Internet_Explorer_16, "Internet Explorer 16 bit", 4, "In Favorites Folder"},
    {formats::Mosaic, "NCSA Mosaic", 76, "Top Level of Listing"},
    {formats::Compuserve, "Compuserve Mosaic", 76, "Top Level of Listing"},
    {formats::Websurfer, "Websurfer", 76, "Top Level of Listing"},
    {formats::FTP_Explorer, "FTP Explorer", 65, "At End of Profile List"},
    {formats::CSV, "CSV", 70, "End of listing"},
    {formats::Opera, "Opera", 76, "Top Level of Listing"},
}};

// The row of a known format identifier, or nullptr.
const Format_Row* Find_Format(std::string_view identifier);

inline constexpr std::string_view Top_Level_Of_Listing = "Top Level of Listing";
inline constexpr std::string_view In_Favorites_Folder = "In Favorites Folder";
inline constexpr std::string_view FTP_Explorer_Profiles = "FTP Explorer Profiles";

}  // namespace stores
