// A recording with a pixelated rectangle: inside it the movie matches ffmpeg's pixelize of the
// same picture, and not the picture itself; outside it the movie is the picture.
#include "peers/XvfbDisplay.h"
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

// The average PSNR of two pictures after the filters `a` and `b`, in dB.
double psnr(const QString& first, const QString& a, const QString& second, const QString& b) {
    const ProcessRun run = runProcess(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-hide_banner"), QStringLiteral("-i"), first, QStringLiteral("-i"), second,
         QStringLiteral("-lavfi"), QStringLiteral("[0]%1[a];[1]%2[b];[a][b]psnr").arg(a, b),
         QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
        {}, true);
    const auto m = QRegularExpression(QStringLiteral("average:([0-9.]+|inf)"))
                       .match(QString::fromUtf8(run.out));
    if (!m.hasMatch())
        return -1;
    return m.captured(1) == QLatin1String("inf") ? 100 : m.captured(1).toDouble();
}

} // namespace

TEST(PixelatedRecording, TheRectangleIsPixelatedAndTheRestIsThePicture) {
    XvfbDisplay display;
    ASSERT_TRUE(display.start(QStringLiteral("1024x768x24")).ok());
    const QString dir = makeFolder(QStringLiteral("pixelated"));
    const QString picture = dir + QStringLiteral("/picture.png");
    ASSERT_EQ(runProcess(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc2=size=1024x768"), QStringLiteral("-frames:v"),
                          QStringLiteral("1"), QStringLiteral("-y"), picture})
                  .exitCode,
              0);
    // The picture as the root window's background: static, at 0,0.
    ASSERT_TRUE(display
                    .run(QStringLiteral("display"),
                         {QStringLiteral("-window"), QStringLiteral("root"), picture})
                    .ok());
    QThread::msleep(1500);

    const ProcessRun record =
        runProcess(programPath(QStringLiteral("svtool")),
                   {QStringLiteral("record"), QStringLiteral("--seconds"), QStringLiteral("3"),
                    QStringLiteral("--area"), QStringLiteral("0,0,800,600"),
                    QStringLiteral("--pixelate"), QStringLiteral("100,100,400,300:1"),
                    QStringLiteral("--out"), dir + QStringLiteral("/rec")},
                   {}, false, display.environment());
    ASSERT_EQ(record.exitCode, 0) << record.err.toStdString();
    const QString frame = dir + QStringLiteral("/frame.png");
    ASSERT_EQ(
        runProcess(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
                    QStringLiteral("1.5"), QStringLiteral("-i"), dir + QStringLiteral("/rec.mov"),
                    QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-y"), frame})
            .exitCode,
        0);

    const QString rect = QStringLiteral("crop=400:300:100:100");
    const double pixelated =
        psnr(frame, rect, picture, rect + QStringLiteral(",pixelize=w=20:h=20"));
    const double plain = psnr(frame, rect, picture, rect);
    EXPECT_GE(pixelated, 30) << "inside the rectangle against ffmpeg's pixelize";
    EXPECT_LT(plain, 25) << "inside the rectangle against the picture itself";
    // Strips above, left of, right of and below the rectangle.
    for (const QString& outside :
         {QStringLiteral("crop=800:100:0:0"), QStringLiteral("crop=100:300:0:100"),
          QStringLiteral("crop=300:300:500:100"), QStringLiteral("crop=800:200:0:400")})
        EXPECT_GE(psnr(frame, outside, picture, outside), 30) << outside.toStdString();
}
