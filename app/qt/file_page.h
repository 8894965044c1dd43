#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <QObject>

#include "app/qt/page_context.h"

namespace app {

// The File tab: registering and removing bookmark files, and offering the
// bridge for a browser's file.
class File_Page : public QObject {
public:
    struct Calls {
        std::function<void(std::size_t index)> Remove_File;  // the row leaves the choosers
        std::function<void()> File_Added;                    // the newest row is listed and chosen
    };
    File_Page(QObject* parent, Page_Context context, Calls calls);

    void Connect();
    // Prepares the tab (Tab_1).
    void Show();
    Tab_Shown Shown();
    // Connect to Browser is offered for a registered browser's file only.
    void Show_Bridge_Offer();

private:
    void Bridge_1_Click();
    void Add_File_1_Click();
    void Option1_1_Click(std::size_t index);
    void Clear_Format_Options();
    void Remove_File_1_Click();

    Page_Context context_;
    Calls calls_;
    std::string dialog_start_;  // where the file chooser opens, kept for the run
};

}  // namespace app
