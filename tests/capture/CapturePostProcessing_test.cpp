// The post-processing of captures as svtool runs it on files: halving and resolutions by the
// captured screen's scale, untouched files where nothing applies, the JPEG writer for any case
// of "jpg", and a capture that cannot be rewritten left whole.
#include "ProcessRun.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

ProcessRun svtool(const QStringList& args) {
    return runProcess(programPath(QStringLiteral("svtool")), args);
}

QString capture(const QString& name, int w, int h, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    const QString path = home() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// "W H DPI", the DPI rounded as the file's pixels per metre allow.
QString facts(const QString& path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    return QStringLiteral("%1 %2 %3")
        .arg(image.width())
        .arg(image.height())
        .arg(std::lround(image.dotsPerMeterX() * 0.0254));
}

void setDownscale(bool on) {
    ASSERT_EQ(
        svtool({"secure", "write", "screenshot_downscale", on ? "true" : "false", "--type", "bool"})
            .exitCode,
        0);
}

} // namespace

TEST(CapturePostProcessing, AHighDensityCaptureIsHalvedOrKeepsItsPixelsWithItsDensity) {
    struct Row {
        bool downscale;
        bool keepAsIs;
        const char* expected;
    };
    for (const Row& row : {Row{true, false, "1440 900 72"}, Row{false, false, "2880 1800 144"},
                           Row{true, true, "2880 1800 72"}}) {
        setDownscale(row.downscale);
        ASSERT_EQ(svtool({"defaults", "write", "debug_keepScreenshotAsIs",
                          row.keepAsIs ? "true" : "false", "--type", "bool"})
                      .exitCode,
                  0);
        const QString path = capture(QStringLiteral("shot.png"), 2880, 1800, "PNG");
        const auto ran = svtool({"postprocess", "--flavour", "upload", "--scale", "2", path});
        ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
        EXPECT_EQ(facts(path), row.expected) << row.downscale << row.keepAsIs;
    }
}

TEST(CapturePostProcessing,
     OnAScaleOneScreenTheUploadLeavesTheFileAndTheAnnotateFlavourSetsItsDpi) {
    setDownscale(true);
    const QString path = capture(QStringLiteral("shot.png"), 300, 200, "PNG");
    const QByteArray before = readFile(path);
    ASSERT_EQ(svtool({"postprocess", "--flavour", "upload", "--scale", "1", path}).exitCode, 0);
    EXPECT_EQ(readFile(path), before);

    // A 1× capture is not halved, whatever the setting.
    const QString annotated = capture(QStringLiteral("a.png"), 300, 200, "PNG");
    ASSERT_EQ(svtool({"postprocess", "--flavour", "annotate", "--scale", "1", annotated}).exitCode,
              0);
    EXPECT_EQ(facts(annotated), "300 200 72");
}

TEST(CapturePostProcessing, AnUpperCaseJpgStaysJpegAndAnUnreadableCaptureIsLeftWhole) {
    setDownscale(false);
    const QString path = capture(QStringLiteral("shot.JPG"), 400, 300, "JPEG");
    ASSERT_EQ(svtool({"postprocess", "--flavour", "upload", "--scale", "2", path}).exitCode, 0);
    const QByteArray bytes = readFile(path);
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xD8", 2)) << "JPEG bytes under .JPG";
    EXPECT_EQ(facts(path), "400 300 144");

    const QString broken = home() + QStringLiteral("/broken.png");
    writeFile(QStringLiteral("broken.png"), "not an image");
    EXPECT_NE(svtool({"postprocess", "--flavour", "upload", "--scale", "2", broken}).exitCode, 0);
    EXPECT_EQ(readFile(broken), "not an image");
}
