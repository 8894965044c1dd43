#include "platform/dialogs.h"
#include "platform/qt/qt_strings.h"
