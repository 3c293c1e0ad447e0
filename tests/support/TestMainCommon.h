#pragma once

// What every test main does around its application object: a fresh temporary HOME first, then
// the application, GoogleTest, and the log written out before the HOME goes away.

#include <gtest/gtest.h>

#include "platform/Dispatch.h"
#include "platform/Log.h"

namespace sv::test {

void setUpProcessHome();
void tearDownProcessHome();

template <typename Application> int runAllTests(int argc, char** argv) {
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // A job a test left on the worker pools (an abort sent after the outcome, a notification)
    // ends while the application and the statics it uses are still there.
    sv::dispatch::waitForGlobalQueues();
    // Everything logged is written before the statics that the writer uses go away.
    sv::log::flush();
    sv::test::tearDownProcessHome();
    return rc;
}

} // namespace sv::test
