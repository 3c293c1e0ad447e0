// Test main for widget tests: like the headless one, with a QApplication (offscreen unless the
// harness gave a display).
#include "TestMainCommon.h"

#include <QApplication>

int main(int argc, char** argv) {
    sv::test::setUpProcessHome();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return sv::test::runAllTests<QApplication>(argc, argv);
}
