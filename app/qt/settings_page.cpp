/*
 * Keeps the option checkboxes and the options in step. Connect ties each box on a tab to
 * Setting_Click by its index in Option_Table. Show_Options sets the boxes with their signals
 * blocked, so setting them runs no click. Setting_Click runs app::Setting_Click, then applies the
 * effects it returns to other boxes and to the menu bar, tray and watch calls.
 */
#include "app/qt/settings_page.h"

#include <QCheckBox>

#include "app/qt/run_slot.h"
#include "app/qt/tab_order.h"
#include "app/setting_click.h"
#include "core/trap.h"

namespace app {

Settings_Page::Settings_Page(QObject* parent, Page_Context context, Calls calls)
    : QObject(parent), context_(context), calls_(std::move(calls)) {}

void Settings_Page::Connect(int tab) {
    Controls& c = context_.c;
    for (std::size_t i = 0; i < c.Setting.size(); ++i)
        if (c.Setting[i] && c.Pages[static_cast<std::size_t>(tab)]->isAncestorOf(c.Setting[i]))
            connect(c.Setting[i], &QCheckBox::toggled, this, [this, i] { Setting_Click(i); });
}

void Settings_Page::Show_Options() {
    const settings::Options& options = context_.program.options;
    for (std::size_t i = 0; i < settings::Option_Table.size(); ++i) {
        QCheckBox* box = context_.c.Setting[i];
        if (!box) continue;
        // The blocker stops toggled from firing, so loading the stored values does not count as a
        // change.
        const QSignalBlocker block(box);
        box->setChecked(options.*settings::Option_Table[i].flag);
    }
}

Tab_Shown Settings_Page::Shown() {
    // Ticked or cleared by the program, the box still runs its click: the option follows.
    const bool ftp_file = !context_.program.files.FTP_File().empty();
    constexpr std::size_t auto_ftp = settings::Option_Index(&settings::Options::Auto_Select_FTP_File);
    QCheckBox* box = context_.c.Setting[auto_ftp];
    box->setEnabled(ftp_file);
    // setChecked emits toggled only when the state changes. If the box already matches, the click
    // is run directly; otherwise setChecked runs it. For example, with no FTP file and the box
    // ticked, setChecked(false) clears it and runs the click.
    if (box->isChecked() == ftp_file)
        Setting_Click(auto_ftp);
    else
        box->setChecked(ftp_file);
    return {nullptr, context_.c.Setting[Options_In_Tab_Order().front()]};
}

void Settings_Page::Setting_Click(std::size_t index) {
    Controls& c = context_.c;
    core::Trap(context_.program.reporter, "Setting_Click", [&] {
        const Setting_Effects effects =
            Run_Slot(context_.program, [&] {
                return app::Setting_Click(context_.program, index, c.Setting[index]->isChecked());
            }).value_or(Setting_Effects{});
        // Each cleared box emits toggled, so it runs Setting_Click in turn, and that click may
        // bring effects of its own.
        for (const std::size_t box : effects.Clear) c.Setting[box]->setChecked(false);  // runs its own click
        for (const std::size_t box : effects.Disable) c.Setting[box]->setEnabled(false);
        for (const std::size_t box : effects.Enable) c.Setting[box]->setEnabled(true);
        if (effects.Menu_Bar) calls_.Menu_Bar(*effects.Menu_Bar);
        if (effects.Tray) calls_.Tray(*effects.Tray);
        if (effects.Watch) calls_.Watch(*effects.Watch);
    });
}

}  // namespace app
