#include "app/qt/main_window_places.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

#include "platform/qt/qt_strings.h"

namespace app {

using platform::qt::To_QString;

namespace {

// A push button's width for a caption: the text with the style's margin on
// either side (the style's own size hint splits one margin, which leaves a long
// caption touching the edges) inside the button's frame.
int Button_Pixels(const QPushButton& button, const QString& caption) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(0, 0, 100, 100);
    const QStyle* style = button.style();
    const int frame = 100 - style->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
    return button.fontMetrics().size(Qt::TextShowMnemonic, caption).width() +
           2 * style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) + frame;
}

// A group box's width for its title: the title as far from either edge as the
// style puts it from the left.
int Title_Pixels(const QGroupBox& box) {
    if (box.title().isEmpty()) return 0;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = box.alignment();
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // A character's room besides, so neighbouring titles do not run together.
    return label.right() + 1 + std::max(0, label.left()) + box.fontMetrics().averageCharWidth();
}

Text_Room Measure_Room(const Controls& c, int t) {
    Text_Room room;
    const QPushButton* sample = c.Save_URL_0;
    room.Button = [sample, t](const std::string& caption) { return Button_Pixels(*sample, To_QString(caption)) * t; };
    for (const QPushButton* button : {c.Save_URL_0, c.Name_0, c.Clear_URL_0})
        room.Fixed_Buttons = std::max(room.Fixed_Buttons, Button_Pixels(*button, button->text()) * t);
    for (const QLabel* label : {c.Label1_0, c.Label2_0, c.Label3_0, c.Label8_0, c.Label6_0, c.Label7_0})
        room.Label_Column = std::max(room.Label_Column, label->sizeHint().width() * t);
    // A character's room between the widest label and its control.
    room.Label_Column += c.Label1_0->fontMetrics().averageCharWidth() * t;
    room.Entry_Title = Title_Pixels(*c.Frame1_0) * t;
    return room;
}

// The frames a layout fills ask for their minimum (word-wrapped labels at the
// frame's width); the two-pane view for the entry frame's minimum and the pane's
// title. The window's minimum grows by what they lack, never below the rules.
QSize Fit_Minimum(const QMainWindow& window, const Controls& c, const Layout_Input& input, const Layout_Result& layout,
                  bool two_pane, int t) {
    QSize minimum(Minimum_Window_Width / t, (Minimum_Window_Body + window.menuBar()->sizeHint().height() * t) / t);
    const QSize now(layout.Window_Width / t, layout.Window_Height / t);
    for (const QWidget* frame : {static_cast<const QWidget*>(c.Frame1_1), static_cast<const QWidget*>(c.Frame1_2),
                                 static_cast<const QWidget*>(c.Frame1_3), static_cast<const QWidget*>(c.Frame1_4)}) {
        if (!frame || !frame->layout()) continue;
        const QLayout* inside = frame->layout();
        const Rect place = layout.At(frame->objectName().toStdString());
        const int width = place.width / t;
        const int need_height = inside->hasHeightForWidth() ? inside->totalMinimumHeightForWidth(width)
                                                            : inside->totalMinimumSize().height();
        // The frame's own hint adds its title to what its layout needs.
        const int need_width = std::max(frame->minimumSizeHint().width(), inside->totalMinimumSize().width());
        minimum.setWidth(std::max(minimum.width(), now.width() - width + need_width));
        minimum.setHeight(std::max(minimum.height(), now.height() - place.height / t + need_height));
    }
    if (two_pane) {
        const Rect entry = layout.At("Frame1_0");
        const Rect pane = layout.At("Frame2_0");
        const int title = Title_Pixels(*c.Frame2_0);
        const int shared = (pane.right() - entry.left) / t;  // the entry frame, the bar and the pane
        const int need = Entry_Minimum(input.Room) / t + (pane.left - entry.right()) / t + title;
        minimum.setWidth(std::max(minimum.width(), now.width() - shared + need));
    }
    return minimum;
}

}  // namespace

Layout_Input Measure_Layout(const QMainWindow& window, const Controls& c, int twips_per_pixel) {
    const int t = twips_per_pixel;
    Layout_Input input;
    input.Window_Width = window.width() * t;
    input.Window_Height = window.height() * t;
    input.Metrics.Menu_Height = window.menuBar()->height() * t;
    input.Metrics.Status_Height = window.statusBar()->height() * t;
    // The tab strip's client area: below its tabs, inside its frame.
    const int border = c.TabStrip1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * t;
    input.Metrics.Client_Left = border;
    input.Metrics.Client_Right = border;
    input.Metrics.Client_Bottom = border;
    input.Metrics.Client_Top = c.TabStrip1->tabBar()->sizeHint().height() * t + border;
    input.Frame2_0.width = c.Frame2_0->width() * t;
    input.Room = Measure_Room(c, t);
    return input;
}

void Place_Controls(QMainWindow& window, Controls& c, const Layout_Input& input, const Layout_Result& layout,
                    const Divide* divide, int twips_per_pixel) {
    const int t = twips_per_pixel;
    const auto pixels = [t](const Rect& r) { return QRect(r.left / t, r.top / t, r.width / t, r.height / t); };
    const Rect strip = layout.At("TabStrip1");
    c.TabStrip1->setGeometry(pixels(strip));
    const int client_left = strip.left + input.Metrics.Client_Left;
    const int client_top = strip.top + input.Metrics.Client_Top;
    const auto in_page = [&](const Rect& r) {
        return pixels({r.left - client_left, r.top - client_top, r.width, r.height});
    };
    for (QWidget* frame :
         {static_cast<QWidget*>(c.Frame1_0), static_cast<QWidget*>(c.Frame2_0), static_cast<QWidget*>(c.Frame1_1),
          static_cast<QWidget*>(c.Frame1_2), static_cast<QWidget*>(c.Frame1_3), static_cast<QWidget*>(c.Frame1_4)})
        if (frame) frame->setGeometry(in_page(layout.At(frame->objectName().toStdString())));
    for (const auto& [name, place] : layout.Places) {
        if (name.rfind("Frame", 0) == 0 || name == "TabStrip1") continue;
        if (QWidget* widget = window.findChild<QWidget*>(To_QString(name))) widget->setGeometry(pixels(place));
    }
    if (divide) c.Divider1->setGeometry(in_page(divide->Bar()));
    c.Multiple_URL_0->setText(To_QString(layout.Multiple_URL_0));
    c.Clean_Up_URL->setText(To_QString(layout.Clean_Up_URL));
    c.Reparse_URL_0->setText(To_QString(layout.Reparse_URL_0));
    if (layout.RichTextBox1 != Pane_Box::Leave) {
        const bool show = layout.RichTextBox1 == Pane_Box::Show;
        c.RichTextBox1->setVisible(show);
        c.RichTextBox1->setEnabled(show);
    }
    // Last: a larger minimum resizes the window, which lays it out again.
    const QSize minimum = Fit_Minimum(window, c, input, layout, divide != nullptr, t);
    if (minimum != window.minimumSize()) window.setMinimumSize(minimum);
}

}  // namespace app
