/*
 * Keeps the three file choosers and the two folder choosers in step with the registered files and
 * the current file. Combo1_0 and Combo2_0 lead: changes copy their index to the others with
 * signals blocked, so mirroring never re-enters a handler. Combo1_0_Click loads the chosen file
 * through Choose_File, fills the folder list, and stores the choice and the window position. A
 * missing file is removed and the first remaining file chosen. Choosers on tabs not yet opened are
 * null and are skipped.
 */
#include "app/qt/file_chooser.h"

#include <optional>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QStringListModel>

#include "app/bookmark_entry.h"
#include "app/file_label.h"
#include "app/qt/busy_pointer.h"
#include "app/qt/folder_finder.h"
#include "app/qt/run_slot.h"
#include "app/window_messages.h"
#include "app/window_start.h"
#include "core/text.h"
#include "core/trap.h"
#include "platform/qt/qt_strings.h"

namespace app {
namespace {

using platform::qt::To_QString;
using platform::qt::To_Std;

// The mirrored choosers share one list: setting it sets them all.
void Set_Items(QComboBox* combo, const QStringList& items) {
    // The combo's model must be a QStringListModel for this cast to hold.
    auto* list = static_cast<QStringListModel*>(combo->model());
    list->setStringList(items);
}

void Select_Quietly(QComboBox* combo, int index) {
    if (!combo) return;  // its tab was not opened yet
    // The blocker silences the combo's signals for this change and restores them when it leaves
    // scope.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

}  // namespace

File_Chooser::File_Chooser(Page_Context context, Calls calls) : context_(context), calls_(std::move(calls)) {}

int File_Chooser::Selected_File() const { return context_.c.Combo1_0->currentIndex(); }

void File_Chooser::Connect(QObject* owner, int tab) {
    Controls& c = context_.c;
    // activated fires only on a user's choice, not on setCurrentIndex, so the quiet mirroring here
    // cannot loop back into these handlers.
    const auto choose_file = [this](int index) { Select_File(static_cast<std::size_t>(index)); };
    const auto choose_folder = [this](int index) { Combo2_0_Click(index); };
    switch (tab) {
    case Bookmark_Tab:
        QObject::connect(c.Combo1_0, qOverload<int>(&QComboBox::activated), owner, [this] { Combo1_0_Click(); });
        QObject::connect(c.Combo2_0, qOverload<int>(&QComboBox::activated), owner, choose_folder);
        new Folder_Finder(c.Combo2_0, choose_folder);
        break;
    case File_Tab: QObject::connect(c.Combo1_1, qOverload<int>(&QComboBox::activated), owner, choose_file); break;
    case Folder_Tab:
        QObject::connect(c.Combo1_2, qOverload<int>(&QComboBox::activated), owner, choose_file);
        QObject::connect(c.Combo2_2, qOverload<int>(&QComboBox::activated), owner, choose_folder);
        new Folder_Finder(c.Combo2_2, choose_folder);
        break;
    // Other tabs have no choosers to wire.
    default: break;
    }
}

void File_Chooser::List_Files() {
    // The list follows the registered files, row for row, shown as the user knows them.
    QStringList labels;
    for (const auto& row : context_.program.files) labels << To_QString(Registered_File_Label(row.File, row.Format));
    // The old index is put back only if the new list still has that row.
    const int current = context_.c.Combo1_0->currentIndex();
    Set_Items(context_.c.Combo1_0, labels);
    if (current >= 0 && current < labels.size()) Select_Quietly(context_.c.Combo1_0, current);
}

void File_Chooser::Mirror() {
    // Only Combo1_0 and Combo2_0 are read; every other chooser follows them.
    Select_Quietly(context_.c.Combo1_1, context_.c.Combo1_0->currentIndex());
    Select_Quietly(context_.c.Combo1_2, context_.c.Combo1_0->currentIndex());
    Select_Quietly(context_.c.Combo2_2, context_.c.Combo2_0->currentIndex());
}

void File_Chooser::Select_File(std::size_t index) {
    // Every file chooser shows the new index before the load, because Combo1_0_Click reads it back
    // from Combo1_0.
    for (QComboBox* combo : {context_.c.Combo1_0, context_.c.Combo1_1, context_.c.Combo1_2})
        Select_Quietly(combo, static_cast<int>(index));
    Combo1_0_Click();
    calls_.Chosen();
}

void File_Chooser::Combo1_0_Click() {
    Program& program = context_.program;
    Controls& c = context_.c;
    core::Trap(program.reporter, "Combo1_0_Click", [&] {
        c.Panels[0]->setText(QString::fromLatin1(messages::Loading));
        c.Panels[0]->repaint();
        // Excluding user input lets the Loading text paint before the load blocks, without running
        // queued clicks.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const int index = Selected_File();
        Select_Quietly(c.Combo1_1, index);
        Select_Quietly(c.Combo1_2, index);
        // An index of -1 or past the end leaves Current_File empty, so no file is loaded.
        const bool listed = index >= 0 && static_cast<std::size_t>(index) < program.files.size();
        program.state.Current_File = listed ? program.files[static_cast<std::size_t>(index)].File : std::string();
        // The folder list is emptied first, so a missing or unloadable file leaves no stale
        // folders.
        Set_Items(c.Combo2_0, {});
        if (!core::Is_No_Value(program.state.Current_File) && index >= 0) {
            File_Choice choice;
            {
                Busy_Pointer busy;
                Run_Slot(program, [&] { choice = Choose_File(program, static_cast<std::size_t>(index)); });
                c.Panels[1]->setText(To_QString(program.state.Current_Format));
            }
            // A missing file is dropped from the register, and Remove_File then selects the first
            // remaining row, which runs this handler again.
            if (choice.File_Missing) {
                c.Panels[0]->clear();
                Remove_File(static_cast<std::size_t>(index));
                return;
            }
            QStringList folders;
            for (const std::string& folder : choice.Folders) folders << To_QString(folder);
            Set_Items(c.Combo2_0, folders);
            if (!folders.isEmpty()) {
                Select_Quietly(c.Combo2_0, static_cast<int>(choice.Selected_Folder));
                // The preselected folder goes through Combo2_0_Click, so its choice and place are
                // stored as if the user had clicked it.
                Combo2_0_Click(static_cast<int>(choice.Selected_Folder));
            }
            calls_.Loaded();
            Run_Slot(program, [&] {
                settings::Settings_Store::Batch batch(program.store);  // one write for both
                stores::Store_Current_Choice(program.store, program.state);
                const Rect place = calls_.Window_Place();
                Write_Position(program.store, place.left, place.top);
                batch.Commit();
            });
            c.Panels[0]->clear();
        }
        // When Label2_1 exists, its text is reset to a blank.
        if (c.Label2_1) c.Label2_1->setText(QStringLiteral(" "));
    });
}

void File_Chooser::Combo2_0_Click(int index) {
    Program& program = context_.program;
    Controls& c = context_.c;
    core::Trap(program.reporter, "Combo2_0_Click", [&] {
        Select_Quietly(c.Combo2_2, index);
        Select_Quietly(c.Combo2_0, index);
        const int file = Selected_File();
        // With no file chosen, no folder choice is stored.
        if (file < 0) return;
        Run_Slot(program, [&] {
            const int chosen = c.Combo2_0->currentIndex();
            if (chosen < 0) return;
            std::vector<std::string> listed;
            // The folder texts, as shown, are passed along with the chosen row.
            for (int i = 0; i < c.Combo2_0->count(); ++i) listed.push_back(To_Std(c.Combo2_0->itemText(i)));
            settings::Settings_Store::Batch batch(program.store);  // one write for the choice and the place
            Choose_Folder(program, static_cast<std::size_t>(file), listed, static_cast<std::size_t>(chosen));
            const Rect place = calls_.Window_Place();
            Write_Position(program.store, place.left, place.top);
            batch.Commit();
        });
    });
}

void File_Chooser::Remove_File(std::size_t index) {
    Program& program = context_.program;
    Controls& c = context_.c;
    // If Run_Slot reports failure, the choosers are left as they were.
    if (!Run_Slot(program, [&] { program.files.Remove(program.store, index); })) return;
    List_Files();
    // With rows left, the first one is selected and loaded; with none, the current file and the
    // folder list are emptied.
    if (c.Combo1_0->count() > 0) {
        Select_File(0);
    } else {
        program.state.Current_File.clear();
        Set_Items(c.Combo2_0, {});
    }
    if (c.Label2_1) c.Label2_1->setText(QStringLiteral(" "));
}

void File_Chooser::Add_Listed() {
    List_Files();
    // The newest row is last, so it is selected and loaded; this needs at least one registered
    // file.
    Select_File(context_.program.files.size() - 1);
}

void File_Chooser::Force_Format(const std::string& new_file) {
    const stores::Registered_Files& files = context_.program.files;
    const std::optional<std::size_t> found = files.Row_Used_For(new_file);
    // A path with no registered row changes nothing.
    if (!found) return;
    // Format and file are set before Select_File, which loads them through Combo1_0_Click.
    context_.program.state.Current_Format = files[*found].Format;
    context_.program.state.Current_File = new_file;
    Select_File(*found);
}

}  // namespace app
