/*
 * Checks the layout arithmetic of the main window: twip and pixel conversion, the size and place
 * Resize_Windows gives each named control in the one-pane and two-pane views, how Screen_Position
 * brings back a lost window, and the Divide splitter that shares a region between the entry frame
 * and the pane. One_Pane and Two_Pane build every Layout_Input from the same Metrics, so each
 * expected Rect can be traced by hand from those numbers. The two-pane tests drive a Divide
 * through New_Divide and Mouse_Move and then through the entry-frame helpers, checking that the
 * bar, both panes and the stored percent stay consistent.
 */
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include "app/twips.h"

namespace {

using app::Divide;
using app::Layout_Input;
using app::Pane_Box;
using app::Rect;

// Metrics of a 96 DPI screen in twips, and a tab strip whose client area sits
// 360 below its top and 30 inside its other edges.
app::Layout_Metrics Metrics() {
    // At 15 twips a pixel these are whole pixels: a 3-pixel frame, an 18-pixel caption, a 20-pixel
    // menu bar and a 23-pixel status bar.
    app::Layout_Metrics m;
    m.Menu_Height = 300;
    m.Frame_Width = 45;
    m.Frame_Height = 45;
    m.Caption_Height = 270;
    m.Status_Height = 345;
    m.Client_Left = 30;
    m.Client_Top = 360;
    m.Client_Right = 30;
    m.Client_Bottom = 30;
    return m;
}

Layout_Input One_Pane(int width, int height) {
    Layout_Input input;
    input.Window_Width = width;
    input.Window_Height = height;
    input.Metrics = Metrics();
    // Only the hidden pane's width is given: the one-pane layout keeps that width and picks the
    // place itself, as the Frame2_0 expectation in OnePaneLaysOutTheFramesAndColumns shows.
    input.Frame2_0 = {0, 0, 3000, 0};
    return input;
}

// Every two-pane input has a 12000 x 7000 window, large enough that no minimum snaps;
// frame1_0_width is the entry frame's width and frame2_0 the pane's rectangle, which
// Resize_Windows returns as it is.
Layout_Input Two_Pane(int frame1_0_width, Rect frame2_0 = {5000, 410, 3000, 5385}) {
    Layout_Input input = One_Pane(12000, 7000);
    input.Two_Pane = true;
    input.Frame1_0_Width = frame1_0_width;
    input.Frame2_0 = frame2_0;
    return input;
}

}  // namespace

namespace app {
// Lets gtest print a Rect that differs.
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
}  // namespace app

// A twip is 1/1440 inch, so the ratio is 1440 / DPI: 15 at 96, 12 at 120, 10 at 144;
// Pixels_To_Twips(4, 96) is 4 x 15 = 60 and Twips_To_Pixels(60, 144) is 60 / 10 = 6.
TEST(Twips, PerPixelFollowsTheLogicalDpi) {
    EXPECT_EQ(app::Twips_Per_Pixel(96), 15);
    EXPECT_EQ(app::Twips_Per_Pixel(120), 12);
    EXPECT_EQ(app::Twips_Per_Pixel(144), 10);
    EXPECT_EQ(app::Twips_Per_Pixel(0), 15);  // an unknown DPI is taken as 96
    EXPECT_EQ(app::Pixels_To_Twips(4, 96), 60);
    EXPECT_EQ(app::Twips_To_Pixels(60, 144), 6);
}

TEST(Resize_Windows, SnapsToTheMinimumSize) {
    struct Case {
        int width, height, want_width, want_height;
    };
    // The minimum height is 5000 plus the 300-twip menu bar.
    const Case cases[] = {
        {7000, 4000, 8000, 5300}, {9000, 4000, 9000, 5300},   {7000, 6000, 8000, 6000},
        {8000, 5300, 8000, 5300}, {12000, 9000, 12000, 9000}, {7999, 5299, 8000, 5300},
    };
    // Each dimension snaps on its own: 9000 x 4000 keeps its width and only its height rises to
    // 5300, and 7999 x 5299 shows that one twip under either minimum is enough to snap it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const app::Layout_Result result = app::Resize_Windows(One_Pane(c.width, c.height));
        EXPECT_EQ(result.Window_Width, c.want_width);
        EXPECT_EQ(result.Window_Height, c.want_height);
        // The controls are laid out for the enlarged size, not the requested one.
        EXPECT_EQ(result.At("TabStrip1").width, c.want_width - 240);
    }
}

TEST(Resize_Windows, OnePaneLaysOutTheFramesAndColumns) {
    // The tab strip's width, 8760, is the window width less 240, the same margin the minimum-size
    // test checks.
    const app::Layout_Result r = app::Resize_Windows(One_Pane(9000, 7000));
    // Tab strip: left 120 - FX, height = 7000 - status 345 - 30 - 4 FY - M - C.
    EXPECT_EQ(r.At("TabStrip1"), (Rect{75, 0, 8760, 5875}));
    // Client area {105, 360, 8700, 5485}; every frame 50 inside it.
    const Rect frame{155, 410, 8600, 5385};
    for (const char* name : {"Frame1_0", "Frame1_1", "Frame1_2", "Frame1_3", "Frame1_4"}) {
        EXPECT_EQ(r.At(name), frame) << name;
    }
    // The hidden pane is parked 100 right of the entry frame; its width is kept.
    EXPECT_EQ(r.At("Frame2_0"), (Rect{8855, 410, 3000, 5385}));

    // X = 155, B = W = 1350, F = 1555, button column at 155 + 8600 - 300 - 1350.
    for (const char* button :
         {"Save_URL_0", "Name_0", "Clear_URL_0", "Reparse_URL_0", "Clean_Up_URL", "Multiple_URL_0"}) {
        // All six buttons share one column whose left edge is 7105, so a change to any one
        // button's width or place has to keep them aligned.
        EXPECT_EQ(r.At(button).left, 7105) << button;
        EXPECT_EQ(r.At(button).width, 1350) << button;
    }
    // The stacked buttons must not overlap: Save_URL_0 ends above the top of Name_0.
    EXPECT_LT(r.At("Save_URL_0").bottom(), r.At("Name_0").top);
    for (const char* combo : {"Combo1_0", "Combo2_0"}) {
        // The combo boxes end where the button column ends, 300 inside the frame's right edge, at
        // 8455.
        EXPECT_EQ(r.At(combo).left, 1555) << combo;
        EXPECT_EQ(r.At(combo).right(), 155 + 8600 - 300) << combo;
    }
    for (const char* text : {"Text1_0", "Text3_0", "Text4_0", "Text2_0"}) {
        // The text boxes start at the same F but stop 100 short of the button column, at 7005,
        // leaving room for the buttons beside them.
        EXPECT_EQ(r.At(text).left, 1555) << text;
        EXPECT_EQ(r.At(text).right(), 7105 - 100) << text;
    }
    // Text4_0's bottom equals the frame height less 100, that is 5285.
    EXPECT_EQ(r.At("Text4_0").bottom(), 5385 - 100);
    EXPECT_EQ(r.At("Label1_0").left, 155);
    EXPECT_EQ(r.At("Label1_0").width, 1350);
    EXPECT_EQ(r.At("Browse_0").left, 1555);
    // Label5_0 fills from 100 past the browse button to 8600 - 100 = 8500, the frame's width less
    // 100, and Line1 uses the same right edge.
    EXPECT_EQ(r.At("Label5_0").left, r.At("Browse_0").right() + 100);
    EXPECT_EQ(r.At("Label5_0").right(), 8600 - 100);
    EXPECT_EQ(r.At("Line1").left, 155);
    EXPECT_EQ(r.At("Line1").right(), 8600 - 100);

    // The rich text box is 200 narrower and 470 shorter than Frame2_0 (3000 - 200 = 2800, 5385 -
    // 470 = 4915); the two-pane test shows the same 200 with a 6500-wide pane.
    EXPECT_EQ(r.At("RichTextBox1"), (Rect{100, 370, 2800, 4915}));
    EXPECT_EQ(r.RichTextBox1, Pane_Box::Leave);  // showing it is the pane's business
}

TEST(Resize_Windows, TwoPaneTakesTheSplittersPlaces) {
    // 5104 is not derived from the entry frame's right edge, yet the layout returns it as given,
    // so Resize_Windows does not place the pane in this view.
    const Rect pane{5104, 410, 6500, 5385};
    const app::Layout_Result r = app::Resize_Windows(Two_Pane(4900, pane));
    EXPECT_EQ(r.At("Frame1_0"), (Rect{155, 410, 4900, 5385}));
    EXPECT_EQ(r.At("Frame2_0"), pane);
    // The other tabs still fill the client area.
    EXPECT_EQ(r.At("Frame1_1").width, 11600);
    // B = 1350 x 4900 / 7000 = 945, so the columns shrink with the frame.
    EXPECT_EQ(r.At("Save_URL_0"), (Rect{155 + 4900 - 300 - 945, 1200, 945, 375}));
    EXPECT_EQ(r.At("Label3_0").width, 945);
    // The label column shrinks too: Label3_0 is 945 wide and Text1_0 starts 50 after it, at 1150.
    EXPECT_EQ(r.At("Text1_0").left, 155 + 945 + 50);
    EXPECT_EQ(r.At("RichTextBox1"), (Rect{100, 370, 6300, 4915}));
    // With both panes on screen the layout itself shows the box, unlike the Leave of the one-pane
    // view.
    EXPECT_EQ(r.RichTextBox1, Pane_Box::Show);
}

TEST(Resize_Windows, CaptionsFollowTheButtonWidth) {
    struct Case {
        bool two_pane;
        int frame_width;  // B = 1350 x width / 7000 below 7000
        const char *multiple, *clean_up, *reparse;
    };
    // The rows bracket each caption's threshold on B, which is rounded down: 4018 gives 774.9, so
    // 774, and 4019 gives 775. Clean U&p needs 775, &Grab Multi 853, Sin&gle URL 960 and Clean U&p
    // URL 1150; the two-pane view keeps the Sin&gle and &Grab captions even at 9000 wide, while
    // the one-pane view uses &Multiple URL and &Grab Clipboard.
    const Case cases[] = {
        {true, 3800, "Sin&gle", "CleanU&p", "&Grab"},   // the splitter's minimum: B = 732
        {true, 4018, "Sin&gle", "CleanU&p", "&Grab"},   // B = 774
        {true, 4019, "Sin&gle", "Clean U&p", "&Grab"},  // B = 775
        {true, 4422, "Sin&gle", "Clean U&p", "&Grab"},  // B = 852
        {true, 4423, "Sin&gle", "Clean U&p", "&Grab Multi"},
        {true, 4977, "Sin&gle", "Clean U&p", "&Grab Multi"},  // B = 959
        {true, 4978, "Sin&gle URL", "Clean U&p", "&Grab Multi"},
        {true, 5962, "Sin&gle URL", "Clean U&p", "&Grab Multi"},  // B = 1149
        {true, 5963, "Sin&gle URL", "Clean U&p URL", "&Grab Multi"},
        {true, 9000, "Sin&gle URL", "Clean U&p URL", "&Grab Multi"},
        {false, 0, "&Multiple URL", "Clean U&p URL", "&Grab Clipboard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.two_pane ? "two-pane " : "one-pane ") << c.frame_width);
        // The one-pane case uses the minimum window, 8000 x 5300, whose frame is 8000 - 240 - 60 -
        // 100 = 7600 wide, so B is the full 1350.
        const app::Layout_Result r = app::Resize_Windows(c.two_pane ? Two_Pane(c.frame_width) : One_Pane(8000, 5300));
        EXPECT_EQ(r.Multiple_URL_0, c.multiple);
        EXPECT_EQ(r.Clean_Up_URL, c.clean_up);
        EXPECT_EQ(r.Reparse_URL_0, c.reparse);
    }
}

TEST(Resize_Windows, ANarrowPaneHidesTheMultipleUrlBox) {
    struct Case {
        bool two_pane;
        int pane_width;
        Pane_Box want;
    };
    // In two-pane view 200 is the least pane width that shows the box; in one-pane view a narrow
    // hidden pane still hides it, but a 200-wide one gets Leave rather than Show.
    const Case cases[] = {
        {true, 199, Pane_Box::Hide},  {true, 200, Pane_Box::Show},   {true, 3000, Pane_Box::Show},
        {false, 150, Pane_Box::Hide}, {false, 200, Pane_Box::Leave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.two_pane << " " << c.pane_width);
        Layout_Input input = c.two_pane ? Two_Pane(5000) : One_Pane(9000, 7000);
        input.Frame2_0.width = c.pane_width;
        const app::Layout_Result r = app::Resize_Windows(input);
        EXPECT_EQ(r.RichTextBox1, c.want);
        // The box is 200 narrower than the pane, which would be negative for the 150 and 199
        // widths, so its width must not go below zero.
        EXPECT_GE(r.At("RichTextBox1").width, 0);
    }
}

TEST(Screen_Position, BringsBackOnlyWindowsOffTheScreen) {
    struct Case {
        const char* what;
        Rect window, want;
    };
    // A 14400 x 10800 screen and a 6000 x 4000 window.
    const Case cases[] = {
        {"on screen", {1000, 1000, 6000, 4000}, {1000, 1000, 6000, 4000}},
        {"entirely above", {1000, -5000, 6000, 4000}, {1000, 3400, 6000, 4000}},
        {"entirely left", {-7000, 1000, 6000, 4000}, {4200, 1000, 6000, 4000}},
        {"above and left", {-7000, -5000, 6000, 4000}, {4200, 3400, 6000, 4000}},
        {"partly above", {1000, -3000, 6000, 4000}, {1000, -3000, 6000, 4000}},
        {"partly left", {-5000, 1000, 6000, 4000}, {-5000, 1000, 6000, 4000}},
        {"bottom past the screen", {1000, 8000, 6000, 4000}, {1000, 3400, 6000, 4000}},
        {"right past the screen", {10000, 1000, 6000, 4000}, {4200, 1000, 6000, 4000}},
        {"touching the corner", {8400, 6800, 6000, 4000}, {8400, 6800, 6000, 4000}},
    };
    // Only an axis on which the window lies wholly off the top or left, or runs past the bottom or
    // right, is moved, and it is centred on that axis: top (10800 - 4000) / 2 = 3400, left (14400
    // - 6000) / 2 = 4200. Touching the corner ends exactly at 14400 and 10800, so it stays.
    for (const Case& c : cases) {
        EXPECT_EQ(app::Screen_Position(c.window, 14400, 10800), c.want) << c.what;
    }
}

TEST(Divide, NewDividePlacesOrCentresTheBar) {
    struct Case {
        int wh, want_bar_left;
    };
    // Region 1000..9000 wide, bar 60 twips (4 pixels at 15 twips).
    const Case cases[] = {
        {3000, 4000}, {0, 1000},  {7940, 8940},  // the last place the bar still fits
        {7941, 4970}, {-1, 4970},                // too far or negative: centred
    };
    // The last argument is the first pane's width from the region's left, so the bar's left is
    // 1000 + wh; 7940 leaves the bar ending exactly at 9000, and past that, or below zero, the bar
    // is centred at 1000 + (8000 - 60) / 2 = 4970, the second pane taking what is left up to 9000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wh);
        Divide divide;
        divide.New_Divide(1000, 500, 9000, 4500, true, c.wh);
        EXPECT_EQ(divide.Bar(), (Rect{c.want_bar_left, 500, 60, 4000}));
        EXPECT_EQ(divide.First(), (Rect{1000, 500, c.want_bar_left - 1000, 4000}));
        EXPECT_EQ(divide.Second(), (Rect{c.want_bar_left + 60, 500, 9000 - c.want_bar_left - 60, 4000}));
    }
}

TEST(Divide, StackedPanesSplitTheHeight) {
    // The constructor's argument is the twips per pixel; the bar stays 4 pixels, so 12 gives 48
    // twips against the default's 60 at 15.
    Divide divide(12);  // 120 DPI: a 48-twip bar
    // Stacked, the last argument is the first pane's height: 100 + 500 puts the bar at 600, and
    // the second pane gets 2000 - 500 - 48 = 1452.
    divide.New_Divide(0, 100, 3000, 2100, false, 500);
    EXPECT_EQ(divide.First(), (Rect{0, 100, 3000, 500}));
    EXPECT_EQ(divide.Bar(), (Rect{0, 600, 3000, 48}));
    EXPECT_EQ(divide.Second(), (Rect{0, 648, 3000, 1452}));
    divide.New_Divide(0, 100, 3000, 2100, false, 5000);
    // 5000 cannot fit in the 2000-high region, so the bar is centred: 100 + 976 = 1076.
    EXPECT_EQ(divide.Bar().top, 100 + (2000 - 48) / 2);
}

TEST(Divide, MoveKeepsTheProportion) {
    Divide divide;
    // A 4060-wide region with a 60 bar leaves 4000 for the panes, split 1000 : 3000.
    divide.New_Divide(0, 0, 4060, 1000, true, 1000);  // panes 1000 : 3000
    // Widening to 8060 leaves 8000 for the panes, shared in the same 1 : 3 ratio as 2000 : 6000,
    // rather than keeping the first pane at 1000.
    divide.Set_Width(8060);                           // panes 8000 in all
    EXPECT_EQ(divide.First(), (Rect{0, 0, 2000, 1000}));
    EXPECT_EQ(divide.Second(), (Rect{2060, 0, 6000, 1000}));
    // Set_Left moves the whole divide and keeps the widths, so the second pane ends at 500 + 8060
    // = 8560.
    divide.Set_Left(500);
    EXPECT_EQ(divide.First(), (Rect{500, 0, 2000, 1000}));
    EXPECT_EQ(divide.Second().right(), 8560);
    // Set_Height changes only the height; the width set before is kept.
    divide.Set_Height(3000);
    EXPECT_EQ(divide.Second().height, 3000);
    EXPECT_EQ(divide.Width(), 8060);
}

TEST(Divide, MouseMoveFollowsTheMouseWithinTheRegion) {
    struct Case {
        bool left_button;
        int x, want_bar_left;
    };
    const Case cases[] = {
        {true, 502, 3500},    // 2 twips behind the mouse
        {true, -1498, 1500},  // towards the left
        {true, -9000, 1000},  // never left of the region
        {true, 9000, 8940},   // never past the region's right less the bar
        {false, 502, 3000},   // only the left button drags
    };
    // From the bar's start at 3000 it moves by x - 2: 502 takes it to 3500 and -1498 to 1500,
    // clamped between the region's left and 9000 - 60, with both panes resized to meet it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Divide divide;
        divide.New_Divide(1000, 0, 9000, 2000, true, 2000);
        divide.Mouse_Move(c.left_button, c.x, 0);
        EXPECT_EQ(divide.Bar().left, c.want_bar_left);
        EXPECT_EQ(divide.First().right(), c.want_bar_left);
        EXPECT_EQ(divide.Second().left, c.want_bar_left + 60);
        EXPECT_EQ(divide.Second().right(), 9000);
    }
}

TEST(Divide, TheEntryFrameKeepsItsMinimumWidth) {
    // Window 12000 wide: the region runs from the entry frame's left to 11760.
    Divide divide;
    // The region starts at the entry frame's left and ends at 12000 - 240 = 11760; the last
    // argument is the entry frame's width, 6000.
    app::Divide_Entry_Region(divide, Rect{155, 410, 6000, 5385}, 12000, 6000);
    EXPECT_EQ(divide.First(), (Rect{155, 410, 6000, 5385}));
    EXPECT_EQ(divide.Second().right(), 11760);

    // The bar starts at 155 + 6000 = 6155 and moves by -2502 to 3653, leaving 3653 - 155 = 3498
    // for the entry frame.
    divide.Mouse_Move(true, -2500, 0);  // the frame becomes 3498 wide
    ASSERT_EQ(divide.First().width, 3498);
    // 3498 is under the 3800 minimum, so the helper widens the frame, moves the bar and the second
    // pane's left, keeps the second pane's right at 11760 and returns true.
    EXPECT_TRUE(app::Keep_Entry_Minimum(divide, 12000));
    EXPECT_EQ(divide.First(), (Rect{155, 410, 3800, 5385}));
    EXPECT_EQ(divide.Second().left, 155 + 3800 + 60);
    EXPECT_EQ(divide.Second().right(), 11760);

    // From 3955 the bar moves by 1000 to 4955, a 4800-wide frame above the minimum, so nothing
    // changes and the helper returns false.
    divide.Mouse_Move(true, 1002, 0);  // wider again: left alone
    EXPECT_FALSE(app::Keep_Entry_Minimum(divide, 12000));
    EXPECT_EQ(divide.First().width, 4800);
}

TEST(Divide, PercentIsTheEntryFramesShareOfTheUsableWidth) {
    struct Case {
        int frame_width, window_width, want;
    };
    const Case cases[] = {
        {3800, 12000, 32},  // 32.31
        {5880, 12000, 50},  // exactly half of 11760
        {5939, 12240, 49},  // 49.49
        {5940, 12240, 50},  // 49.5 rounds up
        {3800, 240, 0},     // no usable width
    };
    // The share is of the window width less 240, rounded half up: 3800 / 11760 is 32.31%, 5940 /
    // 12000 is 49.5% and gives 50, and a 240-wide window has no usable width and gives 0 instead
    // of dividing by zero.
    for (const Case& c : cases) {
        EXPECT_EQ(app::Divide_Percent(c.frame_width, c.window_width), c.want)
            << c.frame_width << " of " << c.window_width;
    }
}

TEST(Divide, AResizeKeepsTheEntryFrameWidthWhereItFitsAndItsMinimumAlways) {
    struct Case {
        const char* what;
        int window_width;
        int entry_width;  // before the resize
        int expected_entry;
    };
    // The region runs from the entry frame's left (client left 30 + 50 = 5 less
    // than the tab strip's 75 + 30 + 50 = 155) to window width - 240, less a
    // 60-twip bar at 96 DPI.
    const std::vector<Case> cases{
        {"the kept width fits", 12000, 6000, 6000},
        {"too wide for the new size: centred", 9000, 8600, (9000 - 240 - 155 - 60) / 2},
        {"narrower than the minimum: the minimum", 12000, 2000, app::Entry_Frame_Minimum},
        {"snapped to the minimum window, centred, then widened to the minimum", 5000, 7600, app::Entry_Frame_Minimum},
    };
    // Case two: the region 155 to 8760 leaves 8605 - 60 = 8545 for both panes, too little for
    // 8600, so the bar is centred at 4272. Case four: the window snaps to 8000, the 7600 frame
    // does not fit 7605 - 60 = 7545, centring gives 3772, and the minimum then lifts it to
    // Entry_Frame_Minimum.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::Divide divide;
        Layout_Input input = Two_Pane(c.entry_width);
        input.Window_Width = c.window_width;
        // Resize_Two_Pane returns both the layout and the percent to store; the percent must match
        // the entry width it settled on and the window width after snapping.
        const auto resized = app::Resize_Two_Pane(input, divide);
        const Rect entry = resized.Layout.At("Frame1_0");
        const Rect pane = resized.Layout.At("Frame2_0");
        EXPECT_EQ(entry.left, 155);
        EXPECT_EQ(entry.width, c.expected_entry);
        EXPECT_EQ(pane.left, entry.right() + 60) << "the pane starts after the bar";
        EXPECT_EQ(pane.right(), resized.Layout.Window_Width - 240) << "and reaches the region's end";
        EXPECT_EQ(pane.top, entry.top);
        EXPECT_EQ(pane.height, entry.height);
        EXPECT_EQ(resized.Divide_Percent, app::Divide_Percent(entry.width, resized.Layout.Window_Width));
    }
}

TEST(Divide, EnteringTheTwoPaneViewGivesTheEntryFrameItsShare) {
    struct Case {
        int percent, used, entry_width;
    };
    // Window 12000 wide: 11760 usable, the entry frame starting at 155.
    const Case cases[] = {
        {50, 50, 5880},
        {0, 50, 5880},                     // never set: half
        {25, 25, 2940},                    // below the minimum: the next layout widens it
        {99, 99, (11760 - 155 - 60) / 2},  // the bar would leave the region: centred
    };
    // Enter_Two_Pane returns the percent it used: 0 counts as unset and becomes 50, which is 5880
    // of 11760. 25% gives 2940, under the minimum, and is not widened here. 99% would push the bar
    // past 11760, so the frame is centred at (11760 - 155 - 60) / 2 = 5772.
    for (const Case& c : cases) {
        Divide divide;
        EXPECT_EQ(app::Enter_Two_Pane(One_Pane(12000, 7000), c.percent, divide), c.used);
        EXPECT_EQ(divide.First().left, 155);
        EXPECT_EQ(divide.First().width, c.entry_width) << c.percent;
        EXPECT_EQ(divide.Second().right(), 11760);
    }
}

namespace {

// Captions measured as 100 twips a character (the '&' not counted), labels 2000 wide.
app::Text_Room Wide_Text() {
    app::Text_Room room;
    room.Button = [](const std::string& caption) {
        // Only one '&' is discounted, so "&Grab Clipboard" measures 14 x 100 = 1400.
        const std::size_t shown = caption.size() - (caption.find('&') != std::string::npos ? 1 : 0);
        return 100 * static_cast<int>(shown);
    };
    room.Fixed_Buttons = 600;
    room.Label_Column = 2000;
    return room;
}

}  // namespace

TEST(Resize_Windows, MeasuredTextWidensTheColumnsAndTheRulesStayTheMinimum) {
    struct Case {
        const char* what;
        int label_column, fixed_buttons, want_label, want_button;
    };
    // One pane, frame 8600 wide: the rule gives both columns 1350.
    const Case cases[] = {
        {"text narrower than the rule", 900, 700, 1350, 1350},
        {"a wide label", 2000, 700, 2000, 1350},
        {"a wide fixed caption", 900, 1600, 1350, 1600},
    };
    // The label column is the larger of the rule's 1350 and Label_Column, and the button column
    // the larger of 1350 and Fixed_Buttons; combo and text boxes start 50 after the label column,
    // and the buttons keep their right edge at 8455 however wide they grow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout_Input input = One_Pane(9000, 7000);
        input.Room.Label_Column = c.label_column;
        input.Room.Fixed_Buttons = c.fixed_buttons;
        const app::Layout_Result r = app::Resize_Windows(input);
        EXPECT_EQ(r.At("Label1_0").width, c.want_label);
        EXPECT_EQ(r.At("Label6_0").width, c.want_label);
        EXPECT_EQ(r.At("Combo1_0").left, 155 + c.want_label + 50);
        EXPECT_EQ(r.At("Text1_0").left, 155 + c.want_label + 50);
        for (const char* button : {"Save_URL_0", "Reparse_URL_0", "Multiple_URL_0"}) {
            EXPECT_EQ(r.At(button).width, c.want_button) << button;
            EXPECT_EQ(r.At(button).right(), 155 + 8600 - 300) << button;
        }
        // Text1_0 ends 100 before the button column wherever that column starts.
        EXPECT_EQ(r.At("Text1_0").right(), r.At("Save_URL_0").left - 100);
        EXPECT_EQ(r.At("Combo1_0").right(), 155 + 8600 - 300);
    }
}

TEST(Resize_Windows, AButtonIsAsWideAsItsChosenCaption) {
    Layout_Input input = One_Pane(9000, 7000);
    input.Room = Wide_Text();
    // 1400 is above Fixed_Buttons' 600 and the rule's 1350, and Save_URL_0 being 1400 as well
    // shows the widest chosen caption sets one width for the whole column.
    const app::Layout_Result r = app::Resize_Windows(input);
    ASSERT_EQ(r.Reparse_URL_0, "&Grab Clipboard");  // 14 characters shown
    EXPECT_EQ(r.At("Reparse_URL_0").width, 1400);
    EXPECT_EQ(r.At("Save_URL_0").width, 1400) << "one column for all six";
    EXPECT_EQ(r.At("Label2_0").width, 2000);
}

TEST(Divide, TheEntryMinimumMakesRoomForTheMeasuredColumns) {
    // With no measured text, or text that fits the rule's columns, the minimum is
    // Entry_Frame_Minimum; a wider Entry_Title raises it to that title's width.
    EXPECT_EQ(app::Entry_Minimum(app::Text_Room{}), app::Entry_Frame_Minimum) << "the rules alone";
    app::Text_Room narrow;
    narrow.Label_Column = 500;
    narrow.Fixed_Buttons = 500;
    EXPECT_EQ(app::Entry_Minimum(narrow), app::Entry_Frame_Minimum) << "text that fits the rule's columns";
    app::Text_Room titled = narrow;
    titled.Entry_Title = 6000;
    EXPECT_EQ(app::Entry_Minimum(titled), 6000) << "a frame title wider than the columns need";

    const app::Text_Room wide = Wide_Text();
    const int minimum = app::Entry_Minimum(wide);
    // Labels 2000, 50, the entry column, 100, the buttons, 300.
    app::Divide divide;
    // An entry width of 2000 is far under any minimum, so the resize widens the frame to exactly
    // Entry_Minimum(wide).
    Layout_Input input = Two_Pane(2000);
    input.Room = wide;
    const auto resized = app::Resize_Two_Pane(input, divide);
    const app::Layout_Result& r = resized.Layout;
    EXPECT_EQ(r.At("Frame1_0").width, minimum);
    // The minimum must hold the label column, the 50 gap, the least text width, the 100 gap, the
    // button column and the 300 right margin, the same spacing the one-pane layout uses.
    EXPECT_GE(minimum, 2000 + 50 + app::Entry_Text_Minimum + 100 + r.At("Save_URL_0").width + 300);
    EXPECT_GE(r.At("Text1_0").width, app::Entry_Text_Minimum);
    for (const char* button : {"Reparse_URL_0", "Clean_Up_URL", "Multiple_URL_0"})
        EXPECT_GE(r.At(button).width, 100 * 5) << button;
    EXPECT_GE(r.At("Save_URL_0").width, wide.Button(r.Clean_Up_URL)) << "the widest chosen caption";
}
