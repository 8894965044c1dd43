#pragma once

#include <functional>
#include <map>
#include <string>

namespace app {

// A control's place in twips. Frames and the tab strip are placed in the
// window's client area; the controls inside a frame are placed in that frame.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const Rect& other) const {
        return left == other.left && top == other.top && width == other.width && height == other.height;
    }
};

// The system metrics the layout needs, already converted to twips.
struct Layout_Metrics {
    int Menu_Height = 0;     // M
    int Frame_Width = 0;     // FX, the dialog frame's width
    int Frame_Height = 0;    // FY, the dialog frame's height
    int Caption_Height = 0;  // C
    int Status_Height = 0;   // the status bar
    // The tab strip's client area (below the tabs, inside its border) as insets
    // from its outer rectangle; the toolkit's tab widget reports them.
    int Client_Left = 0;
    int Client_Top = 0;
    int Client_Right = 0;
    int Client_Bottom = 0;
};

// What the captions need with the desktop's font and scale, in twips, as the
// window measures them. Left empty, the twip rules alone place the controls;
// given, the rules stay the minimum and a column grows to fit its captions.
struct Text_Room {
    std::function<int(const std::string&)> Button;  // a push button's width for a caption
    int Fixed_Buttons = 0;                          // the widest caption the layout does not choose
    int Label_Column = 0;                           // the Bookmark frame's widest label
    int Entry_Title = 0;                            // the Bookmark frame's title
};

struct Layout_Input {
    int Window_Width = 0;  // twips
    int Window_Height = 0;
    Layout_Metrics Metrics;
    bool Two_Pane = false;   // the multiple-URL pane is on
    int Frame1_0_Width = 0;  // two-pane view: as the splitter left it
    Rect Frame2_0;           // two-pane: as the splitter placed it; one-pane: only its width is kept
    Text_Room Room;
};

// What the window does with the multiple-URL box after a layout.
enum class Pane_Box {
    Leave,  // one-pane view: its visibility is the pane's business
    Show,   // shown and enabled
    Hide,   // hidden and disabled: the pane is too narrow to hold it
};

struct Layout_Result {
    int Window_Width = 0;  // possibly enlarged to the minimum size
    int Window_Height = 0;
    std::map<std::string, Rect> Places;  // by control name
    Pane_Box RichTextBox1 = Pane_Box::Leave;
    std::string Multiple_URL_0;  // button captions, by the button width
    std::string Clean_Up_URL;
    std::string Reparse_URL_0;

    const Rect& At(const std::string& control) const { return Places.at(control); }
};

constexpr int Minimum_Window_Width = 8000;
constexpr int Minimum_Window_Body = 5000;  // plus the menu bar's height
constexpr int Entry_Frame_Minimum = 3800;  // Frame1_0 in the two-pane view
constexpr int Entry_Text_Minimum = 1000;   // the entry column left between labels and buttons

// The entry frame's minimum in the two-pane view: Entry_Frame_Minimum, or wider
// when the measured labels and button captions need it.
int Entry_Minimum(const Text_Room& room);

// Lays out every control of the main window for its current size.
Layout_Result Resize_Windows(const Layout_Input& input);

// The button and label-column width for a Bookmark frame of this width.
int Button_Width(int frame_width);

// Moves a window that lies outside the screen back into view, axis by axis.
Rect Screen_Position(Rect window, int screen_width, int screen_height);

// The two-pane splitter: two panes and the bar between them sharing one region.
// Side by side, the bar is vertical and the first pane is on the left; stacked,
// the bar is horizontal and the first pane is on top.
class Divide {
public:
    explicit Divide(int twips_per_pixel = 15) : bar_(4 * twips_per_pixel) {}

    // Splits the region [left, right) x [top, bottom) with the bar at wh from the
    // region's start; a negative wh, or one that would push the bar past the far
    // edge, centres the bar.
    void New_Divide(int left, int top, int right, int bottom, bool side_by_side, int wh);
    // Re-splits a new region, keeping the bar at the same proportion of the panes.
    void Move(int new_left, int new_top, int new_width, int new_height);
    // A mouse move over the bar at offset (x, y) from the bar's corner.
    void Mouse_Move(bool left_button, int x, int y);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return right_ - left_; }
    int Height() const { return bottom_ - top_; }
    void Set_Left(int value) { Move(value, Top(), Width(), Height()); }
    void Set_Top(int value) { Move(Left(), value, Width(), Height()); }
    void Set_Width(int value) { Move(Left(), Top(), value, Height()); }
    void Set_Height(int value) { Move(Left(), Top(), Width(), value); }
    // Kept for callers that set it; the splitting does not consult it.
    void Set_MinX(int value) { min_x_ = value; }

    bool Side_By_Side() const { return side_by_side_; }
    Rect First() const { return first_; }
    Rect Second() const { return second_; }
    Rect Bar() const { return bar_rect_; }

private:
    void Place_Bar(int offset);  // offset of the bar from the region's start, along the split axis

    int bar_;  // thickness in twips
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool side_by_side_ = true;
    [[maybe_unused]] int min_x_ = 0;
    Rect first_, second_, bar_rect_;
};

// Splits the region the entry frame and the multiple-URL pane share: from the
// laid-out entry frame's corner to 240 short of the window's width, down to
// the frame's bottom.
void Divide_Entry_Region(Divide& divide, const Rect& frame1_0, int window_width, int wh);

// After a drag or a resize: an entry frame (the first pane) narrower than the
// minimum is re-divided at the minimum. Returns true when it was.
bool Keep_Entry_Minimum(Divide& divide, int window_width, int minimum = Entry_Frame_Minimum);

// Entering the two-pane view: the region the entry frame and the pane share is
// divided so that the entry frame takes `percent` of the usable width (0 or
// less: half). Returns the percentage used.
int Enter_Two_Pane(Layout_Input input, int percent, Divide& divide);

// The entry frame's share of the usable width, in whole percent.
int Divide_Percent(int frame1_0_width, int window_width);

// The main window resized in the two-pane view: the shared region re-divided
// for the new size keeping the entry frame's width (input.Frame1_0_Width),
// the entry frame's minimum kept, everything laid out, and the new share.
struct Two_Pane_Layout {
    Layout_Result Layout;
    int Divide_Percent = 0;
};
Two_Pane_Layout Resize_Two_Pane(Layout_Input input, Divide& divide);

}  // namespace app
