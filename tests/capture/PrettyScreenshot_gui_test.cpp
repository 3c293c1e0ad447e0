// Framed screenshots: canvas size and placement, the four backgrounds, the shadow, the background
// picture's size rules and downsampling to a canvas.
#include "ProcessRun.h"
#include "TestEnvironment.h"
#include "capture/PrettyScreenshot.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QImage solid(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

PrettySettings settings(qint64 background, qint64 shadow = 0) {
    PrettySettings s;
    s.padding = 125;
    s.radius = 8;
    s.shadow = shadow;
    s.background = background;
    return s;
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

} // namespace

TEST(PrettyScreenshot, TheImageSitsPaddedOnACanvasOfItsSizePlusTwicePadding) {
    const QImage framed =
        pretty::prettifyImage(solid(400, 300, Qt::red), false, true, {}, settings(3));
    ASSERT_EQ(framed.size(), QSize(650, 550));
    // 125 from the left and the bottom (and, symmetric, the others); corners are rounded.
    EXPECT_EQ(at(framed, 125 + 200, 550 - 126), QColor(Qt::red));
    EXPECT_EQ(at(framed, 124, 275), QColor(Qt::gray));
    EXPECT_EQ(at(framed, 126, 275), QColor(Qt::red));
    EXPECT_EQ(at(framed, 325, 550 - 124), QColor(Qt::gray));
    EXPECT_EQ(at(framed, 125, 125), QColor(Qt::gray)); // the rounded corner shows the background
    // An odd padding difference lands on the left and bottom edges by truncation.
    const QImage odd =
        pretty::prettifyImage(solid(401, 301, Qt::red), false, true, {}, settings(3));
    EXPECT_EQ(odd.size(), QSize(651, 551));
    // A high-density image counts in points.
    QImage dense = solid(800, 600, Qt::red);
    dense.setDevicePixelRatio(2);
    EXPECT_EQ(pretty::prettifyImage(dense, false, true, {}, settings(3)).size(), QSize(650, 550));
}

TEST(PrettyScreenshot, BackgroundsByKind) {
    const QString missing = home() + QStringLiteral("/no-such-background.png");
    const QString custom = home() + QStringLiteral("/custom.png");
    ASSERT_TRUE(solid(50, 50, Qt::blue).save(custom));
    struct Case {
        qint64 kind;
        QString path;
        QString color;
        QColor corner; // invalid: a gradient colour, opaque
    };
    for (const Case& c : {
             Case{3, {}, {}, QColor(Qt::gray)},
             Case{3, {}, QStringLiteral("00FF00"), QColor(Qt::green)},
             Case{3, {}, QStringLiteral("#00FF00"), QColor(Qt::black)}, // parses as 0
             Case{2, missing, {}, QColor(0, 0, 0, 0)}, Case{2, {}, {}, QColor(0, 0, 0, 0)},
             Case{2, custom, {}, QColor(Qt::blue)}, Case{1, missing, {}, QColor(0, 0, 0, 0)},
             Case{1, custom, {}, QColor(Qt::blue)}, Case{0, {}, {}, QColor()},
             Case{7, {}, {}, QColor()}, // any other kind is a gradient
         }) {
        SCOPED_TRACE(
            QStringLiteral("kind %1 %2 %3").arg(c.kind).arg(c.path, c.color).toStdString());
        PrettySettings s = settings(c.kind);
        s.customPath = c.path;
        s.colorText = c.color;
        pretty::Environment environment;
        environment.wallpaperPath = [&c] { return c.path; };
        const QImage framed =
            pretty::prettifyImage(solid(100, 80, Qt::red), true, true, {}, s, environment);
        const QColor corner = at(framed, 2, framed.height() - 3);
        if (!c.corner.isValid()) {
            EXPECT_EQ(corner.alpha(), 255);
            EXPECT_NE(corner, QColor(Qt::red));
            continue;
        }
        // The JPEG pass of a background picture moves its colours a little.
        EXPECT_NEAR(corner.red(), c.corner.red(), 3);
        EXPECT_NEAR(corner.green(), c.corner.green(), 3);
        EXPECT_NEAR(corner.blue(), c.corner.blue(), 3);
        EXPECT_EQ(corner.alpha(), c.corner.alpha());
    }
}

TEST(PrettyScreenshot, GradientsAreSixtyFiveDistinctPicturesAndTheFixedOneIs25) {
    QSet<QRgb> corners;
    for (int n = pretty::firstGradient; n < pretty::firstGradient + pretty::gradientCount; ++n) {
        const QImage picture = pretty::gradientPicture(n, QSize(64, 48));
        ASSERT_FALSE(picture.isNull()) << n;
        corners.insert(picture.pixel(0, 0) ^ picture.pixel(63, 47));
    }
    EXPECT_GT(corners.size(), 55);
    EXPECT_TRUE(pretty::gradientPicture(9, QSize(10, 10)).isNull());
    EXPECT_TRUE(pretty::gradientPicture(75, QSize(10, 10)).isNull());

    PrettySettings s = settings(0);
    pretty::Environment environment;
    environment.randomGradient = [] { return 40; };
    const QImage fixed = pretty::prettifyImage(solid(20, 20, Qt::red), false, true, {}, s);
    const QImage drawn =
        pretty::prettifyImage(solid(20, 20, Qt::red), false, false, {}, s, environment);
    EXPECT_EQ(fixed.pixel(0, 0), pretty::gradientPicture(25, fixed.size()).pixel(0, 0));
    EXPECT_EQ(drawn.pixel(0, 0), pretty::gradientPicture(50, drawn.size()).pixel(0, 0));
}

TEST(PrettyScreenshot, TheShadowFallsRightAndDownOnlyWithTheFlagAndARadius) {
    const auto below = [](bool flag, qint64 blur) {
        const QImage framed =
            pretty::prettifyImage(solid(100, 100, Qt::white), flag, true, {}, settings(3, blur));
        // Just below the image's bottom edge, and just left of its left edge.
        return std::pair{framed.pixelColor(175, 225 + 2), framed.pixelColor(123, 175)};
    };
    const auto [underWith, leftWith] = below(true, 8);
    EXPECT_LT(underWith.value(), QColor(Qt::gray).value() - 20);
    EXPECT_LT(underWith.value(), leftWith.value()); // offset one right, two down
    for (const auto& [flag, blur] : {std::pair{false, qint64(8)}, std::pair{true, qint64(0)}}) {
        const auto [under, left] = below(flag, blur);
        EXPECT_EQ(under, QColor(Qt::gray));
        EXPECT_EQ(left, QColor(Qt::gray));
    }
}

TEST(PrettyScreenshot, ShadowBlurKeepsItsMassAndSpreads) {
    const QImage shadow = pretty::shadowOf(solid(20, 20, Qt::white), 8, QColor(0, 0, 0, 153));
    EXPECT_EQ(shadow.offset(), QPoint(-12, -12));
    EXPECT_EQ(shadow.size(), QSize(44, 44));
    double mass = 0;
    for (int y = 0; y < shadow.height(); ++y)
        for (int x = 0; x < shadow.width(); ++x)
            mass += qAlpha(shadow.pixel(x, y));
    EXPECT_NEAR(mass, 20 * 20 * 153, 20 * 20 * 153 * 0.03);
    EXPECT_GT(qAlpha(shadow.pixel(8, 22)), 0); // spread beyond the square
    EXPECT_LE(qAlpha(shadow.pixel(22, 22)), 153);
}

TEST(PrettyScreenshot, BackgroundPictureSizeRules) {
    struct Case {
        QSize source;
        QSize target;
        QSizeF drawn; // in the target, from its bottom-left corner
    };
    for (const Case& c : {
             Case{{400, 400}, {1000, 500}, {1000, 1000}}, // wide target, small source
             Case{{2000, 400}, {1000, 500}, {2500, 500}}, // wide source too low: fills the height
             Case{{2000, 2000}, {1000, 500}, {1000, 1000}},
             Case{{400, 200}, {300, 600}, {1200, 600}}, // tall target: by the height
         }) {
        QImage source(c.source, QImage::Format_ARGB32);
        source.fill(Qt::white);
        // A dark top half of the source shows where the picture's top landed.
        for (int y = 0; y < c.source.height() / 2; ++y)
            for (int x = 0; x < c.source.width(); ++x)
                source.setPixel(x, y, qRgb(0, 0, 0));
        const QImage target = pretty::resizeImage(source, c.target, false);
        ASSERT_EQ(target.size(), c.target);
        const int bottomY = c.target.height() - 2;
        EXPECT_GT(target.pixelColor(1, bottomY).value(), 200);
        // The source's midline sits drawn.height / 2 above the bottom.
        const int midline = int(c.target.height() - c.drawn.height() / 2);
        if (midline - 4 >= 0) {
            EXPECT_LT(target.pixelColor(1, midline - 4).value(), 60);
            EXPECT_GT(target.pixelColor(1, midline + 4).value(), 200);
        } else {
            EXPECT_GT(target.pixelColor(1, 1).value(), 200); // top half cut off
        }
        // A drawn width short of the target leaves the rest empty (black after JPEG).
        if (c.drawn.width() < c.target.width()) {
            EXPECT_LT(target.pixelColor(c.target.width() - 2, bottomY).value(), 20);
        }
    }
}

TEST(PrettyScreenshot, ACanvasSizeDownsamplesAtTheScreenScaleAndNeverEnlarges) {
    EXPECT_EQ(pretty::downsampleWithImage(solid(1600, 1200, Qt::red), {400, 300}, 2).size(),
              QSize(800, 600));
    EXPECT_EQ(pretty::downsampleWithImage(solid(100, 50, Qt::red), {400, 300}, 2).size(),
              QSize(100, 50));
    pretty::Environment environment;
    environment.screenScale = 1;
    const QImage framed = pretty::prettifyImage(solid(1600, 1200, Qt::red), false, true, {400, 300},
                                                settings(3), environment);
    EXPECT_EQ(framed.size(), QSize(650, 550));
}

TEST(PrettyScreenshot, DesktopSettingValuesGivePaths) {
    EXPECT_EQ(pretty::pathFromDesktopSetting(QStringLiteral("'file:///usr/share/a%20b.png'")),
              QStringLiteral("/usr/share/a b.png"));
    EXPECT_EQ(pretty::pathFromDesktopSetting(QStringLiteral("/plain/path.jpg")),
              QStringLiteral("/plain/path.jpg"));
    EXPECT_EQ(pretty::pathFromDesktopSetting(QStringLiteral("''")), QString());
}

TEST(PrettyScreenshot, TheWallpaperComesFromGnomeThenKde) {
    // A gsettings stand-in first on PATH answers as GNOME would.
    const QString bin = makeFolder(QStringLiteral("gsettings-bin"));
    const QString light = writeFile(QStringLiteral("light.png"), "x");
    const QString dark = writeFile(QStringLiteral("dark.png"), "x");
    const QString script = QStringLiteral("#!/bin/sh\ncase \"$3\" in\n"
                                          "  color-scheme) echo \"'$SCHEME'\";;\n"
                                          "  picture-uri) echo \"'file://%1'\";;\n"
                                          "  picture-uri-dark) echo \"'file://%2'\";;\nesac\n")
                               .arg(light, dark);
    const QString gsettings = writeFile(QStringLiteral("gsettings-bin/gsettings"), script.toUtf8());
    QFile::setPermissions(gsettings, QFile::permissions(gsettings) | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + oldPath);
    qputenv("SCHEME", "default");
    EXPECT_EQ(pretty::desktopWallpaperPath(), light);
    qputenv("SCHEME", "prefer-dark");
    EXPECT_EQ(pretty::desktopWallpaperPath(), dark);
    // Without GNOME, KDE's desktop picture.
    qputenv("PATH", "/nonexistent");
    const QString kde = writeFile(QStringLiteral("kde.jpg"), "x");
    writeFile(
        QStringLiteral(".config/plasma-org.kde.plasma.desktop-appletsrc"),
        QStringLiteral("[Containments][1][General]\nImage=file:///wrong\n"
                       "[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://%1\n")
            .arg(kde)
            .toUtf8());
    EXPECT_EQ(pretty::desktopWallpaperPath(), kde);
    qputenv("PATH", oldPath);
    qunsetenv("SCHEME");
}

TEST(PrettyScreenshot, SvtoolFramesAFileAndReadsHexColours) {
    const QString in = home() + QStringLiteral("/in.png");
    const QString out = home() + QStringLiteral("/out.png");
    ASSERT_TRUE(solid(400, 300, Qt::red).save(in));
    const QString svtool = programPath(QStringLiteral("svtool"));
    ASSERT_EQ(runProcess(svtool, {"prettify", "--padding", "125", "--background", "2", "--custom",
                                  home() + "/missing.png", in, out})
                  .exitCode,
              0);
    const QImage framed(out);
    EXPECT_EQ(framed.size(), QSize(650, 550));
    EXPECT_EQ(framed.pixelColor(0, 549).alpha(), 0);
    EXPECT_EQ(framed.pixelColor(125, 549 - 125 - 10), QColor(Qt::red));
    EXPECT_EQ(framed.pixelColor(100, 549 - 125 - 10).alpha(), 0); // beyond the shadow
    EXPECT_EQ(runProcess(svtool, {"hexcolor", "parse", "#FF0000"}).text(),
              QStringLiteral("000000"));
    EXPECT_EQ(runProcess(svtool, {"hexcolor", "parse", "FF0000"}).text(), QStringLiteral("FF0000"));
    EXPECT_EQ(runProcess(svtool, {"hexcolor", "format", "255,127,0"}).text(),
              QStringLiteral("FF7F00"));
    EXPECT_NE(runProcess(svtool, {"prettify", "--padding", "x", in, out}).exitCode, 0);
    EXPECT_NE(runProcess(svtool, {"prettify", home() + "/nothing.png", out}).exitCode, 0);
}

TEST(PrettyScreenshot, TheSettingsPreviewFramesTheSampleOffTheMainThread) {
    QImage preview;
    pretty::renderSettingsPreview(QSizeF(320, 200), 1,
                                  [&preview](const QImage& image) { preview = image; });
    EXPECT_TRUE(preview.isNull()); // not yet: it is drawn on a worker
    ASSERT_TRUE(waitUntil([&] { return !preview.isNull(); }));
    // The sample brought down to the preview's size, then padded by the registered 125.
    EXPECT_EQ(preview.size(), QSize(320 + 250, 200 + 250));
}
