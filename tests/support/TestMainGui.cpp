// Test main for drawing tests: like the headless one, with a QGuiApplication on the offscreen
// platform, so that fonts and painting are the same with or without a display (svtool's drawing
// verbs use the same platform).
#include "TestMainCommon.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    sv::test::setUpProcessHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return sv::test::runAllTests<QGuiApplication>(argc, argv);
}
