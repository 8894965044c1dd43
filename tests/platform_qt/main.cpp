#include <QApplication>

#include <gtest/gtest.h>

namespace {

QtMessageHandler Qt_Handler = nullptr;

// The offscreen platform says so each time a window is raised or sized to its
// hints, and that it has no tray to follow; that is no news to these tests and
// would hide what is.
void Quiet_Offscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (message.contains(QLatin1String("systemTrayWindowChanged"))) return;
    Qt_Handler(type, context, message);
}

}  // namespace

// One application object for every test, on the offscreen platform unless the
// caller chose another (a real display to watch the boxes). The tray and
// menu-bar tests start the same way.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Qt_Handler = qInstallMessageHandler(Quiet_Offscreen);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
