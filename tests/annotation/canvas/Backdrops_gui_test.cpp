// The backdrop presets (palettes, mesh colours, solids, swatch lists) and their painting: the
// mesh, the fallback gradients, the user's colour and pictures, and the bounded picture loader.
#include "HugePng.h"
#include "TestEnvironment.h"
#include "annotation/canvas/Backdrops.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QImage paint(GradientType type, QSize size, const BackdropEnvironment& env = {}) {
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    paintBackdrop(p, QRectF(QPointF(0, 0), QSizeF(size)), type, env);
    return out;
}

bool within(QRgb c, int r, int g, int b, int tolerance) {
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
           std::abs(qBlue(c) - b) <= tolerance;
}

QString picture(const QString& name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = test::home() + u'/' + name;
    image.save(path);
    return path;
}

} // namespace

TEST(BackdropPresets, PalettesForExactlyTheGradientPresets) {
    int withPalette = 0;
    for (int i = 0; i < 68; ++i) {
        const auto type = static_cast<GradientType>(i);
        EXPECT_EQ(auroraPalette(type).has_value(), i < 36) << rawValue(type).toStdString();
        EXPECT_EQ(classicGradientRecipe(type).has_value(), i < 36);
        withPalette += auroraPalette(type).has_value();
    }
    EXPECT_EQ(withPalette, 36);
    EXPECT_EQ(auroraPalette(GradientType::roseGold)->center, (AuroraRGB{0.93, 0.72, 0.66}));
}

TEST(BackdropPresets, TheMeshOfLinearSunrise) {
    const std::array<Rgba, 9> c = meshColors(*auroraPalette(GradientType::linearSunrise));
    const double expected[9][3] = {{1, 0.76, 0.42},  {1, 0.66, 0.53},       {1, 0.56, 0.64},
                                   {1, 0.705, 0.42}, {1, 0.61, 0.48},       {0.975, 0.48, 0.595},
                                   {1, 0.65, 0.42},  {0.975, 0.525, 0.485}, {0.95, 0.4, 0.55}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(c[i].red, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(c[i].green, expected[i][1], 1e-9) << i;
        EXPECT_NEAR(c[i].blue, expected[i][2], 1e-9) << i;
        EXPECT_EQ(c[i].alpha, 1);
    }
    EXPECT_EQ(meshPoints()[4], std::make_pair(0.5f, 0.5f));
    EXPECT_EQ(meshPoints()[7], std::make_pair(0.5f, 1.f));
}

TEST(BackdropPresets, TheSwatchListsAndSpecialCasesCoverEveryCaseOnce) {
    QList<GradientType> all;
    for (GradientType t : gradientTypePresetList())
        all << t;
    EXPECT_EQ(all.size(), 36);
    EXPECT_EQ(all.first(), GradientType::linearSunrise);
    EXPECT_EQ(all.last(), GradientType::radialAurora);
    for (GradientType t : gradientTypeSolidList()) {
        all << t;
        EXPECT_TRUE(solidColor(t)) << rawValue(t).toStdString();
    }
    EXPECT_EQ(gradientTypeSolidList().size(), 29u);
    all << GradientType::wallpaper << GradientType::customWallpaper << GradientType::customColor;
    EXPECT_EQ(QSet<GradientType>(all.begin(), all.end()).size(), 68);
    EXPECT_EQ(all.size(), 68);
    EXPECT_EQ(*solidColor(GradientType::colorNavy), (Rgba{0.1, 0.16, 0.36, 1}));
    EXPECT_EQ(*solidColor(GradientType::colorPlum), (Rgba{0.45, 0.2, 0.45, 1}));
    EXPECT_EQ(*solidColor(GradientType::colorMint), colors::mint);
}

TEST(BackdropViews, TheMeshCentreIsThePalettesCentreAndItsCornersItsCorners) {
    const QImage out = paint(GradientType::linearSunrise, {400, 300});
    EXPECT_TRUE(within(out.pixel(200, 150), 255, 156, 122, 5));
    // Top-left: (1, 0.76, 0.42) under white at 0.1.
    EXPECT_TRUE(within(out.pixel(0, 0), 255, 200, 122, 6));
    // Bottom-right: (0.95, 0.4, 0.55) under black at 0.08.
    EXPECT_TRUE(within(out.pixel(399, 299), 223, 94, 129, 6));
}

TEST(BackdropViews, TheFallbackGradientsFollowTheirRecipes) {
    QImage out(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    classicGradientBackdrop(p, QRectF(0, 0, 100, 100), GradientType::linearOcean);
    p.end();
    EXPECT_TRUE(within(out.pixel(50, 0), 0, 0, 255, 8)) << "blue at the top";
    EXPECT_TRUE(within(out.pixel(50, 99), 0, 255, 0, 8)) << "green at the bottom";
    p.begin(&out);
    classicGradientBackdrop(p, QRectF(0, 0, 100, 100), GradientType::neon);
    p.end();
    EXPECT_TRUE(within(out.pixel(50, 50), 115, 89, 242, 8)) << "the palette's centre midway";
}

TEST(BackdropViews, UserColourAndPictures) {
    BackdropEnvironment env;
    const auto centre = [&](GradientType t) { return paint(t, {40, 30}, env).pixel(20, 15); };
    EXPECT_EQ(centre(GradientType::customColor), qRgb(255, 255, 255)) << "none stored";
    env.customColorHex = QStringLiteral("#123456FF");
    EXPECT_EQ(centre(GradientType::customColor), qRgb(0x12, 0x34, 0x56));
    env.customColorHex = QStringLiteral("bogus");
    EXPECT_EQ(centre(GradientType::customColor), qRgb(255, 255, 255));

    const QRgb grey = colors::gray.toQColor().rgb();
    EXPECT_EQ(centre(GradientType::customWallpaper), grey) << "no stored path";
    env.customWallpaperPath = test::home() + QStringLiteral("/missing.png");
    EXPECT_EQ(centre(GradientType::customWallpaper), grey);
    env.customWallpaperPath = picture(QStringLiteral("mine.png"), {20, 10}, QColor(1, 200, 3));
    EXPECT_EQ(centre(GradientType::customWallpaper), qRgb(1, 200, 3));
    EXPECT_EQ(centre(GradientType::wallpaper), grey) << "no desktop picture";
    env.desktopPicturePath = [] { return QString(); };
    EXPECT_EQ(centre(GradientType::wallpaper), grey);
}

TEST(BackdropLoader, SizesAndRefusals) {
    const QString big = picture(QStringLiteral("big.png"), {4000, 3000}, Qt::blue);
    const std::optional<QImage> thumb = downsampledImageAtURL(big, 40, 30, 2);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), QSize(80, 60));
    EXPECT_EQ(thumb->deviceIndependentSize(), QSizeF(40, 30));

    const QString small = picture(QStringLiteral("small.png"), {100, 50}, Qt::red);
    const std::optional<QImage> up = downsampledImageAtURL(small, 400, 300, 2);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->size(), QSize(800, 400));
    EXPECT_EQ(up->deviceIndependentSize(), QSizeF(400, 200));

    EXPECT_FALSE(downsampledImageAtURL(small, 0, 300, 2)) << "a target of width 0";
    EXPECT_FALSE(downsampledImageAtURL(small, 400, 300, 0)) << "scale 0";
    EXPECT_FALSE(downsampledImageAtURL(small, qInf(), qInf(), 1));
    EXPECT_FALSE(downsampledImageAtURL(QString(), 40, 30, 1));
    const QString huge =
        test::writeFile(QStringLiteral("huge.png"), test::hugePngHeader(40000, 40000));
    EXPECT_FALSE(downsampledImageAtURL(huge, 400, 300, 1)) << "a side above 16384";
    const QString wide =
        test::writeFile(QStringLiteral("wide.png"), test::hugePngHeader(16385, 10));
    EXPECT_FALSE(downsampledImageAtURL(wide, 400, 300, 1));
}

TEST(BackdropLoader, TheStoredOrientationIsApplied) {
    // A JPEG stored 40 × 20 with the Exif orientation "rotate 90° clockwise" shows 20 × 40.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
    }
    // APP1 Exif with one IFD0 entry: Orientation (0x0112) SHORT 1 = 6.
    const QByteArray tiff =
        QByteArray("MM\x00\x2a\x00\x00\x00\x08", 8) + QByteArray("\x00\x01", 2) +
        QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00", 12) + QByteArray(4, '\0');
    const QByteArray exif = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    app1.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xff)).append(exif);
    jpeg.insert(2, app1);
    const QString path = test::writeFile(QStringLiteral("turned.jpg"), jpeg);
    const std::optional<QImage> shown = downsampledImageAtURL(path, 10, 20, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), QSize(10, 20));
    const std::optional<QImage> full = downsampledImageAtURL(path, 100, 200, 1);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), QSize(100, 200));
}

TEST(BackdropDesktop, GnomesPictureUriFileUrisOnly) {
    // A fake gsettings first on PATH answers with the value in $FAKE_GSETTINGS_VALUE and records
    // its arguments.
    const QString bin = test::makeFolder(QStringLiteral("fake-gsettings-bin"));
    const QString record = test::home() + QStringLiteral("/gsettings-args");
    const QString script =
        test::writeFile(QStringLiteral("fake-gsettings-bin/gsettings"),
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() +
                            "'\nprintf '%s\\n' \"$FAKE_GSETTINGS_VALUE\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + path);
    const struct {
        const char* value;
        const char* expected;
    } table[] = {
        {"'file:///usr/share/backgrounds/a%20b.jpg'", "/usr/share/backgrounds/a b.jpg"},
        {"'https://example.com/x.jpg'", ""},
        {"''", ""},
        {"'not a uri'", ""},
    };
    for (const auto& row : table) {
        qputenv("FAKE_GSETTINGS_VALUE", row.value);
        EXPECT_EQ(gnomeDesktopPicturePath(false), QString::fromUtf8(row.expected)) << row.value;
    }
    EXPECT_EQ(test::readFile(record), "get\norg.gnome.desktop.background\npicture-uri\n");
    gnomeDesktopPicturePath(true);
    EXPECT_EQ(test::readFile(record), "get\norg.gnome.desktop.background\npicture-uri-dark\n");
    qputenv("PATH", path);
    qunsetenv("FAKE_GSETTINGS_VALUE");
}
