#pragma once

#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "platform/pickers.h"

namespace platform::qt {

// A chooser's "description|patterns|description|patterns" filter as Qt shows it.
struct Name_Filters {
    QStringList filters;  // "Bookmark files (*.htm *.html)"; empty when none was usable
    QString selected;     // one of filters, or empty when there are none
};

// Each description keeps its words but its bracketed patterns become the real
// ones, space-separated, with "*.*" as "*" so names without a dot show too.
// A trailing description without patterns, or a pair without any, is left out.
// filter_index counts the pairs as written, from 1; one out of range, or naming
// a pair left out, selects the first.
Name_Filters To_Name_Filters(const std::string& filter, int filter_index);

// Where a chooser opens: `wanted` when it is an absolute path of a folder
// that exists, else the home folder.
QString Start_Folder(const std::string& wanted);

// The open-file chooser for the request, not yet shown.
std::unique_ptr<QFileDialog> Build_Open_Dialog(const Open_File_Request& request, QWidget* parent);

// The font chooser starting at `current`, not yet shown.
std::unique_ptr<QFontDialog> Build_Font_Dialog(const Font_Choice& current, QWidget* parent);

// A font as the settings keep it: the family and the whole point size.
Font_Choice Font_Choice_Of(const QFont& font);

// The colour chooser starting at `current` (a settings number) unless it is 0.
std::unique_ptr<QColorDialog> Build_Colour_Dialog(long current, QWidget* parent);

// The desktop's own choosers, over the main window once it exists.
class Qt_Pickers : public Pickers {
public:
    explicit Qt_Pickers(QWidget* parent = nullptr) : parent_(parent) {}

    void Set_Parent(QWidget* parent) { parent_ = parent; }

    std::optional<std::string> Directory(const std::string& title, const std::string& start) override;
    std::optional<std::string> Open_File(const Open_File_Request& request) override;
    std::optional<Font_Choice> Font(const Font_Choice& current) override;
    std::optional<std::string> Input(const std::string& prompt) override;
    std::optional<long> Colour(long current) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace platform::qt
