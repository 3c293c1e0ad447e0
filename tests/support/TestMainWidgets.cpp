// Test main for widget tests: like the headless one, with a QApplication (offscreen unless the
// harness gave a display).
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Log.h"

namespace sv::test {
void setUpProcessHome();
void tearDownProcessHome();
} // namespace sv::test

int main(int argc, char** argv) {
    sv::test::setUpProcessHome();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Everything logged is written before the statics that the writer uses go away.
    sv::log::flush();
    sv::test::tearDownProcessHome();
    return rc;
}
