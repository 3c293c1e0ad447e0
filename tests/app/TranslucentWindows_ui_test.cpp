// The see-through windows of the running application as the X server shows them, on a display
// with openbox and an xlogo window, without a compositor and with one (xcompmgr), at 1x and 2x:
// large type, the keystroke overlay, the recording's area selection and a pixelation window.
// Each is pictured with ImageMagick's `import` of the root window (the server's pixels, not a Qt
// grab) and must show its text (enough light pixels where the text is), no black where the
// desktop belongs (a rounded window's corners, a pixelation window's tint) and, for the area
// selection, the screen itself dimmed. A compositor that starts or stops while large type, the
// connection chooser or the drop zone is up changes its look (and large type keeps its text).
#include "CompositorDesktop.h"

#include <gtest/gtest.h>

using namespace sv::test;

namespace {

const QString kLink = QStringLiteral("https://files.example/a-link-in-large-type");

class TranslucentWindows : public CompositorDesktop, public ::testing::WithParamInterface<bool> {
protected:
    bool compositorFirst() const override { return GetParam(); }
    bool compositor() const { return GetParam(); }
};

// Large type: its link in light type on the panel, the desktop at its corners.
void expectLargeType(const QImage& picture, const QImage& before, const Shown& shown, int scale) {
    const QRect text = shown.frame.adjusted(30 * scale, 15 * scale, -30 * scale, -15 * scale);
    EXPECT_GT(lightPixels(picture, text), 1500 * scale * scale) << "the link is not drawn";
    for (const QPoint corner :
         {shown.frame.topLeft() + QPoint(1, 1), shown.frame.topRight() + QPoint(-1, 1),
          shown.frame.bottomLeft() + QPoint(1, -1)})
        EXPECT_TRUE(near(picture.pixel(corner), before.pixel(corner), 12))
            << "a corner shows " << std::hex << picture.pixel(corner) << " over "
            << before.pixel(corner);
}

TEST_P(TranslucentWindows, LargeTypeTheKeystrokeOverlayAndTheOverlaysShowTheirContent) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        startApp(scale);
        const QImage before = settledScreen();

        // Large type, closed by a click.
        show({"large-type", kLink});
        const Shown type = painted(QStringLiteral("large-type"));
        ASSERT_NE(type.id, 0u);
        const QRect text = type.frame.adjusted(30 * scale, 15 * scale, -30 * scale, -15 * scale);
        QImage picture = screenWhere([&](const QImage& p) { return lightPixels(p, text) > 0; });
        saveForTheLog(picture, QStringLiteral("large-type-%1x-%2").arg(scale).arg(compositor()));
        expectLargeType(picture, before, type, scale);
        const QPoint middle = type.frame.center();
        x("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y()),
                      "click", "1", "mousemove", "1279", "799"});
        ASSERT_TRUE(waitUntil(
            [&] {
                return shareBlended(before, screen(), type.frame, QRect(), Qt::black, 0) > 0.95;
            },
            20000))
            << "large type stayed";

        // The keystroke overlay's two bezels, their key glyphs drawn and their corners see-through.
        show({"keystroke-overlay"});
        const Shown keys = painted(QStringLiteral("keystroke-overlay"));
        ASSERT_NE(keys.id, 0u);
        picture = screenWhere(
            [&](const QImage& p) { return lightPixels(p, keys.frame) > 80 * scale * scale; });
        saveForTheLog(picture,
                      QStringLiteral("keystroke-overlay-%1x-%2").arg(scale).arg(compositor()));
        EXPECT_GT(lightPixels(picture, keys.frame), 80 * scale * scale)
            << "the key glyphs are not drawn";
        const QPoint corner = keys.frame.topLeft() + QPoint(1, 1);
        EXPECT_TRUE(near(picture.pixel(corner), before.pixel(corner), 12))
            << "the bezel's corner shows " << std::hex << picture.pixel(corner);

        // The area selection: the screen dimmed by half, its help text in light type.
        show({"screen-recording"});
        const Shown selection = painted(QStringLiteral("recordingSelectionOverlay"));
        ASSERT_NE(selection.id, 0u);
        const QRect help(QPoint(), QSize(800, 150) * scale);
        const QRect helpArea = help.translated(selection.frame.center() - help.center());
        const QRect keysArea = keys.frame.adjusted(-4, -4, 4, 4);
        picture = screenWhere([&](const QImage& p) {
            return shareBlended(before, p, selection.frame, helpArea | keysArea, Qt::black,
                                128 / 255.0) > 0.9;
        });
        saveForTheLog(picture, QStringLiteral("selection-%1x-%2").arg(scale).arg(compositor()));
        EXPECT_GT(shareBlended(before, picture, selection.frame, helpArea | keysArea, Qt::black,
                               128 / 255.0),
                  0.9)
            << "the selection overlay does not show the screen dimmed";
        EXPECT_GT(lightPixels(picture, helpArea), 1000 * scale * scale)
            << "the help text is not drawn";
        x("xdotool", {"key", "Escape"});
        ASSERT_TRUE(waitUntil(
            [&] {
                return shareBlended(before, screen(), selection.frame, helpArea | keysArea,
                                    Qt::black, 0) > 0.9;
            },
            20000))
            << "the selection overlay stayed";

        // The keystroke overlay's bezels fade on their own; gone before the pixelation window
        // opens, whose band would otherwise lie over their wider 2x text.
        ASSERT_TRUE(waitUntil(
            [&] { return shareBlended(before, screen(), keys.frame, QRect(), Qt::black, 0) > 0.95; },
            20000))
            << "the keystroke overlay stayed";

        // A pixelation window: its inside is the live screen, its tint band over the screen.
        show({"pixelation"});
        const Shown pixelation = painted(QStringLiteral("pixelation"));
        ASSERT_NE(pixelation.id, 0u);
        const QRect inside =
            pixelation.frame.adjusted(16 * scale, 16 * scale, -16 * scale, -16 * scale);
        const QRect band = pixelation.frame.adjusted(3 * scale, 3 * scale, -3 * scale, -3 * scale);
        const auto tinted = [&](const QImage& p) {
            int matching = 0, all = 0;
            for (int y = band.top() + 2; y < band.bottom(); y += 17)
                for (const int x : {band.left() + 4, band.right() - 4}) {
                    ++all;
                    matching +=
                        near(p.pixel(x, y),
                             blended(before.pixel(x, y), QColor(128, 128, 128), 90 / 255.0), 14);
                }
            return all && matching >= all * 9 / 10;
        };
        picture = screenWhere(tinted);
        saveForTheLog(picture, QStringLiteral("pixelation-%1x-%2").arg(scale).arg(compositor()));
        EXPECT_TRUE(tinted(picture)) << "the pixelation window's tint does not lie over the screen";
        EXPECT_GT(shareBlended(before, picture, inside, QRect(), Qt::black, 0), 0.9)
            << "the pixelation window hides the screen inside it";
    }
}

// Large type while a compositor comes and goes: see-through glass with it, a solid panel without,
// its text drawn throughout.
TEST_F(CompositorDesktop, LargeTypeFollowsACompositorThatStartsAndStops) {
    startApp(1);
    const QImage before = settledScreen();
    show({"large-type", kLink});
    const Shown type = painted(QStringLiteral("large-type"));
    ASSERT_NE(type.id, 0u);
    const QRect glass = type.frame.adjusted(30, 2, -30, -90);
    // The panel's top strip: one colour where it is solid, the desktop's pattern shows through
    // glass.
    const auto solid = [&](const QImage& p) {
        for (int y = glass.top(); y <= glass.bottom(); ++y)
            for (int x = glass.left(); x <= glass.right(); ++x)
                if (!near(p.pixel(x, y), qRgb(24, 24, 24), 3))
                    return false;
        return true;
    };
    QImage picture = screenWhere(solid);
    EXPECT_TRUE(solid(picture)) << "without a compositor the panel is not solid";
    expectLargeType(picture, before, type, 1);

    startCompositor();
    picture = screenWhere(
        [&](const QImage& p) { return !solid(p) && lightPixels(p, type.frame) > 1500; });
    saveForTheLog(picture, QStringLiteral("large-type-compositor-started"));
    EXPECT_FALSE(solid(picture)) << "with a compositor started the panel stays solid";
    expectLargeType(picture, before, type, 1);

    stopCompositor();
    picture = screenWhere(solid);
    saveForTheLog(picture, QStringLiteral("large-type-compositor-stopped"));
    EXPECT_TRUE(solid(picture)) << "with the compositor gone the panel is not solid";
    expectLargeType(picture, before, type, 1);
}

// A strip of `frame` that holds nothing but the window's backdrop, and the corner outside its
// rounding.
struct Backdrop {
    QString name;
    QStringList arguments;
    QRect (*strip)(const QRect& frame);
};

// All of the strip one colour: a solid backdrop (glass shows the xlogo's pattern through it).
bool uniform(const QImage& picture, const QRect& strip) {
    const QRgb first = picture.pixel(strip.topLeft());
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x)
            if (!near(picture.pixel(x, y), first, 3))
                return false;
    return true;
}

// The connection chooser and the drop zone while a compositor comes and goes: their backdrops
// turn to glass with it and back to a solid panel without, the desktop at their corners
// throughout.
TEST_F(CompositorDesktop, TheChooserAndTheDropZoneFollowACompositorThatStartsAndStops) {
    const QList<Backdrop> windows{
        // Above the header, left of the close button.
        {QStringLiteral("connection-chooser"),
         {},
         [](const QRect& f) { return QRect(f.left() + 20, f.top() + 3, f.width() - 80, 6); }},
        // Above the icon, inside the rounding.
        {QStringLiteral("drop-zone"),
         {},
         [](const QRect& f) { return QRect(f.left() + 30, f.top() + 4, f.width() - 60, 20); }},
    };
    startApp(1);
    const QImage before = settledScreen();
    for (const Backdrop& window : windows) {
        SCOPED_TRACE(window.name.toStdString());
        show(QStringList{window.name} + window.arguments);
        const Shown shown = painted(window.name);
        ASSERT_NE(shown.id, 0u);
        const QRect strip = window.strip(shown.frame);
        ASSERT_FALSE(uniform(before, strip)) << "the desktop under the strip has one colour";
        const QPoint corner = shown.frame.topLeft() + QPoint(1, 1);
        const auto cornerShowsDesktop = [&](const QImage& p) {
            return near(p.pixel(corner), before.pixel(corner), 12);
        };
        const auto solid = [&](const QImage& p) {
            return uniform(p, strip) && cornerShowsDesktop(p);
        };
        const auto glass = [&](const QImage& p) {
            return !uniform(p, strip) && cornerShowsDesktop(p);
        };

        QImage picture = screenWhere(solid);
        EXPECT_TRUE(solid(picture)) << "without a compositor the backdrop is not a solid panel";
        startCompositor();
        picture = screenWhere(glass);
        saveForTheLog(picture, window.name + QStringLiteral("-compositor-started"));
        EXPECT_TRUE(glass(picture)) << "with a compositor started the backdrop stays solid";
        stopCompositor();
        picture = screenWhere(solid);
        saveForTheLog(picture, window.name + QStringLiteral("-compositor-stopped"));
        EXPECT_TRUE(solid(picture)) << "with the compositor gone the backdrop is not solid";
        // The chooser goes on Escape; the drop zone, shown last, stays.
        x("xdotool", {"key", "Escape"});
        if (window.name == QLatin1String("connection-chooser")) {
            ASSERT_TRUE(waitUntil(
                [&] {
                    return shareBlended(before, screen(), shown.frame, QRect(), Qt::black, 0) >
                           0.95;
                },
                20000))
                << "the chooser stayed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, TranslucentWindows, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithCompositor" : "WithoutCompositor";
                         });

} // namespace
