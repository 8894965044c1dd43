#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPoint>

#include "app/qt/multi_pane.h"
#include "app/qt/page_context.h"
#include "app/window_layout.h"
#include "app/window_settings.h"

namespace app {

// The Bookmark tab's two-pane view: the multiple-URL pane beside the entry,
// its splitter, the file it opens and its menu's fonts and colours.
class Pane_View : public QObject {
public:
    struct Calls {
        std::function<void()> Relayout;            // Resize_Windows
        std::function<Layout_Input()> Layout_Now;  // the window's size and metrics, in twips
        std::function<void()> Show_Bookmark_Tab;
        std::function<void()> URL_Colour_Changed;  // the entry's guessed address shows its new colour
    };
    Pane_View(QObject* parent, Page_Context context, int twips_per_pixel, Calls calls);

    void Connect();
    Multi_Pane& Pane() { return *multi_; }
    const Multi_Pane& Pane() const { return *multi_; }
    Divide& Splitter() { return divide_; }
    void Show_Multi_Pane(bool shown);
    // The left button drags the bar; the entry frame never becomes narrower than its minimum.
    void Divider1_MouseMove(const QPoint& at, int window_width);

private:
    enum class Repaint { Pane, Nothing };
    void Enter_Two_Pane();
    void Multiple_URL_0_Click();
    void Markstow_Open_Click();
    void Select_Font(const Font_Setting& font, Repaint repaint);
    void Select_Colour(const Colour_Setting& colour, Repaint repaint);

    Page_Context context_;
    int twips_per_pixel_;
    Calls calls_;
    std::unique_ptr<Multi_Pane> multi_;
    Divide divide_;
    bool dividing_ = false;  // a splitter move is being handled
};

}  // namespace app
