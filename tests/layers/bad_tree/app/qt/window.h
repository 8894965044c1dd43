#include <QWidget>

#include "platform/posix/environment.h"
#include "platform/qt/qt_strings.h"
#include "watch/qt/tray_icon.h"
