/*
 * Drives the Popup tab and the clipboard watch behind it. The constructor hooks Timer2, so each
 * tick runs Watch_Tick with the page's countdown and the window's last clipboard text, keeps the
 * new countdown and calls Pop_Up when the tick asks for it. Connect wires the move buttons, the
 * new-prefix button and the two number boxes. Shown fills the base and selected lists from the
 * popup resources, and Tab_5 enables or disables the tab's controls together. Handlers run inside
 * core::Trap, so their errors go to the program's reporter.
 */
#include "app/qt/popup_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "app/qt/run_slot.h"
#include "app/window_messages.h"
#include "core/trap.h"
#include "platform/qt/qt_strings.h"
#include "watch/popup_prefixes.h"
#include "watch/watch_tick.h"

namespace app {

using platform::qt::To_QString;
using platform::qt::To_Std;

Popup_Page::Popup_Page(QObject* parent, Page_Context context, Calls calls)
    : QObject(parent), context_(context), calls_(std::move(calls)) {
    // The timer is connected here and not in Connect, so the watch ticks whether or not the tab's
    // controls have been connected.
    connect(context_.c.Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
}

void Popup_Page::Connect() {
    Controls& c = context_.c;
    for (std::size_t i = 0; i < c.PopupCommand.size(); ++i)
        connect(c.PopupCommand[i], &QPushButton::clicked, this, [this, i] { PopupCommand_Click(i); });
    connect(c.PopupNew, &QPushButton::clicked, this, [this] { PopupNew_Click(); });
    // Digits only; the number takes effect when the box is left.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    c.Text1_4->setValidator(digits);
    c.Text2_4->setValidator(digits);
    // editingFinished fires on Return or when focus leaves, and only while the validator accepts
    // the text.
    connect(c.Text1_4, &QLineEdit::editingFinished, this, [this] { Watch_Box_Done(context_.c.Text1_4, Watch_Delay); });
    connect(c.Text2_4, &QLineEdit::editingFinished, this,
            [this] { Watch_Box_Done(context_.c.Text2_4, Watch_Max_Length); });
}

void Popup_Page::Show_Numbers() {
    const settings::Options& options = context_.program.options;
    // The boxes may not exist yet, so each one is checked before it is filled.
    if (context_.c.Text1_4) context_.c.Text1_4->setText(QString::number(options.Watch_Delay));
    if (context_.c.Text2_4) context_.c.Text2_4->setText(QString::number(options.Watch_Max_Length));
}

Tab_Shown Popup_Page::Shown() {
    Controls& c = context_.c;
    c.PopupBase->clear();
    c.PopupSeln->clear();
    for (const auto& resource : context_.program.tables.PopUp_Resources)
        (resource.Popup ? c.PopupSeln : c.PopupBase)->addItem(To_QString(resource.Name));
    Show_Popup_Note();
    return {nullptr, c.Setting[settings::Option_Index(&settings::Options::Watch_For_New_Bookmarks)]};
}

void Popup_Page::Tab_5(bool enable) {
    Controls& c = context_.c;
    core::Trap(context_.program.reporter, "Tab_5", [&] {
        if (!c.Frame1_4) return;  // applied when the tab is first shown
        for (QWidget* widget :
             {static_cast<QWidget*>(c.Label1_4), static_cast<QWidget*>(c.Label2_4), static_cast<QWidget*>(c.Label3_4),
              static_cast<QWidget*>(c.Label4_4), static_cast<QWidget*>(c.Label5_4), static_cast<QWidget*>(c.Label6_4),
              static_cast<QWidget*>(c.Text1_4), static_cast<QWidget*>(c.Text2_4), static_cast<QWidget*>(c.PopupNew),
              static_cast<QWidget*>(c.PopupBase), static_cast<QWidget*>(c.PopupSeln)})
            widget->setEnabled(enable);
        for (QPushButton* command : c.PopupCommand) command->setEnabled(enable);
        // The note is re-checked after the controls change, because its visibility depends on the
        // watch option.
        Show_Popup_Note();
    });
}

void Popup_Page::Show_Popup_Note() {
    if (!context_.c.Popup_Nothing_Selected) return;
    // The note shows only while the watch is on and no prefix is selected; for example, the watch
    // on with an empty selected list shows it.
    context_.c.Popup_Nothing_Selected->setVisible(context_.program.options.Watch_For_New_Bookmarks &&
                                                  context_.c.PopupSeln->count() == 0);
}

void Popup_Page::PopupCommand_Click(std::size_t index) {
    Program& program = context_.program;
    core::Trap(program.reporter, "PopupCommand_Click", [&] {
        // Indexes 0 and 1 move rows from base to selected, and 2 and 3 move them back. An even
        // index moves only the current row, and only if it is selected, while an odd index moves
        // every row. For example, index 3 moves all of PopupSeln back to PopupBase.
        const bool to_selected = index < 2;
        QListWidget* from = to_selected ? context_.c.PopupBase : context_.c.PopupSeln;
        QListWidget* to = to_selected ? context_.c.PopupSeln : context_.c.PopupBase;
        std::vector<int> rows;
        if (index % 2 == 0) {
            if (from->currentRow() >= 0 && from->currentItem()->isSelected()) rows.push_back(from->currentRow());
        } else {
            // Rows are gathered from last to first, so taking out one row does not shift the rows
            // still to be moved.
            for (int row = from->count() - 1; row >= 0; --row) rows.push_back(row);
        }
        for (const int row : rows) {
            const std::string name = To_Std(from->item(row)->text());
            // When Set_Popup returns false, the item stays in the list it came from.
            if (!watch::Set_Popup(program.tables, program.store, name, to_selected)) continue;
            delete from->takeItem(row);
            // The new row shows the resource's stored Name, looked up again, rather than the text
            // the old row held.
            to->addItem(To_QString(program.tables.PopUp_Resources.Find(name)->Name));
        }
        Show_Popup_Note();
    });
}

void Popup_Page::PopupNew_Click() {
    Program& program = context_.program;
    core::Trap(program.reporter, "PopupNew_Click", [&] {
        const std::optional<std::string> answer = context_.services.Pickers.Input(messages::New_Popup_Prefix);
        // A cancelled prompt leaves everything as it was.
        if (!answer) return;
        // Only a name returned by Add_Popup_Prefix is listed, and it goes into the base list,
        // unselected.
        if (const std::optional<std::string> added = watch::Add_Popup_Prefix(program.tables, program.store, *answer))
            context_.c.PopupBase->addItem(To_QString(*added));
    });
}

// The delay and size boxes take effect when the user leaves them.
void Popup_Page::Watch_Box_Done(QLineEdit* box, const Watch_Setting& setting) {
    const std::string text = To_Std(box->text());
    const std::optional<int> number = watch::Watch_Number(text);
    // When the text gives no number, the box goes back to the option's current value and nothing
    // is stored.
    if (!number) {
        box->setText(QString::number(context_.program.options.*setting.Value));
        return;
    }
    // A run-time failure in storing is shown by Run_Slot, and the window goes on running.
    Run_Slot(context_.program,
             [&] { Set_Watch_Number(context_.program.store, context_.program.options, setting, *number, text); });
}

// The clipboard is read without failing (no text is no value), so an error
// here is the program's own fault and is reported as any handler's.
void Popup_Page::Timer2_Timer() {
    core::Trap(context_.program.reporter, "Timer2_Timer", [&] {
        // The state is rebuilt on every tick, and the clipboard is read through the lambda only if
        // Watch_Tick asks for it.
        watch::Watch_State state{watch_countdown_, context_.window.Last_Clipboard_Text};
        const watch::Watch_Action action =
            watch::Watch_Tick(state, context_.program.options, context_.program.tables, calls_.Away(),
                              [this] { return context_.services.Clipboard.Text(); });
        // The countdown is written back so the next tick carries on from it.
        watch_countdown_ = state.Countdown;
        if (action == watch::Watch_Action::Pop_Up) calls_.Pop_Up();
    });
}

}  // namespace app
