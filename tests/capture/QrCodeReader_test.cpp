// The QR-code reader: what the capture holds decides between the clipboard with a notification
// and one of the alerts; a cancelled selection says nothing; the capture never stays behind.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "capture/QrCodeReader.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <gtest/gtest.h>
#include <thread>

using namespace sv;
using namespace sv::test;

namespace {

QString fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/data/qr/") + name;
}

struct QrRun {
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    QList<QPair<QString, QString>> notifications;
    QStringList icons;
    QStringList argv;
    bool toolOnMainThread = true;
    std::shared_ptr<QrCodeReader> reader;

    // The tool "captures" by copying `source` to the path it is given (nothing when empty).
    explicit QrRun(const QString& source) {
        AlertService::setShared(alerts);
        clipboard->setText(QStringLiteral("before"));
        reader = std::make_shared<QrCodeReader>(QrCodeReader::Services{
            .tool =
                [this, source](const QStringList& args) {
                    argv = args;
                    toolOnMainThread =
                        QThread::currentThread() == QCoreApplication::instance()->thread();
                    if (!source.isEmpty())
                        QFile::copy(source, args.last());
                    return CaptureToolResult{};
                },
            .clipboard = [this] { return std::shared_ptr<Clipboard>(clipboard); },
            .notify =
                [this](const QString& t, const QString& b) {
                    notifications.append({t, b});
                },
        });
    }
    ~QrRun() { AlertService::setShared(nullptr); }
};

QStringList temporaryFiles() {
    auto folder = paths::temporaryFolder();
    return folder ? QDir(*folder).entryList(QDir::Files) : QStringList{};
}

} // namespace

TEST(QrCodeReader, EachCaptureEndsInItsOwnWay) {
    const QString notAPicture = writeFile(QStringLiteral("not-a-picture.png"), "no picture here");
    struct Case {
        QString source;
        QString clipboard; // after the run
        QString alert;     // the one alert's title, or none
        QStringList texts; // the alert's selectable texts
        bool copied;       // the success notification and icon
        QString body{};    // the success notification's body when it is not the clipboard's
    };
    const QList<Case> cases = {
        {fixture("hello-qr.png"), "hello-qr", {}, {}, true},
        // Markup in the code reaches the notification as text.
        {fixture("markup-qr.png"),
         R"(<b>bold</b> & <a href="https://example.com/">link</a>)",
         {},
         {},
         true,
         "&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a "
         "href=&quot;https://example.com/&quot;&gt;link&lt;/a&gt;"},
        {fixture("two-codes.png"),
         "before",
         "Multiple QR codes have been found in the image:",
         {"second code", "hello-qr"},
         false},
        {fixture("no-code.png"), "before", "No QR code has been found in the image.", {}, false},
        {notAPicture, "before", "No valid image file has been detected.", {}, false},
        {QString(), "before", {}, {}, false}, // Escape: nothing captured
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const QStringList filesBefore = temporaryFiles();
        QrRun run(c.source);
        ScopedObserver icon(notes::setStatusMenubarIcon, [&run](const Notification& n) {
            run.icons << n.userInfo.value(QStringLiteral("iconName")).toString();
        });
        run.reader->readQrcodeFromClipboard(true);
        // The announcement comes first, before the selection.
        ASSERT_EQ(run.notifications.size(), 1);
        EXPECT_EQ(run.notifications[0].first,
                  QStringLiteral("Capturing screen shot to read QR code…"));
        EXPECT_EQ(run.notifications[0].second, QStringLiteral("Screen shot will not be uploaded."));
        const bool ended = waitUntil([&] {
            return !run.alerts->alerts.isEmpty() || run.notifications.size() > 1 ||
                   (c.source.isEmpty() && !run.argv.isEmpty());
        });
        ASSERT_TRUE(ended);
        waitUntil([] { return false; }, 100); // nothing more follows
        EXPECT_FALSE(run.toolOnMainThread);
        EXPECT_EQ(run.argv.mid(0, 4), (QStringList{"-i", "-o", "-x", "-tpng"}));
        EXPECT_TRUE(run.argv.last().contains(QLatin1String("-QR-Code-Screen-Shot-")));
        EXPECT_EQ(run.clipboard->text(), c.clipboard);
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(run.alerts->alerts.isEmpty());
        } else {
            ASSERT_EQ(run.alerts->alerts.size(), 1);
            const Alert& alert = run.alerts->alerts.first();
            EXPECT_EQ(alert.title, c.alert);
            EXPECT_EQ(alert.text, QString());
            EXPECT_EQ(alert.buttons, QStringList{"Close"});
            QStringList texts = alert.selectableTexts;
            texts.sort();
            QStringList expected = c.texts;
            expected.sort();
            EXPECT_EQ(texts, expected);
        }
        EXPECT_EQ(run.notifications.size(), c.copied ? 2 : 1);
        if (c.copied) {
            EXPECT_EQ(run.notifications[1].first,
                      QStringLiteral("QR code content copied to clipboard!"));
            EXPECT_EQ(run.notifications[1].second, c.body.isEmpty() ? c.clipboard : c.body);
            EXPECT_EQ(run.icons, QStringList{"menu-success"});
        } else {
            EXPECT_TRUE(run.icons.isEmpty());
        }
        EXPECT_EQ(temporaryFiles(), filesBefore); // the capture was removed
        EXPECT_FALSE(QFileInfo::exists(run.argv.last()));
    }
}

TEST(QrCodeReader, ACallFromAnotherThreadRunsOnTheMainThread) {
    QrRun run(fixture("hello-qr.png"));
    std::thread other([&run] { run.reader->readQrcodeFromClipboard(false); });
    other.join();
    EXPECT_TRUE(run.notifications.isEmpty()); // not yet: it was sent to the main thread
    ASSERT_TRUE(waitUntil([&] { return run.notifications.size() == 2; }));
    EXPECT_EQ(run.clipboard->text(), QStringLiteral("hello-qr"));
}

TEST(QrCodeReader, OnlyQrCodesAreRead) {
    EXPECT_EQ(qrcode::detect(QImage(fixture("hello-qr.png"))), QStringList{"hello-qr"});
    // Turned and scaled down, as a selection from a screen may hold it.
    QImage turned = QImage(fixture("hello-qr.png")).transformed(QTransform().rotate(90));
    EXPECT_EQ(qrcode::detect(turned), QStringList{"hello-qr"});
    EXPECT_TRUE(qrcode::detect(QImage()).isEmpty());
    // A bar code of another kind is not a QR code.
    const ZXing::BitMatrix bars =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code128).encode(L"hello-bars", 400, 120);
    QImage barcode(bars.width() + 40, bars.height() + 40, QImage::Format_Grayscale8);
    barcode.fill(Qt::white);
    for (int y = 0; y < bars.height(); ++y)
        for (int x = 0; x < bars.width(); ++x)
            if (bars.get(x, y))
                barcode.setPixel(x + 20, y + 20, qRgb(0, 0, 0));
    EXPECT_TRUE(qrcode::detect(barcode).isEmpty());
    EXPECT_FALSE(qrcode::detectInData({}).validImage);
}
