#include "app/qt/main_window_places.h"

#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "platform/qt/qt_strings.h"

namespace app {

using platform::qt::To_QString;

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
}

}  // namespace app
