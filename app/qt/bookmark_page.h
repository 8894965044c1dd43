#pragma once

#include <functional>
#include <string>

#include <utility>

#include <QColor>
#include <QObject>

#include "app/bookmark_entry.h"
#include "app/qt/multi_pane.h"
#include "app/qt/page_context.h"
#include "app/window_layout.h"

namespace app {

// The Bookmark tab: the entry boxes, grabbing, cleaning up, saving, the
// download folder, and the Netscape holding file that saving may leave.
class Bookmark_Page : public QObject {
public:
    struct Calls {
        std::function<void(const std::string& file)> Force_Format;
        std::function<Rect()> Window_Place;     // in twips, stored after a save
        std::function<void(After_Save)> Saved;  // the entry was filed: what the options do next
    };
    Bookmark_Page(QObject* parent, Page_Context context, Multi_Pane& pane, Calls calls);

    void Connect();
    // Prepares the tab for the current file (Tab_0).
    void Show();
    Tab_Shown Shown();
    void Reparse_URL_0_Click();
    void Save_URL_0_Click();
    // A guessed address shows in the colour of the moment.
    void Show_URL_Colour() { Show_URL_Colour(context_.window.URL_Altered); }
    void Arm_Holding_Timer();

private:
    QWidget* Entry_Focus() const;
    void Focus_Entry(QWidget* box);
    void Show_URL_Colour(bool altered);
    void Restore_File_Before_FTP();
    void Clear_URL_0_Click();
    void Clean_Up_URL_Click();
    void Name_0_Click();
    void Browse_0_Click();
    void Timer1_Timer();

    Page_Context context_;
    Multi_Pane& pane_;
    Calls calls_;
    QColor url_text_colour_;  // Text1_0's own colour, given back by Clear
};

}  // namespace app
