// The screenshot tool's argument vectors: the rules they carry (format, shadow, countdown,
// the path last and untouched) and how the tool reads them back.
#include "capture/CaptureArgv.h"
#include "platform/ScreenCaptureRequest.h"

#include <gtest/gtest.h>

using namespace sv;

namespace {

QStringList v(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

} // namespace

TEST(CaptureArgv, RowsThatCarryARule) {
    struct Row {
        const char* what;
        CaptureRequest request;
        bool shadow;
        qint64 format;
        QStringList expected;
    };
    const QString p = QStringLiteral("/p.x");
    CaptureRequest pretty{.selection = true, .pretty = true};
    CaptureRequest countdown{.selection = true, .timeout = true};
    CaptureRequest window{.window = true};
    CaptureRequest both{.selection = true, .window = true};
    CaptureRequest annotate{.selection = true, .timeout = true, .annotate = true};
    CaptureRequest annotatePretty{.pretty = true, .annotate = true};
    CaptureRequest qr{.qrcode = true};
    const Row rows[] = {
        {"pretty forces PNG over the JPEG setting", pretty, false, 1,
         v({"-i", "-x", "-tpng", "/p.x"})},
        {"countdown: -T3 right after the format", countdown, true, 1,
         v({"-i", "-o", "-x", "-tjpg", "-T3", "/p.x"})},
        {"full screen with countdown", CaptureRequest{.timeout = true}, false, 0,
         v({"-x", "-tpng", "-T3", "/p.x"})},
        {"window with shadow", window, true, 0, v({"-i", "-Jwindow", "-o", "-x", "-tpng", "/p.x"})},
        {"selection wins over window", both, false, 0, v({"-i", "-x", "-tpng", "/p.x"})},
        {"annotate: no delay, the format setting only", annotate, false, 1,
         v({"-i", "-x", "-tjpg", "/p.x"})},
        {"annotate ignores pretty's PNG", annotatePretty, false, 1,
         v({"-i", "-x", "-tjpg", "/p.x"})},
        {"QR: always no shadow and PNG", qr, false, 1, v({"-i", "-o", "-x", "-tpng", "/p.x"})},
        {"any format other than 1 is PNG", CaptureRequest{}, false, 7, v({"-x", "-tpng", "/p.x"})},
    };
    for (const Row& row : rows)
        EXPECT_EQ(captureArgv(row.request, row.shadow, row.format, p), row.expected) << row.what;
}

TEST(CaptureArgv, OddPathsStayOneUntouchedLastArgument) {
    for (const QString& path :
         {QStringLiteral("/tmp/a b\"c.png"), QStringLiteral("-i"),
          QStringLiteral("/t/$(rm -rf x)'; `y`.png"), QStringLiteral("/t/ü é\n.png")}) {
        const QStringList argv = captureArgv(CaptureRequest{.selection = true}, false, 0, path);
        EXPECT_EQ(argv.last(), path);
        auto parsed = ScreenCaptureRequest::parse(argv);
        ASSERT_TRUE(parsed) << path.toStdString();
        EXPECT_EQ(parsed->path, path);
        EXPECT_TRUE(parsed->interactive);
    }
}

TEST(ScreenCaptureRequest, ReadsEveryVectorBackAndRefusesWhatItDoesNotKnow) {
    auto window = ScreenCaptureRequest::parse(captureArgv(
        CaptureRequest{.window = true, .timeout = true}, true, 1, QStringLiteral("/o.jpg")));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->interactive);
    EXPECT_TRUE(window->windowMode);
    EXPECT_TRUE(window->noShadow);
    EXPECT_TRUE(window->isJpeg());
    EXPECT_EQ(window->delaySeconds, 3);

    auto full = ScreenCaptureRequest::parse(v({"-x", "-tpng", "/o.png"}));
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->interactive);
    EXPECT_FALSE(full->windowMode);
    EXPECT_EQ(full->delaySeconds, 0);
    EXPECT_EQ(full->format, "png");

    // A window option alone is not interactive: the whole screen is taken.
    auto lone = ScreenCaptureRequest::parse(v({"-Jwindow", "/o.png"}));
    ASSERT_TRUE(lone);
    EXPECT_FALSE(lone->windowMode);

    for (const QStringList& bad :
         {QStringList{}, v({""}), v({"-q", "/o.png"}), v({"-tgif", "/o.png"}), v({"-Tx", "/o.png"}),
          v({"-T-1", "/o.png"})})
        EXPECT_FALSE(ScreenCaptureRequest::parse(bad)) << bad.join(' ').toStdString();
}
