// Test main for widget tests: like the headless one, with a QApplication (offscreen unless the
// harness gave a display).
#include "TestMainCommon.h"

#include <QApplication>
#include <chrono>
#include <thread>
#include <xcb/xcb.h>

namespace {

// A display busy with other test programs may turn a connection away for a moment (its queue
// of new clients is full); the application aborts when its first connection fails, so the
// display is given a few seconds to take one first.
void waitForDisplay() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const bool ok = xcb_connection_has_error(c) == 0;
        xcb_disconnect(c);
        if (ok)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

} // namespace

int main(int argc, char** argv) {
    sv::test::setUpProcessHome();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        waitForDisplay();
    return sv::test::runAllTests<QApplication>(argc, argv);
}
