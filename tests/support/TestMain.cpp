// Test main for the headless test programs: a fresh temporary HOME, then a QCoreApplication so
// that the main queue exists, then GoogleTest.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/Log.h"

namespace sv::test {
void setUpProcessHome();
void tearDownProcessHome();
} // namespace sv::test

int main(int argc, char** argv) {
    sv::test::setUpProcessHome();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Everything logged is written before the statics that the writer uses go away.
    sv::log::flush();
    sv::test::tearDownProcessHome();
    return rc;
}
