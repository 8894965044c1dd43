#pragma once

#include <functional>

#include <QObject>

#include "app/qt/page_context.h"

namespace app {

// The Folder tab: a new folder or a separator in the current file.
class Folder_Page : public QObject {
public:
    struct Calls {
        std::function<void()> Folder_Added;  // the current file's folders are listed again
    };
    Folder_Page(QObject* parent, Page_Context context, Calls calls);

    void Connect();
    // Prepares the tab for the current file (Tab_2).
    void Show();
    Tab_Shown Shown();

private:
    void Add_Header_0_Click();
    void Add_Seperator_0_Click();

    Page_Context context_;
    Calls calls_;
};

}  // namespace app
