#include "Svtool.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString saved(const QString& name, const QImage& image) {
    const QString path = home() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QString output(const QString& name) {
    return home() + QLatin1Char('/') + name;
}

// The golden images live in tests/data/watermark. SV_UPDATE_GOLDEN=1 writes them afresh from
// this run's output (look at them before committing).
QString golden(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/data/watermark/") + name;
}

} // namespace

TEST(SvtoolWatermark, ReportsWhereThePictureWentOrThatItWasSkipped) {
    const QString shot = saved(QStringLiteral("shot-1000x800.png"), filled(1000, 800, Qt::white));
    const QString logo = saved(QStringLiteral("logo-1000x500.png"), filled(1000, 500, Qt::red));
    const QString out = output(QStringLiteral("out.png"));
    ToolRun run = svtool({"watermark", shot, out, "--image", logo, "--scale", "2", "--report"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.text(), QStringLiteral("drawn 160x80 at 830,10"));
    const QImage marked(out);
    EXPECT_EQ(marked.size(), QSize(1000, 800));
    // Lower-left placement: 10 from the bottom edge and from the right edge.
    EXPECT_NE(marked.pixel(900, 800 - 50), qRgb(255, 255, 255));
    EXPECT_EQ(marked.pixel(900, 800 - 5), qRgb(255, 255, 255));
    EXPECT_EQ(marked.pixel(995, 800 - 50), qRgb(255, 255, 255));

    // 30 x 40 on 200 x 100 at scale 1 would be 7.5 x 10: skipped, and the file is the input's
    // pixels exactly.
    const QString small = saved(QStringLiteral("small.png"), filled(200, 100, QColor(40, 90, 160)));
    const QString tiny = saved(QStringLiteral("tiny.png"), filled(30, 40, Qt::red));
    const QString skipped = output(QStringLiteral("skipped.png"));
    run = svtool({"watermark", small, skipped, "--image", tiny, "--scale", "1", "--report"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.text().startsWith(QStringLiteral("skipped"))) << run.text().toStdString();
    const ToolRun compare =
        runProcess(QStringLiteral("compare"), {"-metric", "AE", small, skipped, "null:"}, {}, true);
    EXPECT_EQ(compare.exitCode, 0) << compare.out.constData();
    EXPECT_EQ(compare.text(), QStringLiteral("0"));

    // Unreadable input and bad options are refused with a message.
    EXPECT_EQ(svtool({"watermark", output("missing.png"), out, "--text", "x"}).exitCode, 1);
    EXPECT_EQ(svtool({"watermark", shot, out, "--image", output("missing.png")}).exitCode, 1);
    EXPECT_EQ(svtool({"watermark", shot, out, "--scale", "0"}).exitCode, 1);
    EXPECT_EQ(svtool({"watermark", shot, out, "--bogus", "1"}).exitCode, 1);
}

TEST(SvtoolWatermark, TextMatchesTheGoldenImages) {
    const struct {
        const char* name;
        QColor background;
        const char* colour;
    } cases[] = {
        {"text-on-white.png", Qt::white, "black"},
        {"text-on-black.png", Qt::black, "white"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in =
            saved(QStringLiteral("in-%1").arg(c.name), filled(400, 200, c.background));
        const QString out = output(QStringLiteral("out-%1").arg(c.name));
        const ToolRun run = svtool({"watermark", in, out, "--text", "Skyvessel 5", "--font",
                                    "DejaVu Sans", "--size", "13", "--report"});
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        // The golden images were drawn with DejaVu Sans: any other font cannot match them.
        ASSERT_TRUE(run.text().contains(QStringLiteral("font \"DejaVu Sans\" size 10")))
            << "is fonts-dejavu-core installed? " << run.text().toStdString();
        EXPECT_TRUE(run.text().contains(QStringLiteral("colour %1").arg(c.colour)))
            << run.text().toStdString();
        if (qEnvironmentVariableIntValue("SV_UPDATE_GOLDEN") == 1) {
            QFile::remove(golden(c.name));
            ASSERT_TRUE(QFile::copy(out, golden(c.name)));
        }
        const ToolRun cmp = runProgram(QStringLiteral("cmp"), {golden(c.name), out});
        EXPECT_EQ(cmp.exitCode, 0) << cmp.out.constData();
        EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32),
                  QImage(golden(c.name)).convertToFormat(QImage::Format_RGB32));
    }

    // On a 60-point-high image 5 % of the height is 3, raised to 4.
    const QString low = saved(QStringLiteral("low.png"), filled(400, 60, Qt::white));
    const ToolRun run = svtool({"watermark", low, output("low-out.png"), "--text", "Skyvessel",
                                "--font", "DejaVu Sans", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QJsonObject text = QJsonDocument::fromJson(run.out).object().value("text").toObject();
    EXPECT_EQ(text.value("size").toDouble(), 4);
    EXPECT_EQ(text.value("y").toDouble(), 10);
}

TEST(SvtoolResize, StretchesLetterboxesAndFits) {
    const QString shot = saved(QStringLiteral("shot-2880x1800.png"), filled(2880, 1800, Qt::gray));
    const QString out = output(QStringLiteral("resized.png"));
    ToolRun run = svtool({"resize", shot, "1440x900", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const ToolRun file = runProgram(QStringLiteral("file"), {out});
    EXPECT_TRUE(file.text().contains(QStringLiteral("1440 x 900"))) << file.text().toStdString();

    const QString wide = saved(QStringLiteral("wide.png"), filled(2000, 1000, Qt::blue));
    const QString boxed = output(QStringLiteral("boxed.png"));
    run = svtool({"resize", wide, "1000x1000", boxed, "--proportional"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const ToolRun identify =
        runProgram(QStringLiteral("identify"), {"-format", "%w x %h %A", boxed});
    EXPECT_TRUE(identify.text().startsWith(QStringLiteral("1000 x 1000")))
        << identify.text().toStdString();
    const QImage letterboxed(boxed);
    EXPECT_EQ(qAlpha(letterboxed.pixel(500, 100)), 0);
    EXPECT_EQ(letterboxed.pixel(500, 500), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(letterboxed.pixel(500, 900)), 0);

    run = svtool({"resize", wide, output("fitted.png"), "--max", "500x500"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.text(), QStringLiteral("500x250"));
    EXPECT_EQ(QImage(output("fitted.png")).size(), QSize(500, 250));

    run = svtool({"resize", wide, output("small.jpg"), "--compress", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.text(), QStringLiteral("2000x1000"));

    EXPECT_EQ(svtool({"resize", wide, "0x100", out}).exitCode, 1);
    EXPECT_EQ(svtool({"resize", wide, "big", out}).exitCode, 1);
    EXPECT_EQ(svtool({"resize", wide, out}).exitCode, 1);
}
