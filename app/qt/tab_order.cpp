/*
 * Sets which controls the Tab key reaches and the order it walks them. TabStops gives StrongFocus
 * to the named controls of the shown tab and to the option boxes placed on it, and ClickFocus to
 * everything else. Set_Tab_Order builds one chain for the whole window: the names before the
 * options, the option boxes sorted by tab_turn, then the names after them, skipping any widget
 * that takes no focus.
 */
#include "app/qt/tab_order.h"

#include <algorithm>

#include <QCheckBox>
#include <QWidget>

#include "app/qt/page_context.h"

namespace app {
namespace {

// The controls each tab gives a tab stop to, besides its option boxes.
const char* const Tab_Stop_Names[5][13] = {
    {"Text4_0", "Text3_0", "Text2_0", "Save_URL_0", "Name_0", "Clear_URL_0", "Reparse_URL_0", "Clean_Up_URL",
     "Browse_0", "Combo1_0", "Combo2_0", "Text1_0", nullptr},
    {"Combo1_1", "Add_File_1", "Remove_File_1", "Bridge_1", nullptr},
    {"Combo1_2", "Combo2_2", "Text2_1", "Add_Header_0", "Add_Seperator_0", nullptr},
    {nullptr},
    {"PopupBase", "PopupSeln", "PopupNew", "Text1_4", "Text2_4", "PopupCommand_0", "PopupCommand_1", "PopupCommand_2",
     "PopupCommand_3", nullptr},
};

const char* const Tab_Order_Before_Options[] = {
    "Label3_0",   "Text1_0",       "Label8_0",     "Text3_0",         "Label6_0",     "Text4_0",  "Text2_0",
    "Save_URL_0", "Name_0",        "Clear_URL_0",  "Reparse_URL_0",   "Clean_Up_URL", "Label7_0", "Label5_0",
    "Browse_0",   "Label1_0",      "Combo1_0",     "Label2_0",        "Combo2_0",     "Label1_1", "Combo1_1",
    "Add_File_1", "Remove_File_1", "Bridge_1",     "Label2_2",        "Combo1_2",     "Label3_2", "Combo2_2",
    "Label3_3",   "Text2_1",       "Add_Header_0", "Add_Seperator_0",
};
const char* const Tab_Order_After_Options[] = {
    "Label1_4", "Label2_4",  "PopupBase", "PopupCommand_0", "PopupCommand_1", "PopupCommand_2", "PopupCommand_3",
    "Label3_4", "PopupSeln", "Label4_4",  "Text1_4",        "Label5_4",       "Text2_4",        "Label6_4",
    "PopupNew", "TabStrip1", "Frame1_0",  "Frame1_1",       "Frame1_2",       "Frame1_3",       "Frame1_4",
};

// Options placed on Popup belong to the Popup tab, and every other place counts as the Settings
// tab.
int Tab_Of(settings::Option_Place place) { return place == settings::Option_Place::Popup ? Popup_Tab : Settings_Tab; }

}  // namespace

std::vector<std::size_t> Options_In_Tab_Order() {
    std::vector<std::size_t> order(settings::Option_Table.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // std::sort is not stable, so options with equal tab_turn values come out in no fixed order.
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        return settings::Option_Table[a].tab_turn < settings::Option_Table[b].tab_turn;
    });
    return order;
}

void TabStops(QWidget& window, const Controls& c, int tab) {
    for (int t = 0; t < 5; ++t) {
        for (const char* name : Tab_Stop_Names[t]) {
            if (!name) break;
            if (QWidget* widget = window.findChild<QWidget*>(QString::fromLatin1(name)))
                widget->setFocusPolicy(t == tab ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }
    for (std::size_t i = 0; i < settings::Option_Table.size(); ++i)
        if (c.Setting[i])
            c.Setting[i]->setFocusPolicy(Tab_Of(settings::Option_Table[i].place) == tab ? Qt::StrongFocus
                                                                                        : Qt::ClickFocus);
}

void Set_Tab_Order(QWidget& window, const Controls& c) {
    QWidget* previous = nullptr;
    const auto follow = [&](QWidget* widget) {
        // Labels and frames take no focus; their place in the order is kept by the others.
        if (!widget || widget->focusPolicy() == Qt::NoFocus) return;
        // A name that findChild cannot find gives null and is skipped, so the chain links straight
        // over it.
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    };
    for (const char* name : Tab_Order_Before_Options) follow(window.findChild<QWidget*>(QString::fromLatin1(name)));
    for (const std::size_t option : Options_In_Tab_Order()) follow(c.Setting[option]);
    for (const char* name : Tab_Order_After_Options) follow(window.findChild<QWidget*>(QString::fromLatin1(name)));
}

}  // namespace app
