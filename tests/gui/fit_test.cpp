#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gui/bookmark_window.h"

// Every caption the window shows fits its control, and no two controls cover
// each other, at the smallest window and a large one, on every tab and in both
// views of the Bookmark tab. The same program runs again at twice the scale.
namespace gui_test {
namespace {

using platform::qt::To_Std;

std::string Name(const QWidget* widget) {
    const QString name = widget->objectName();
    return name.isEmpty() ? std::string(widget->metaObject()->className()) : To_Std(name);
}

std::string Size_Text(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// The width and height a line of text takes, '&' marking a mnemonic when `mnemonic`.
QSize Text_Size(const QFontMetrics& metrics, const QString& text, bool mnemonic) {
    return metrics.size(mnemonic ? Qt::TextShowMnemonic : 0, text);
}

// Toolkit widgets made of parts (scroll bars, viewports, a combo's editor) are
// checked as a whole, not part by part.
bool Composite(const QWidget* widget) {
    return qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

class Fit_Check {
public:
    explicit Fit_Check(std::string where) : where_(std::move(where)) {}

    void Walk(const QWidget* parent) {
        std::vector<const QWidget*> shown;
        for (const QObject* child : parent->children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (!widget || widget->isWindow() || !widget->isVisible()) continue;
            shown.push_back(widget);
            Inside(parent, widget);
            Caption(widget);
            if (!Composite(widget)) Walk(widget);
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    Fault(shown[i], "overlaps " + Name(shown[j]) + " at " + Rect_Text(shown[j]->geometry()));
    }

    const std::vector<std::string>& Faults() const { return faults_; }

private:
    static std::string Rect_Text(const QRect& r) {
        return Size_Text(r.size()) + "+" + std::to_string(r.x()) + "+" + std::to_string(r.y());
    }

    void Fault(const QWidget* widget, const std::string& what) {
        faults_.push_back(where_ + ": " + Name(widget) + " " + Rect_Text(widget->geometry()) + " " + what);
    }

    void Needs(const QWidget* widget, const QString& text, QSize need, QSize room) {
        if (need.width() <= room.width() && need.height() <= room.height()) return;
        Fault(widget, "shows " + Size_Text(room) + " of \"" + To_Std(text) + "\", which needs " + Size_Text(need));
    }

    // A child reaching past its parent is cut off by it.
    void Inside(const QWidget* parent, const QWidget* widget) {
        if (!parent->rect().contains(widget->geometry()))
            Fault(widget, "reaches outside " + Name(parent) + " " + Size_Text(parent->size()));
    }

    void Caption(const QWidget* widget) {
        if (const auto* label = qobject_cast<const QLabel*>(widget)) return Label(label);
        if (const auto* box = qobject_cast<const QGroupBox*>(widget)) return Group_Title(box);
        if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget))
            return Check_Box(static_cast<const QAbstractButton*>(widget));
        if (const auto* button = qobject_cast<const QPushButton*>(widget)) return Push_Button(button);
    }

    void Label(const QLabel* label) {
        const QString text = label->text();
        if (text.trimmed().isEmpty()) return;
        const int margin = label->margin();
        const QSize room = label->contentsRect().adjusted(margin, margin, -margin, -margin).size();
        const QFontMetrics metrics = label->fontMetrics();
        if (!label->wordWrap()) return Needs(label, text, Text_Size(metrics, text, label->buddy() != nullptr), room);
        // Wrapped: no word wider than the label, and room for every line.
        int widest = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, Text_Size(metrics, word, label->buddy() != nullptr).width());
        Needs(label, text, {widest, label->heightForWidth(label->width())}, {room.width(), label->height()});
    }

    // The text stands inside the button's contents with the style's margin
    // around it, as the style's own size hint has it.
    void Push_Button(const QPushButton* button) {
        const QString text = button->text();
        if (text.isEmpty()) return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        const QStyle* style = button->style();
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        const QSize text_size = Text_Size(button->fontMetrics(), text, true);
        Needs(button, text, {text_size.width() + margin, text_size.height()}, contents.size());
    }

    // Indicator, spacing and text: what the style asks for.
    void Check_Box(const QAbstractButton* button) {
        const QSize need(button->sizeHint().width(), Text_Size(button->fontMetrics(), button->text(), true).height());
        Needs(button, button->text(), need, button->size());
    }

    void Group_Title(const QGroupBox* box) {
        const QString title = box->title();
        if (title.trimmed().isEmpty()) return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = title;
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = box->alignment();
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The title's own margin from the frame's left edge, kept at its right too.
        const int need = label.right() + 1 + std::max(0, label.left());
        Needs(box, title, {need, label.height()}, box->size());
    }

    std::string where_;
    std::vector<std::string> faults_;
};

class Fit_Window : public Bookmark_Window {
protected:
    QTabWidget* Tabs() { return Find<QTabWidget>("TabStrip1"); }

    void Show_Tab(int tab) {
        Tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
    }

    // Every tab once, so each is built and the window's minimum knows them all.
    void Build_Every_Tab() {
        for (int tab = 0; tab < Tabs()->count(); ++tab) Show_Tab(tab);
    }

    void Size_To(QSize size) {
        window->resize(size);
        QApplication::processEvents();
        // A grown minimum resizes the window once more.
        if (window->size().width() < window->minimumWidth() || window->size().height() < window->minimumHeight()) {
            window->resize(size.expandedTo(window->minimumSize()));
            QApplication::processEvents();
        }
    }

    // The page on show, checked; its faults named with where they were seen.
    void Check(int tab, const char* view) {
        std::ostringstream where;
        where << "scale " << window->devicePixelRatio() << ", window " << Size_Text(window->size()) << ", tab "
              << To_Std(Tabs()->tabText(tab)) << view;
        Fit_Check check(where.str());
        check.Walk(Tabs()->widget(tab));
        for (const std::string& fault : check.Faults()) ADD_FAILURE() << fault;
        checked_ += 1;
    }

    void Check_Every_Tab_At(QSize size) {
        for (int tab = 0; tab < Tabs()->count(); ++tab) {
            Show_Tab(tab);
            Size_To(size);
            Check(tab, "");
        }
        Show_Tab(0);
        Click("Multiple_URL_0");
        ASSERT_TRUE(window->State().Multi_Pane_Visible);
        Size_To(size);
        Check(0, " with the multiple-URL pane");
        Click("Multiple_URL_0");
        ASSERT_FALSE(window->State().Multi_Pane_Visible);
        Size_To(size);
        Check(0, " after closing the pane");
    }

    int checked_ = 0;
};

TEST_F(Fit_Window, EveryCaptionFitsAtTheSmallestWindow) {
    Start_With_Netscape();
    Build_Every_Tab();
    Check_Every_Tab_At(QSize(1, 1));  // no smaller than the window allows
    EXPECT_EQ(checked_, 7);
}

TEST_F(Fit_Window, EveryCaptionFitsInALargeWindow) {
    Start_With_Netscape();
    Build_Every_Tab();
    Check_Every_Tab_At(QSize(1280, 800));
    EXPECT_EQ(window->size(), QSize(1280, 800));
}

// The File tab's result names a whole path: it wraps within the tab.
TEST_F(Fit_Window, TheFileTabsResultFitsAtTheSmallestWindow) {
    Start_With_Netscape();
    Build_Every_Tab();
    Show_Tab(1);
    Find<QLabel>("Label2_1")->setText(platform::qt::To_QString(bookmarks + " added to list of bookmark files."));
    Size_To(QSize(1, 1));
    Check(1, " after adding a file");
}

// The checker itself: a cut caption and two covering controls are caught.
TEST(Fit_Check, FindsACutCaptionAndAnOverlap) {
    QWidget parent;
    parent.resize(300, 100);
    auto* button = new QPushButton(QStringLiteral("&Grab Clipboard"), &parent);
    button->setObjectName("Grab");
    auto* label = new QLabel(QStringLiteral("A label far too long for its place"), &parent);
    label->setObjectName("Long");
    button->setGeometry(0, 0, 30, 25);
    label->setGeometry(20, 10, 40, 20);
    parent.show();
    Fit_Check check("test");
    check.Walk(&parent);
    std::string all;
    for (const std::string& fault : check.Faults()) all += fault + "\n";
    EXPECT_NE(all.find("Grab 30x25+0+0 shows"), std::string::npos) << all;
    EXPECT_NE(all.find("Long 40x20+20+10 shows"), std::string::npos) << all;
    EXPECT_NE(all.find("overlaps Long"), std::string::npos) << all;

    button->setGeometry(0, 0, 200, 30);
    label->setGeometry(0, 40, 300, 30);
    Fit_Check fits("test");
    fits.Walk(&parent);
    EXPECT_TRUE(fits.Faults().empty()) << fits.Faults().front();
}

}  // namespace
}  // namespace gui_test
