#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "app/qt/page_context.h"
#include "app/window_layout.h"

class QObject;

namespace app {

// The mirrored file and folder choosers of the Bookmark, File and Folder tabs:
// one list of files, one of folders, one current choice, whichever tab's
// chooser the user moved.
class File_Chooser {
public:
    struct Calls {
        std::function<Rect()> Window_Place;  // the window's place in twips, stored with each choice
        std::function<void()> Loaded;        // a file's folders are listed: the shown tab follows
        std::function<void()> Chosen;        // a file was selected by its row
    };
    File_Chooser(Page_Context context, Calls calls);

    // Connects the choosers of that tab, once it is built; owner ends the connections.
    void Connect(QObject* owner, int tab);
    // The registered files, listed in the choosers.
    void List_Files();
    // A tab's choosers, just built, show the current choice.
    void Mirror();
    // The three file choosers, then the file's folders loaded.
    void Select_File(std::size_t index);
    // Loads the file in the Bookmark tab's chooser.
    void Combo1_0_Click();
    void Combo2_0_Click(int index);
    // Unregisters the row; the first one left becomes current.
    void Remove_File(std::size_t index);
    // Lists the newest registered row and selects it.
    void Add_Listed();
    // Makes the row this path is used by (its last registered one) current,
    // with that row's format: a path has one format however often it is
    // registered. An unregistered path changes nothing.
    void Force_Format(const std::string& new_file);

private:
    int Selected_File() const;

    Page_Context context_;
    Calls calls_;
};

}  // namespace app
