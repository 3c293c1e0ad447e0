// The drop zone's timing: a file drag shows it after the delay, a release before then keeps it
// hidden, each drag is classified once, `zone` is read at every drag, the hidden window is let
// go after its keep time unless a new drag came, and a change of place drops it at once.
#include "platform/UserDefaults.h"
#include "popover/DropZoneController.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace sv;

namespace {

void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class DropZoneControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().setBool(QStringLiteral("zone"), true);
        m_zone.setDelays(40, 200);
        QObject::connect(&m_zone, &DropZoneController::showRequested,
                         [this](const QRect&, qint64) { ++shows; });
        QObject::connect(&m_zone, &DropZoneController::hideRequested, [this] { ++hides; });
        QObject::connect(&m_zone, &DropZoneController::dropWindowRequested, [this] { ++drops; });
    }
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("zone")); }

    DropZoneController m_zone{[] { return QRect(10, 10, 250, 150); }};
    int shows = 0, hides = 0, drops = 0;
};

} // namespace

TEST_F(DropZoneControllerTest, AFileDragShowsTheZoneUntilTheRelease) {
    m_zone.dragClassified(1, true, {"/tmp/a"}, true);
    EXPECT_EQ(m_zone.draggingType(), 2u);
    EXPECT_EQ(shows, 0) << "not before the delay";
    ASSERT_TRUE(test::waitUntil([&] { return shows == 1; }, 2000));
    m_zone.dragClassified(1, true, {"/tmp/a"}, true);
    spin(80);
    EXPECT_EQ(shows, 1) << "one classification per drag";
    m_zone.released();
    EXPECT_EQ(m_zone.draggingType(), 0u);
    EXPECT_EQ(hides, 1);
    // A second drag within the keep time reuses the window ...
    spin(50);
    m_zone.dragClassified(2, true, {"/tmp/a"}, true);
    ASSERT_TRUE(test::waitUntil([&] { return shows == 2; }, 2000));
    m_zone.released();
    spin(100);
    EXPECT_EQ(drops, 0);
    // ... and after it the window goes.
    ASSERT_TRUE(test::waitUntil([&] { return drops == 1; }, 2000));
    EXPECT_FALSE(m_zone.windowExists());
}

TEST_F(DropZoneControllerTest, WhatNeverShowsTheZone) {
    // Released before the delay.
    m_zone.dragClassified(1, true, {"/tmp/a"}, true);
    m_zone.released();
    spin(100);
    // Text only.
    m_zone.dragClassified(2, false, {}, true);
    EXPECT_EQ(m_zone.draggingType(), 1u);
    // Data read after the button went up.
    m_zone.dragClassified(3, true, {"/tmp/a"}, false);
    // The zone switched off; switching it on takes effect at the next drag.
    UserDefaults::standard().setBool(QStringLiteral("zone"), false);
    m_zone.dragClassified(4, true, {"/tmp/a"}, true);
    spin(100);
    EXPECT_EQ(shows, 0);
    UserDefaults::standard().setBool(QStringLiteral("zone"), true);
    m_zone.dragClassified(5, true, {"/tmp/a"}, true);
    EXPECT_TRUE(test::waitUntil([&] { return shows == 1; }, 2000));
}

TEST_F(DropZoneControllerTest, InvalidatingDropsTheWindowAtOnce) {
    m_zone.invalidateDraggingWindow();
    EXPECT_EQ(drops, 0) << "no window, nothing to drop";
    m_zone.dragClassified(1, true, {"/tmp/a"}, true);
    ASSERT_TRUE(test::waitUntil([&] { return shows == 1; }, 2000));
    m_zone.invalidateDraggingWindow();
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(drops, 1);
    EXPECT_FALSE(m_zone.windowExists());
}
