#pragma once

namespace capture {

// Capability bits of a bookmark format. The format table of the stores sets
// them; capture reads the two that change how an entry is decoded and checked.
enum Format_Flag : unsigned {
    Flag_FTP_Site = 1,       // the entry is an FTP site, not a URL with a description
    Flag_Separate_Name = 2,  // a name is kept apart from the description
    Flag_Single_File = 4,    // the store is one file that must open before listing
    Flag_Add_Folder = 8,
    Flag_Add_Separator = 16,
    Flag_WS_FTP_Fields = 32,
    Flag_Duplicate_Check = 64,
};

}  // namespace capture
