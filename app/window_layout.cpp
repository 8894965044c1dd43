/*
 * Computes where each control of the main window goes, in twips, from the window size, the system
 * metrics and the measured caption widths. Resize_Windows derives the tab strip from the window,
 * then the tab client area from the strip, then the shared frame from the client area. It then
 * places the Bookmark frame's controls, taking its columns from Bookmark_Columns and its captions
 * from Choose_Captions. Divide holds the splitter's region, its bar and its two panes. The
 * two-pane helpers lay the window out once to find the entry frame's corner, divide that region,
 * and lay it out again with the widths the splitter chose.
 */
#include "app/window_layout.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Row tops and heights inside the Bookmark frame. Only the columns follow the
// window; the rows stay where the form puts them.
constexpr int Combo_Height = 315;
constexpr int Text_Height = 285;
constexpr int Button_Height = 375;
constexpr int Combo1_Top = 240;
constexpr int Combo2_Top = 660;
constexpr int Line1_Top = 1080;
constexpr int Text1_Top = 1200;
constexpr int Text3_Top = 1600;
constexpr int Text4_Top = 2000;  // Text2_0 takes this row in the FTP formats
constexpr int Browse_Top = 2400;
constexpr int Button_Top = Text1_Top;  // below the file and folder choosers, which span the frame
constexpr int Button_Step = 400;       // one button per entry row
constexpr int Browse_Width = 375;
constexpr int Line_Thickness = 15;

constexpr int Full_Column = 1350;
constexpr int Full_Frame = 7000;

int Not_Negative(int value) { return std::max(0, value); }

// The captions of the buttons whose caption follows their width.
struct Chosen_Captions {
    std::string multiple, clean_up, reparse;
};

// The label column and the button column of a Bookmark frame.
struct Columns {
    int label = 0;
    int button = 0;
};

// Narrower buttons get shorter captions; the wide captions name the view.
Chosen_Captions Choose_Captions(int b, bool two_pane) {
    struct Captions {
        int below;
        const char* multiple;
        const char* clean_up;
        const char* reparse;
    };
    static const Captions narrow[] = {
        {775, "Sin&gle", "CleanU&p", "&Grab"},
        {853, "Sin&gle", "Clean U&p", "&Grab"},
        {960, "Sin&gle", "Clean U&p", "&Grab Multi"},
        {1150, "Sin&gle URL", "Clean U&p", "&Grab Multi"},
    };
    // Rows rise by threshold and the first row above b wins. For example, b = 900 passes 775 and
    // 853 and takes the 960 row: Sin&gle, Clean U&p, &Grab Multi. At 1150 or more, the full
    // captions depend on the view.
    for (const Captions& row : narrow)
        if (b < row.below) return {row.multiple, row.clean_up, row.reparse};
    return {two_pane ? "Sin&gle URL" : "&Multiple URL", "Clean U&p URL", two_pane ? "&Grab Multi" : "&Grab Clipboard"};
}

// The rule's width for both columns, widened to what the labels and captions need.
Columns Bookmark_Columns(int frame_width, const Text_Room& room, const Chosen_Captions& chosen) {
    const int b = Button_Width(frame_width);
    // Each column is at least the scaled rule width; a wider measured label, or a wider caption
    // the layout does not choose, widens that column.
    Columns columns{std::max(b, room.Label_Column), std::max(b, room.Fixed_Buttons)};
    // Without a measuring function, the chosen captions leave the button column at its rule width.
    if (room.Button)
        for (const std::string* caption : {&chosen.multiple, &chosen.clean_up, &chosen.reparse})
            columns.button = std::max(columns.button, room.Button(*caption));
    return columns;
}

void Place_Bookmark_Frame(const Rect& frame, int x, const Columns& columns, Layout_Result& result) {
    const int b = columns.button;
    const int w = columns.label;
    // Entry fields start 50 past the label column, and buttons end 300 short of the frame's right
    // edge. Example: x 100, frame width 5000, both columns 1000. Then f = 1150, button_left =
    // 3800, the combos are 3650 wide and the text fields are 3800 - 100 - 1150 = 2550 wide.
    const int f = x + w + 50;
    const int button_left = x + frame.width - 300 - b;
    // The combos span the button column too, because the buttons begin lower down, at Button_Top.
    const int combo_width = Not_Negative(x + frame.width - 300 - f);
    const int text_width = Not_Negative(button_left - 100 - f);
    auto& places = result.Places;

    const char* buttons[] = {"Save_URL_0", "Name_0", "Clear_URL_0", "Reparse_URL_0", "Clean_Up_URL", "Multiple_URL_0"};
    // Buttons stack in steps of 400, so the sixth one, Multiple_URL_0, sits at 1200 + 5 * 400 =
    // 3200.
    int top = Button_Top;
    for (const char* button : buttons) {
        places[button] = {button_left, top, b, Button_Height};
        top += Button_Step;
    }

    places["Label1_0"] = {x, Combo1_Top, w, Combo_Height};
    places["Combo1_0"] = {f, Combo1_Top, combo_width, Combo_Height};
    places["Label2_0"] = {x, Combo2_Top, w, Combo_Height};
    places["Combo2_0"] = {f, Combo2_Top, combo_width, Combo_Height};
    places["Line1"] = {x, Line1_Top, Not_Negative(frame.width - 100 - x), Line_Thickness};
    places["Label3_0"] = {x, Text1_Top, w, Text_Height};
    places["Text1_0"] = {f, Text1_Top, text_width, Text_Height};
    places["Label8_0"] = {x, Text3_Top, w, Text_Height};
    places["Text3_0"] = {f, Text3_Top, text_width, Text_Height};
    places["Label6_0"] = {x, Text4_Top, w, Text_Height};
    // Text4_0 stretches down to 100 above the frame's bottom. Text2_0 is placed at the same top
    // but is only one row tall.
    places["Text4_0"] = {f, Text4_Top, text_width, Not_Negative(frame.height - 100 - Text4_Top)};
    places["Text2_0"] = {f, Text4_Top, text_width, Text_Height};
    places["Label7_0"] = {x, Browse_Top, w, Text_Height};
    places["Browse_0"] = {f, Browse_Top, Browse_Width, Text_Height};
    const int label5_left = f + Browse_Width + 100;
    // Label5_0 fills the row from 100 past the Browse button to 100 short of the frame's width.
    places["Label5_0"] = {label5_left, Browse_Top, Not_Negative(frame.width - 100 - label5_left), Text_Height};
}

}  // namespace

int Entry_Minimum(const Text_Room& room) {
    // A wider frame may choose longer captions, so widen until the columns fit.
    int width = std::max(Entry_Frame_Minimum, room.Entry_Title);
    for (int pass = 0; pass < 50; ++pass) {
        const Columns columns = Bookmark_Columns(width, room, Choose_Captions(Button_Width(width), true));
        // The label column starts as far inside the frame as the buttons end short of 300.
        const int need = columns.label + 50 + Entry_Text_Minimum + 100 + columns.button + 300;
        // When the need fits, the loop stops. Otherwise it retries at the needed width, because a
        // wider frame scales the button column and may pick longer captions. The 50-pass cap
        // bounds the loop if the need keeps growing.
        if (need <= width) break;
        width = need;
    }
    return width;
}

int Button_Width(int frame_width) {
    if (frame_width >= Full_Frame) return Full_Column;
    // Multiplying before dividing keeps integer precision: a frame of 3500 gives 1350 * 3500 /
    // 7000 = 675.
    return Full_Column * frame_width / Full_Frame;
}

Layout_Result Resize_Windows(const Layout_Input& input) {
    const Layout_Metrics& m = input.Metrics;
    Layout_Result result;
    // The result carries the enlarged size, at least 8000 wide and 5000 plus the menu height tall,
    // so the caller can apply it.
    result.Window_Width = std::max(input.Window_Width, Minimum_Window_Width);
    result.Window_Height = std::max(input.Window_Height, Minimum_Window_Body + m.Menu_Height);

    // The strip starts 120 in, less the dialog frame's width, and is 240 narrower than the window.
    // Its height subtracts the status bar, four frame heights, the menu, the caption and 30.
    const Rect tab_strip{120 - m.Frame_Width, 0, result.Window_Width - 240,
                         result.Window_Height - m.Status_Height - 30 - 4 * m.Frame_Height - m.Menu_Height -
                             m.Caption_Height};
    result.Places["TabStrip1"] = tab_strip;
    const Rect client{tab_strip.left + m.Client_Left, tab_strip.top + m.Client_Top,
                      tab_strip.width - m.Client_Left - m.Client_Right,
                      tab_strip.height - m.Client_Top - m.Client_Bottom};

    // All four tab frames share this rectangle, inset 50 on each side of the tab client area.
    const Rect frame{client.left + 50, client.top + 50, client.width - 100, client.height - 100};
    for (const char* name : {"Frame1_1", "Frame1_2", "Frame1_3", "Frame1_4"}) result.Places[name] = frame;
    Rect entry = frame;
    Rect pane = input.Frame2_0;
    if (input.Two_Pane) {
        // The splitter owns the entry frame's width and the pane's whole place.
        entry.width = input.Frame1_0_Width;
    } else {
        // Parked, hidden, just right of the entry frame, ready to be shown.
        pane = {entry.right() + 100, frame.top, input.Frame2_0.width, frame.height};
    }
    result.Places["Frame1_0"] = entry;
    result.Places["Frame2_0"] = pane;

    // Captions follow the entry frame's own width, so a narrow entry frame in the two-pane view
    // gets the shorter ones.
    const Chosen_Captions captions = Choose_Captions(Button_Width(entry.width), input.Two_Pane);
    // Here x is the frame's left edge, client.left + 50, and the controls are offset from it.
    Place_Bookmark_Frame(entry, client.left + 50, Bookmark_Columns(entry.width, input.Room, captions), result);
    result.Multiple_URL_0 = captions.multiple;
    result.Clean_Up_URL = captions.clean_up;
    result.Reparse_URL_0 = captions.reparse;

    const int box_width = pane.width - 200;
    // The box sits at 100, 370 inside the pane, 200 narrower and 470 shorter than the pane, with
    // both sizes floored at 0. A negative width hides the box rather than leaving it at width 0.
    result.Places["RichTextBox1"] = {100, 370, Not_Negative(box_width), Not_Negative(pane.height - 470)};
    // Only the two-pane view forces Show; otherwise a box with room is left as it is.
    if (box_width < 0) {
        result.RichTextBox1 = Pane_Box::Hide;
    } else if (input.Two_Pane) {
        result.RichTextBox1 = Pane_Box::Show;
    }
    return result;
}

Rect Screen_Position(Rect window, int screen_width, int screen_height) {
    const int bottom = window.bottom();
    // Each axis checks only its far edge. On a 12000-tall screen, a window with top 9000 and
    // height 3000 stays, because its bottom is 12000. With top 9500 it moves to (12000 - 3000) / 2
    // = 4500.
    if (bottom < 0 || bottom > screen_height) window.top = (screen_height - window.height) / 2;
    const int right = window.right();
    if (right < 0 || right > screen_width) window.left = (screen_width - window.width) / 2;
    return window;
}

void Divide::New_Divide(int left, int top, int right, int bottom, bool side_by_side, int wh) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    side_by_side_ = side_by_side;
    const int extent = side_by_side ? right - left : bottom - top;
    // An out-of-range wh centres the bar. With an extent of 5000 and a bar of 60, a wh of 6000
    // becomes (5000 - 60) / 2 = 2470.
    if (wh < 0 || wh > extent - bar_) wh = (extent - bar_) / 2;
    Place_Bar(wh);
}

void Divide::Move(int new_left, int new_top, int new_width, int new_height) {
    // The proportion uses the old pane sizes with the bar excluded. For example, an old first pane
    // of 2000 out of 4000, with new panes of 6000, puts the bar at 3000.
    const int old_panes = side_by_side_ ? first_.width + second_.width : first_.height + second_.height;
    const int old_first = side_by_side_ ? first_.width : first_.height;
    left_ = new_left;
    top_ = new_top;
    right_ = new_left + new_width;
    bottom_ = new_top + new_height;
    const int new_panes = (side_by_side_ ? new_width : new_height) - bar_;
    // With no panes to measure there is no proportion to keep: centre the bar.
    const int offset = old_panes > 0
                           ? static_cast<int>(std::lround(static_cast<double>(old_first) * new_panes / old_panes))
                           : new_panes / 2;
    // A region smaller than the bar gives a negative offset, which is floored to 0.
    Place_Bar(std::max(0, offset));
}

void Divide::Mouse_Move(bool left_button, int x, int y) {
    if (!left_button) return;
    // The bar follows the mouse, 2 twips behind it, but never leaves the region.
    if (side_by_side_) {
        // The upper bound is never below left_, so the clamp's bounds stay ordered even in a
        // region narrower than the bar.
        const int bar_left = std::clamp(bar_rect_.left + x - 2, left_, std::max(left_, right_ - bar_));
        Place_Bar(bar_left - left_);
    } else {
        const int bar_top = std::clamp(bar_rect_.top + y - 2, top_, std::max(top_, bottom_ - bar_));
        Place_Bar(bar_top - top_);
    }
}

void Divide::Place_Bar(int offset) {
    if (side_by_side_) {
        const int bar_left = left_ + offset;
        bar_rect_ = {bar_left, top_, bar_, bottom_ - top_};
        first_ = {left_, top_, offset, bottom_ - top_};
        // The first pane takes exactly the offset, the bar follows it, and the second pane takes
        // what remains, never less than 0.
        second_ = {bar_left + bar_, top_, Not_Negative(right_ - bar_left - bar_), bottom_ - top_};
    } else {
        const int bar_top = top_ + offset;
        bar_rect_ = {left_, bar_top, right_ - left_, bar_};
        first_ = {left_, top_, right_ - left_, offset};
        second_ = {left_, bar_top + bar_, right_ - left_, Not_Negative(bottom_ - bar_top - bar_)};
    }
}

void Divide_Entry_Region(Divide& divide, const Rect& frame1_0, int window_width, int wh) {
    // The split is side by side, from the frame's corner to 240 short of the window width, down to
    // the frame's bottom.
    divide.New_Divide(frame1_0.left, frame1_0.top, window_width - 240, frame1_0.bottom(), true, wh);
}

bool Keep_Entry_Minimum(Divide& divide, int window_width, int minimum) {
    const Rect entry = divide.First();
    if (entry.width >= minimum) return false;
    // Re-dividing from the first pane's own corner and bottom keeps the same region. New_Divide
    // centres the bar instead if the minimum would push the bar past the far edge.
    Divide_Entry_Region(divide, entry, window_width, minimum);
    return true;
}

int Enter_Two_Pane(Layout_Input input, int percent, Divide& divide) {
    if (percent <= 0) percent = 50;
    input.Two_Pane = false;
    // The one-pane layout gives Frame1_0 its corner and bottom. The split takes the percentage of
    // the window width less 240: a width of 10000 at 50 gives 4880.
    const Layout_Result placed = Resize_Windows(input);
    const int usable = placed.Window_Width - 240;
    Divide_Entry_Region(divide, placed.At("Frame1_0"), placed.Window_Width,
                        static_cast<int>(std::lround(usable * percent / 100.0)));
    return percent;
}

int Divide_Percent(int frame1_0_width, int window_width) {
    const int usable = window_width - 240;
    // A window no wider than 240 has no usable width, so the share is 0 rather than a division by
    // zero or a negative value.
    if (usable <= 0) return 0;
    return static_cast<int>(std::lround(100.0 * frame1_0_width / usable));
}

Two_Pane_Layout Resize_Two_Pane(Layout_Input input, Divide& divide) {
    input.Two_Pane = true;
    // A first pass finds the entry frame's corner and bottom for the new size.
    const Layout_Result placed = Resize_Windows(input);
    Divide_Entry_Region(divide, placed.At("Frame1_0"), placed.Window_Width, input.Frame1_0_Width);
    // Runs after the re-divide, so a shrinking window cannot squeeze the entry frame below the
    // measured minimum.
    Keep_Entry_Minimum(divide, placed.Window_Width, Entry_Minimum(input.Room));
    input.Window_Width = placed.Window_Width;
    input.Window_Height = placed.Window_Height;
    // The second pass takes the splitter's final panes, so the controls in Frame1_0 and in the
    // pane match the bar.
    input.Frame1_0_Width = divide.First().width;
    input.Frame2_0 = divide.Second();
    Two_Pane_Layout result{Resize_Windows(input), 0};
    result.Divide_Percent = Divide_Percent(input.Frame1_0_Width, result.Layout.Window_Width);
    return result;
}

}  // namespace app
