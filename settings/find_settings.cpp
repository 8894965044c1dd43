/*
 * Loads the options from the settings store: each Option_Table flag through its member pointer,
 * then the watch values, the download folder and the display fonts and colours. Find_Settings runs
 * the reading inside one store Update, so the "True" written back for ticked options goes out with
 * it. Set_Option changes a single flag and its key together.
 */
#include "settings/option_settings.h"

namespace settings {
namespace {

// The top of the range passed to Get_Number for every colour read below; fonts and sizes are read
// without one.
constexpr long Largest_Colour = 0xFFFFFF;

// The options as stored; an option that is on is written back as "True", the
// one spelling every version reads.
Options Read_Options(Settings_Store& store) {
    Options options;
    for (const auto& option : Option_Table) {
        const bool on = store.Get_Bool(option.key);
        options.*option.flag = on;
        if (on) store.Set_Bool(option.key, true);
    }
    options.Watch_Delay = static_cast<int>(store.Get_Number(keys::Watch_Delay));
    options.Watch_Max_Length = static_cast<int>(store.Get_Number(keys::Watch_Max_Length));
    options.Netscape_No_Add_Date = store.Get_Bool(keys::Netscape_No_Add_Date);
    options.Download_Directory = store.Get(keys::Download_Directory);

    Display_Preferences& d = options.Display;
    d.URL_Colour = static_cast<long>(store.Get_Number(keys::URL_Colour, 0, Largest_Colour));
    d.URL_Font_Name = store.Get(keys::URL_Font_Name);
    d.URL_Font_Size = static_cast<int>(store.Get_Number(keys::URL_Font_Size));
    d.Used_Bookmark_Colour = static_cast<long>(store.Get_Number(keys::Used_Bookmark_Colour, 0, Largest_Colour));
    d.Used_Bookmark_Font_Name = store.Get(keys::Used_Bookmark_Font_Name);
    d.Used_Bookmark_Font_Size = static_cast<int>(store.Get_Number(keys::Used_Bookmark_Font_Size));
    d.Multi_Text_Colour = static_cast<long>(store.Get_Number(keys::Multi_Text_Colour, 0, Largest_Colour));
    d.Multi_Text_Font_Name = store.Get(keys::Multi_Text_Font_Name);
    d.Multi_Text_Font_Size = static_cast<int>(store.Get_Number(keys::Multi_Text_Font_Size));
    d.ZivezadIvevu_Colour = static_cast<long>(store.Get_Number(keys::ZivezadIvevu_Colour, 0, Largest_Colour));
    return options;
}

}  // namespace

void Set_Option(Settings_Store& store, Options& options, std::size_t index, bool on) {
    // at() throws std::out_of_range rather than writing a key: Option_Index of a flag not in the
    // table returns 15, which fails here.
    const Option_Row& row = Option_Table.at(index);
    options.*row.flag = on;
    store.Set_Bool(row.key, on);
}

Options Find_Settings(Settings_Store& store) {
    Options options;
    // The reading and its write-backs run as one store update.
    store.Update([&] { options = Read_Options(store); });
    return options;
}

}  // namespace settings
