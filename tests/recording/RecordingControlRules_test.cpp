#include "recording/MouseBoxSelection.h"
#include "recording/RecordingControlRules.h"

#include <gtest/gtest.h>

using namespace sv;

TEST(RecordingClock, TextsAcrossTheHourAndWithPausedTime) {
    struct Case {
        quint32 elapsed;
        double paused;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "00:00"},
        {5, 0, "00:05"},
        {59 * 60 + 59, 0, "59:59"},
        {3600, 0, "1:00:00"},
        {25 * 3600, 0, "25:00:00"},
        {30, 10, "00:20"},
        {30, 9.6, "00:20"}, // truncated, never rounded up
        {61, 0, "01:01"},
        {3, 10, "00:00"}, // paused longer than elapsed (clock skew): not a wrapped number
        {3661, 0, "1:01:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordingClockText(c.elapsed, c.paused), QString::fromLatin1(c.text))
            << c.elapsed << " - " << c.paused;
}

TEST(RecordingPlacement, TheFirstOfSixPlacesThatFitsElseTheTopRight) {
    const QRect screen(0, 0, 1280, 720);
    const QSize window(360, 150);
    struct Case {
        QRect area;
        int candidate;
        QPoint origin;
    };
    const Case cases[] = {
        {QRect(100, 100, 400, 300), 1, QPoint(100, 410)},         // below, left-aligned
        {QRect(1000, 100, 200, 300), 2, QPoint(840, 410)},        // below, right-aligned
        {QRect(100, 500, 400, 200), 3, QPoint(100, 340)},         // above
        {QRect(1000, 500, 200, 200), 4, QPoint(840, 340)},        // above, right-aligned
        {QRect(400, 20, 500, 680), 5, QPoint(30, 20)},            // left, top-aligned
        {QRect(10, 20, 500, 680), 6, QPoint(520, 20)},            // right, top-aligned
        {QRect(0, 0, 1280, 720), 0, QPoint(1280 - 360 - 10, 10)}, // nothing fits
    };
    for (const Case& c : cases) {
        const RecordingPlacement p = placeNearArea(c.area, window, screen, screen);
        EXPECT_EQ(p.candidate, c.candidate) << c.area.x() << "," << c.area.y();
        EXPECT_EQ(p.origin, c.origin) << c.area.x() << "," << c.area.y();
    }
    // A second screen: nothing fits there, so the primary screen's top right.
    const RecordingPlacement p =
        placeNearArea(QRect(1280, 0, 1920, 1080), window, QRect(1280, 0, 1920, 1080), screen);
    EXPECT_EQ(p.origin, QPoint(1280 - 370, 10));
    // The control window's first place: 5 from the top.
    EXPECT_EQ(controlWindowTopRight(QRect(0, 25, 1440, 875), QSize(300, 100)), QPoint(1130, 30));
}

TEST(RecordingPlacement, SmallVisualiserAndTargetScreen) {
    EXPECT_TRUE(wantsSmallVisualiser(QSizeF(639, 800)));
    EXPECT_FALSE(wantsSmallVisualiser(QSizeF(640, 480)));
    EXPECT_TRUE(wantsSmallVisualiser(QSizeF(800, 479)));

    const QList<RecordingScreen> screens{
        {QStringLiteral("A"), QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720), 1, 1},
        {QStringLiteral("B"), QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1080), 2, 2}};
    // A window: by its frame's centre, else the primary screen.
    EXPECT_EQ(targetRecordingScreen(screens, QRect(1300, 10, 400, 300), 0, {}, 0), 1);
    EXPECT_EQ(targetRecordingScreen(screens, QRect(-900, 10, 400, 300), 1, {}, 2), 0);
    // An area counts only when larger than 10 × 10.
    EXPECT_EQ(targetRecordingScreen(screens, std::nullopt, 1, QRectF(0, 0, 11, 11), 0), 1);
    EXPECT_EQ(targetRecordingScreen(screens, std::nullopt, 1, QRectF(0, 0, 10, 300), 0), 0);
    // Then the recorded display, then the primary screen.
    EXPECT_EQ(targetRecordingScreen(screens, std::nullopt, -1, {}, 2), 1);
    EXPECT_EQ(targetRecordingScreen(screens, std::nullopt, -1, {}, 0xFFFFFFFFu), 0);
    EXPECT_EQ(targetRecordingScreen({}, std::nullopt, -1, {}, 2), -1);
}

TEST(ScreenChooser, LayoutOfTilesAndButtons) {
    struct Case {
        int screens, columns, rows, width, height;
    };
    const Case cases[] = {{1, 1, 1, 260, 254},
                          {2, 2, 1, 492, 254},
                          {3, 3, 1, 724, 254},
                          {4, 3, 2, 724, 426},
                          {7, 3, 3, 724, 598}};
    for (const Case& c : cases) {
        const ScreenChooserLayout l = screenChooserLayout(c.screens);
        EXPECT_EQ(l.columns, c.columns) << c.screens;
        EXPECT_EQ(l.rows, c.rows) << c.screens;
        EXPECT_EQ(l.content, QSize(c.width, c.height)) << c.screens;
        ASSERT_EQ(l.tiles.size(), c.screens);
        EXPECT_EQ(l.selectButton, QRect(c.width - 110, c.height - 56, 90, 36));
        EXPECT_EQ(l.cancelButton, QRect(c.width - 210, c.height - 56, 90, 36));
    }
    const ScreenChooserLayout four = screenChooserLayout(4);
    EXPECT_EQ(four.tiles[0], QRect(20, 20, 220, 160));
    EXPECT_EQ(four.tiles[2], QRect(484, 20, 220, 160));
    EXPECT_EQ(four.tiles[3], QRect(20, 192, 220, 160)); // the second row holds one tile
    EXPECT_TRUE(screenChooserLayout(0).tiles.isEmpty());

    const QList<RecordingScreen> screens{{{}, QRect(0, 0, 1280, 720), {}, 1, 1},
                                         {{}, QRect(1280, 0, 1920, 1080), {}, 2, 1}};
    EXPECT_EQ(screenUnderPointer(screens, QPoint(1500, 500)), 1);
    EXPECT_EQ(screenUnderPointer(screens, QPoint(-5, -5)), 0);
}

TEST(WindowsMenu, SortedByApplicationTitledAndFilteredUntilShowAll) {
    const auto w = [](quint32 id, const char* app, const char* title, bool ordinary = true) {
        RecordingWindow window;
        window.id = id;
        window.application = QString::fromUtf8(app);
        window.title = QString::fromUtf8(title);
        window.ordinary = ordinary;
        return window;
    };
    const QList<RecordingWindow> windows{w(1, "xterm", "shell"), w(2, "XClock", "xclock"),
                                         w(3, "Beta", ""), w(4, "", "orphan"),
                                         w(5, "panel", "Dock", false)};
    const QList<WindowMenuEntry> few = windowsMenuEntries(windows, false, 2);
    ASSERT_EQ(few.size(), 2);
    EXPECT_EQ(few[0].title, QStringLiteral("XClock - xclock"));
    EXPECT_TRUE(few[0].checked);
    EXPECT_EQ(few[1].title, QStringLiteral("xterm - shell"));
    EXPECT_FALSE(few[1].checked);

    const QList<WindowMenuEntry> all = windowsMenuEntries(windows, true, 0);
    QStringList titles;
    for (const WindowMenuEntry& e : all)
        titles << e.title;
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Beta - no title"), QStringLiteral("panel - Dock"),
                           QStringLiteral("XClock - xclock"), QStringLiteral("xterm - shell")}));
}

TEST(MouseBoxSelection, RubberBandInEitherDirectionThenFrozenClicks) {
    MouseBoxSelection forward(QSizeF(1280, 720));
    QList<QRectF> selected;
    forward.didSelectRect = [&](const QRectF& r) { selected.append(r); };
    forward.mousePress({100, 100});
    forward.mouseMove({300, 250});
    EXPECT_EQ(forward.selection(), QRectF(100, 100, 200, 150));
    forward.mouseRelease({500, 400});
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0], QRectF(100, 100, 400, 300));

    MouseBoxSelection backward(QSizeF(1280, 720));
    backward.mousePress({500, 400});
    backward.mouseRelease({100, 100});
    EXPECT_EQ(backward.selection(), forward.selection());

    // A click inside or outside a finished selection changes nothing.
    forward.mousePress({250, 250});
    forward.mouseRelease({900, 600});
    forward.mousePress({900, 600});
    forward.mouseMove({1000, 700});
    forward.mouseRelease({1000, 700});
    EXPECT_EQ(forward.selection(), QRectF(100, 100, 400, 300));
    EXPECT_EQ(selected.size(), 1);
}

TEST(MouseBoxSelection, HandlesByPlaceMinimumAndClamping) {
    MouseBoxSelection box(QSizeF(1280, 720));
    box.mousePress({100, 100});
    box.mouseRelease({500, 400});
    struct HitCase {
        QPointF point;
        int handle;
    };
    const HitCase hits[] = {{{100, 100}, 1}, {{300, 92}, 2},  {{508, 100}, 3}, {{505, 250}, 4},
                            {{500, 400}, 5}, {{300, 409}, 6}, {{91, 409}, 7},  {{95, 250}, 8},
                            {{300, 250}, 9}, {{700, 250}, 0}, {{300, 90}, 0}};
    for (const HitCase& h : hits)
        EXPECT_EQ(box.handleAt(h.point), h.handle) << h.point.x() << "," << h.point.y();
    EXPECT_EQ(MouseBoxSelection::cursorForHandle(2), MouseBoxSelection::Cursor::ResizeUpDown);
    EXPECT_EQ(MouseBoxSelection::cursorForHandle(5), MouseBoxSelection::Cursor::ResizeLeftRight);
    EXPECT_EQ(MouseBoxSelection::cursorForHandle(9), MouseBoxSelection::Cursor::OpenHand);
    EXPECT_EQ(MouseBoxSelection::cursorForHandle(12), MouseBoxSelection::Cursor::Arrow);

    // Under a point of movement is not a drag.
    box.mousePress({500, 400});
    box.mouseMove({500.5, 400.5});
    EXPECT_FALSE(box.hasDragged());
    // The bottom-right corner towards the top-left stops at 100 × 100.
    box.mouseMove({0, 0});
    EXPECT_TRUE(box.hasDragged());
    EXPECT_EQ(box.selection(), QRectF(100, 100, 100, 100));
    box.mouseRelease({0, 0});
    // The left edge beyond the screen stays at 0; the width shrinks by what was cut off.
    box.mousePress({100, 150});
    box.mouseMove({-300, 150});
    EXPECT_EQ(box.selection(), QRectF(0, 100, 200, 100));
    box.mouseRelease({-300, 150});

    // Frozen: no handles, no outline, only the dimming around the area.
    box.setResizingEnabled(false);
    EXPECT_EQ(box.handleAt({0, 100}), 0);
    const MouseBoxSelection::PaintPlan frozen = box.paintPlan();
    EXPECT_FALSE(frozen.outline);
    EXPECT_TRUE(frozen.handles.isEmpty());
    EXPECT_EQ(frozen.dimmed.size(), 3); // nothing left of an area at x = 0
    box.setResizingEnabled(true);
    const MouseBoxSelection::PaintPlan editable = box.paintPlan();
    EXPECT_TRUE(editable.dashed);
    ASSERT_EQ(editable.handles.size(), 8);
    EXPECT_EQ(editable.handles[0], QRectF(0, 94, 6, 12)); // clipped at the screen's edge
    MouseBoxSelection empty(QSizeF(10, 10));
    EXPECT_EQ(empty.paintPlan().dimmed, QList<QRectF>{QRectF(0, 0, 10, 10)});
}
