/*
 * Gives each GUI test its own program and main window in a fresh temporary folder, used as home,
 * config and data directory through a fake environment. Message boxes go to scripted dialogs, and
 * file, colour and font choosers go to fake pickers. Tests set answers before acting and read
 * afterwards what was shown or asked. Start builds the program and window from that state, so
 * settings written first with Write_Settings are read at start-up. Helpers find controls by object
 * name, drive them, and read stored settings back from the file.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/qt/main_window.h"
#include "platform/qt/qt_strings.h"
#include "settings/settings_store.h"
#include "tests/gui/fake_services.h"
#include "tests/support/fake_environment.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace gui_test {

// A window of its own for each test: its settings, data and files in a fresh
// folder, its message boxes answered from a script.
class Window_Test : public ::testing::Test {
protected:
    std::string Config() const { return dir.Path() + "/config"; }
    std::string Settings_File() const { return Config() + "/Markstow/Markstow.ini"; }
    std::string Data() const { return dir.Path() + "/data"; }

    // The settings file before the program starts: "[Section]" and "key=value" lines.
    void Write_Settings(const std::string& text) {
        std::filesystem::create_directories(Config() + "/Markstow");
        test_support::Write_Bytes(Settings_File(), text);
    }

    void Start() {
        // The old window goes first, since it was built on the program that is replaced next.
        window.reset();
        program = std::make_unique<app::Program>(
            test_support::Fake_Environment(
                {{"HOME", dir.Path()}, {"XDG_CONFIG_HOME", Config()}, {"XDG_DATA_HOME", Data()}}),
            dialogs, reporter);
        window = std::make_unique<app::Main_Window>(*program, app::Window_Services{clipboard, help, pickers});
        window->Start_Up();
        window->show();
        QApplication::processEvents();
    }

    template <class Widget>
    Widget* Find(const char* name) {
        // A missing control is reported by name, but the null pointer is still returned and
        // callers use it unchecked.
        auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget) ADD_FAILURE() << "no control " << name;
        return widget;
    }
    // Line edits are tried first, then plain text boxes, then labels; the first control found with
    // that name gives the text.
    std::string Text(const char* name) {
        if (auto* line = window->findChild<QLineEdit*>(QString::fromLatin1(name)))
            return platform::qt::To_Std(line->text());
        if (auto* box = window->findChild<QPlainTextEdit*>(QString::fromLatin1(name)))
            return platform::qt::To_Std(box->toPlainText());
        if (auto* label = window->findChild<QLabel*>(QString::fromLatin1(name)))
            return platform::qt::To_Std(label->text());
        ADD_FAILURE() << "no text control " << name;
        return {};
    }
    void Click(const char* button) {
        Find<QPushButton>(button)->click();
        QApplication::processEvents();
    }
    void Type(const char* box, const std::string& text) {
        Find<QLineEdit>(box)->setText(platform::qt::To_QString(text));
    }
    // A choice the user makes in a combo box.
    void Choose(const char* combo, int index) {
        auto* box = Find<QComboBox>(combo);
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, the signal Qt sends for user choices, so it is
        // emitted by hand to run the window's handler.
        emit box->activated(index);
        QApplication::processEvents();
    }
    int Tab() { return Find<QTabWidget>("TabStrip1")->currentIndex(); }
    std::string Setting(const std::string& section, const std::string& key) {
        // The file is read afresh on each call, so it reflects the program's latest write; a
        // missing key reads as "<absent>".
        return settings::Settings_Store(Settings_File()).Get(section, key, "<absent>");
    }

    // Declared first, the folder is destroyed last, after the window and program that use its
    // files.
    test_support::Temp_Dir dir{"markstow-gui"};
    test_support::Scripted_Dialogs dialogs;
    // A fatal error report throws Program_Ended, which ends the test through an exception.
    core::Error_Reporter reporter{dialogs, [] { throw test_support::Program_Ended{}; }};
    Fake_Clipboard clipboard;
    Fake_Help help;
    Fake_Pickers pickers;
    std::unique_ptr<app::Program> program;
    std::unique_ptr<app::Main_Window> window;
};

}  // namespace gui_test
