#pragma once

#include <array>

#include "settings/options.h"
#include "stores/formats.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QStringListModel;
class QTabWidget;
class QTextEdit;
class QTimer;
class QWidget;

namespace app {

// Every control of the main window, each with its control name as objectName
// (members of a control array as Name_Index: Setting_13, Option1_1_4).
struct Controls {
    QTabWidget* TabStrip1 = nullptr;
    std::array<QWidget*, 5> Pages{};  // the tab strip's pages, each holding its frame
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> Panels{};       // the status bar's three panels
    QProgressBar* ProgressBar1 = nullptr;  // in the status bar, during long loads
    QTimer* Timer1 = nullptr;              // Netscape holding-file retry
    QTimer* Timer2 = nullptr;              // clipboard watch
    QLabel* Divider1 = nullptr;

    // Bookmark tab
    QGroupBox* Frame1_0 = nullptr;
    QLabel *Label1_0 = nullptr, *Label2_0 = nullptr, *Label3_0 = nullptr, *Label5_0 = nullptr, *Label6_0 = nullptr,
           *Label7_0 = nullptr, *Label8_0 = nullptr;
    QComboBox *Combo1_0 = nullptr, *Combo2_0 = nullptr;
    QLineEdit *Text1_0 = nullptr, *Text2_0 = nullptr, *Text3_0 = nullptr;
    QPlainTextEdit* Text4_0 = nullptr;
    QPushButton *Browse_0 = nullptr, *Save_URL_0 = nullptr, *Name_0 = nullptr, *Clear_URL_0 = nullptr,
                *Reparse_URL_0 = nullptr, *Clean_Up_URL = nullptr, *Multiple_URL_0 = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* Frame2_0 = nullptr;
    QTextEdit* RichTextBox1 = nullptr;

    // File tab
    QGroupBox* Frame1_1 = nullptr;
    QLabel *Label1_1 = nullptr, *Label2_1 = nullptr, *Label3_1 = nullptr;
    QComboBox* Combo1_1 = nullptr;
    QPushButton *Remove_File_1 = nullptr, *Add_File_1 = nullptr;
    QPushButton* Bridge_1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, stores::Format_Table.size()> Option1_1{};  // one per format

    // Folder tab
    QGroupBox* Frame1_2 = nullptr;
    QLabel *Label2_2 = nullptr, *Label3_2 = nullptr, *Label3_3 = nullptr;
    QComboBox *Combo1_2 = nullptr, *Combo2_2 = nullptr;
    QLineEdit* Text2_1 = nullptr;
    QPushButton *Add_Header_0 = nullptr, *Add_Seperator_0 = nullptr;

    // Settings and Popup tabs
    QGroupBox *Frame1_3 = nullptr, *Frame1 = nullptr, *Frame1_4 = nullptr;
    std::array<QCheckBox*, settings::Option_Table.size()> Setting{};
    QLabel *Label1_4 = nullptr, *Label2_4 = nullptr, *Label3_4 = nullptr, *Label4_4 = nullptr, *Label5_4 = nullptr,
           *Label6_4 = nullptr;
    QListWidget *PopupBase = nullptr, *PopupSeln = nullptr;
    std::array<QPushButton*, 4> PopupCommand{};
    QPushButton* PopupNew = nullptr;
    QLabel* Popup_Nothing_Selected = nullptr;
    QLineEdit *Text1_4 = nullptr, *Text2_4 = nullptr;

    // The lists the mirrored choosers share.
    QStringListModel* File_List = nullptr;
    QStringListModel* Folder_List = nullptr;

    // Menus
    QAction *Markstow_Open = nullptr, *Markstow_Exit = nullptr, *Markstow_Editor = nullptr,
            *Markstow_Contents = nullptr, *Markstow_About = nullptr;
    QMenu* Markstow_PopUpMenu = nullptr;
    QAction *PopUp_Multi_Font = nullptr, *PopUp_URL_Font = nullptr, *PopUp_Bookmark_Font = nullptr,
            *PopUp_Multi_Colour = nullptr, *Popup_URL_Colour = nullptr, *PopUp_Bookmark_Colour = nullptr,
            *PopUp_ZivezadIvevu_Colour = nullptr;
};

// Creates the window's controls with their captions: the tab strip, the
// Bookmark tab, the menus and the status bar. The other tabs' frames are
// built by Build_Tab when first shown.
Controls Build_Controls(QMainWindow& window);

// Builds the frame and controls of tab 1 to 4 (File, Folder, Settings, Popup)
// once; false when it was built already.
bool Build_Tab(Controls& controls, int tab);

}  // namespace app
