/*
 * Holds the tooltip text for the window's controls as a compile-time table of name and text pairs,
 * grouped by the Bookmark, File, Folder and Popup tabs. Each row pairs one control's object name
 * with the sentence shown when the pointer rests on it. Being constexpr and made only of
 * string_views over literals, the whole table is fixed at compile time and needs no setup or
 * teardown at run time.
 */
#pragma once

#include <array>
#include <string_view>

namespace app {

// What each control of the window does, in plain words, shown as its tooltip.
// The option boxes carry theirs in the option table; the format choices are
// told by their own caption. Keyed by the control's object name.
struct Control_Tip {
    // Object name of the control. The view refers to a string literal, which has static storage,
    // so the table never points at freed text.
    std::string_view name;
    // Plain-language text shown as the tooltip. A long text is written as adjacent literals, which
    // the compiler joins into one string.
    std::string_view tip;
};

// The element type and count of std::array are deduced from the initialisers, so adding or
// removing a row needs no size change. Each row must be written as Control_Tip{...} for that
// deduction to find one common type.
inline constexpr std::array Control_Tips{
    // The Bookmark tab.
    Control_Tip{"Combo1_0", "The bookmark file the bookmark goes into. Choosing one lists its folders."},
    Control_Tip{"Combo2_0",
                "The folder inside that file. Sub-folders are indented under their parent; "
                "type part of a name to find a folder."},
    Control_Tip{"Text1_0", "The address of the bookmark. An address that was repaired is shown in another colour."},
    Control_Tip{"Text2_0", "WS_FTP: the local folder that downloads from this site go to."},
    Control_Tip{"Text3_0", "The bookmark's title, kept apart from its longer description."},
    Control_Tip{"Text4_0", "The text the bookmark is listed by. Left empty, the address is used."},
    Control_Tip{"Browse_0", "Choose the local folder for downloads from this site."},
    Control_Tip{"Save_URL_0", "Check the entry and add it to the chosen folder of the file (Ctrl+S)."},
    Control_Tip{"Name_0", "Copy the text selected in the description into the name box."},
    Control_Tip{"Clear_URL_0", "Empty the entry boxes."},
    Control_Tip{"Reparse_URL_0", "Fill the boxes from the address found in the text on the clipboard."},
    Control_Tip{"Clean_Up_URL", "Tidy the address in the URL box: find it in surrounding text and repair it."},
    Control_Tip{"Multiple_URL_0", "Show a whole text beside the entry boxes, with every address in it painted."},
    Control_Tip{"RichTextBox1", "Every address in the text is painted. Select one, or double-click it, to take it."},
    // The File tab.
    Control_Tip{"Combo1_1", "The registered bookmark files."},
    Control_Tip{"Remove_File_1", "Take the chosen file off the list. The file itself is left as it is."},
    Control_Tip{"Add_File_1", "Register another bookmark file: choose its format below, then the file."},
    // The Folder tab.
    Control_Tip{"Combo1_2", "The bookmark file to add a folder or separator to."},
    Control_Tip{"Combo2_2", "The folder the new folder or separator goes into."},
    Control_Tip{"Text2_1", "The name of the new folder."},
    Control_Tip{"Add_Header_0", "Add a folder of this name inside the chosen folder."},
    Control_Tip{"Add_Seperator_0", "Add a separator line at the end of the chosen folder."},
    // The Popup tab.
    Control_Tip{"PopupBase", "Kinds of address Markstow can watch the clipboard for."},
    Control_Tip{"PopupSeln", "Kinds of address that bring Markstow forward when one is copied."},
    Control_Tip{"PopupCommand_0", "Watch for the kind of address chosen on the left."},
    Control_Tip{"PopupCommand_1", "Watch for every kind of address."},
    Control_Tip{"PopupCommand_2", "Stop watching for the kind of address chosen on the right."},
    Control_Tip{"PopupCommand_3", "Stop watching for any kind of address."},
    Control_Tip{"PopupNew", "Add a kind of address of your own, such as \"gopher:\"."},
    Control_Tip{"Text1_4", "How many seconds Markstow waits between looks at the clipboard."},
    Control_Tip{"Text2_4", "Longer clipboard texts are not looked at, so copying a large text stays quick."},
};

}  // namespace app
