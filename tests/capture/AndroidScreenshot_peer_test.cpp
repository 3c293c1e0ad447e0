// Android device screenshots with Debian's real adb client talking to a fake adb server on
// loopback (the device list, the transport, screencap), and fake adb programs first on PATH for
// the roads where adb misbehaves. Each ends in exactly one of: a routed capture, the chooser
// cancelled, the no-device alert, the error alert or the not-installed alert; the status item
// is gone at every end.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "capture/AndroidScreenshot.h"
#include "fakes/FakeAdbServer.h"
#include "platform/UserDefaults.h"
#include "store/services/FileManagerExtensions.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class RecordingRouting : public CaptureRouting {
public:
    QStringList uploads;
    QStringList floating;
    void openEditor(const QString&, const QImage&, bool) override {}
    void annotate(const QString&, const QImage&) override {}
    void openFloating(const QString& path, const QString&) override { floating << path; }
    void upload(const QString& path, bool) override { uploads << path; }
    void closePopover() override {}
};

QByteArray screenPng() {
    QImage image(108, 240, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList supportCaptures() {
    auto folder = FileManagerExtensions::applicationSupportDirectory();
    return folder
               ? QDir(*folder).entryList({QStringLiteral("Android-Screen-Shot-*.png")}, QDir::Files)
               : QStringList{};
}

void clearCaptures() {
    auto folder = FileManagerExtensions::applicationSupportDirectory();
    for (const QString& name : supportCaptures())
        QFile::remove(*folder + name);
}

struct AndroidRun {
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<RecordingRouting> routing = std::make_shared<RecordingRouting>();
    QStringList statusTitles; // every title set, "" for a removal
    std::shared_ptr<AndroidScreenshot> android;

    AndroidRun() {
        AlertService::setShared(alerts);
        android = std::make_shared<AndroidScreenshot>(AndroidScreenshot::Services{
            .routing = routing,
            .statusItem = [this](const QString& title) { statusTitles << title; },
        });
    }
    ~AndroidRun() { AlertService::setShared(nullptr); }
    bool runToEnd() {
        android->captureAndroidScreenshot();
        return waitUntil([this] { return !android->isRunning(); }, 30000);
    }
};

// A folder holding an `adb` script first on PATH, the SDK places switched off.
class FakeAdbProgram {
public:
    explicit FakeAdbProgram(const QByteArray& script) {
        static int n = 0;
        m_bin = makeFolder(QStringLiteral("adb-bin-%1").arg(++n));
        if (!script.isEmpty()) {
            const QString adb = m_bin + QStringLiteral("/adb");
            QFile file(adb);
            file.open(QIODevice::WriteOnly);
            file.write("#!/bin/sh\n" + script);
            file.close();
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        }
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", m_bin.toUtf8() + ":/usr/bin:/bin");
        // `which` lives in /usr/bin with the real adb: the real one must not be found.
        if (script.isEmpty())
            qputenv("PATH", m_bin.toUtf8());
        UserDefaults::standard().setObject(QStringLiteral("androidAdbLocations"), QVariantList{});
    }
    ~FakeAdbProgram() {
        qputenv("PATH", m_oldPath);
        UserDefaults::standard().remove(QStringLiteral("androidAdbLocations"));
    }

private:
    QString m_bin;
    QByteArray m_oldPath;
};

} // namespace

TEST(AndroidScreenshot, TheChooserPreselectsTheLastDeviceAndTheCaptureIsTheDevicesPng) {
    clearCaptures();
    FakeAdbServer server;
    server.setDevices("EMU1\tdevice\nEMU2\tunauthorized\nPHONE3\tdevice\n");
    const QByteArray png = screenPng();
    server.setScreen(QStringLiteral("PHONE3"), png);
    server.setScreen(QStringLiteral("EMU1"), png + "emu");
    qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(server.port()));
    UserDefaults::standard().setString(QStringLiteral("androidScreenshotLastUsedDevice"),
                                       QStringLiteral("PHONE3"));
    AndroidRun run;
    ASSERT_TRUE(run.runToEnd());
    ASSERT_EQ(run.alerts->alerts.size(), 1);
    const Alert& chooser = run.alerts->alerts.first();
    EXPECT_EQ(chooser.title, QStringLiteral("Multiple Android devices have been found"));
    EXPECT_EQ(chooser.text,
              QStringLiteral("Please select the Android device to capture the screenshot from."));
    EXPECT_EQ(chooser.buttons, (QStringList{"Select device", "Cancel"}));
    EXPECT_EQ(chooser.choices, (QStringList{"EMU1", "PHONE3"}));
    EXPECT_EQ(chooser.selectedChoice, 1);

    ASSERT_EQ(run.routing->uploads.size(), 1);
    const QString capture = run.routing->uploads.first();
    EXPECT_TRUE(QFileInfo(capture).fileName().startsWith(QLatin1String("Android-Screen-Shot-")));
    EXPECT_EQ(readFile(capture), png);
    EXPECT_EQ(supportCaptures().size(), 1);
    EXPECT_EQ(run.statusTitles, (QStringList{"Capturing Android Screenshot...", ""}));
    EXPECT_TRUE(server.requests().contains(QStringLiteral("host:tport:serial:PHONE3")));
    EXPECT_TRUE(server.requests().filter(QStringLiteral("exec:screencap")).size() == 1);
    EXPECT_FALSE(run.android->adbPath().isEmpty()); // kept for the next capture

    // The next capture: the other device picked, and remembered.
    run.alerts->choiceAnswers = {0};
    ASSERT_TRUE(run.runToEnd());
    ASSERT_EQ(run.routing->uploads.size(), 2);
    EXPECT_EQ(readFile(run.routing->uploads.last()), png + "emu");
    EXPECT_EQ(
        UserDefaults::standard().stringForKey(QStringLiteral("androidScreenshotLastUsedDevice")),
        QStringLiteral("EMU1"));
    clearCaptures();

    // Cancelled: nothing more.
    run.alerts->answers = {1};
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.routing->uploads.size(), 2);
    EXPECT_TRUE(supportCaptures().isEmpty());

    // One device: no chooser. Only unusable devices: the no-device alert.
    const int alertsBefore = int(run.alerts->alerts.size());
    server.setDevices("PHONE3\tdevice\n");
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.alerts->alerts.size(), alertsBefore);
    EXPECT_EQ(run.routing->uploads.size(), 3);
    server.setDevices("EMU2\tunauthorized\nEMU4\toffline\n");
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.alerts->titles.last(),
              QStringLiteral("No connected and running Android devices have been found"));
    server.setDevices("");
    ASSERT_TRUE(run.runToEnd());
    EXPECT_EQ(run.alerts->titles.last(),
              QStringLiteral("No connected and running Android devices have been found"));
    EXPECT_EQ(run.routing->uploads.size(), 3);
    qunsetenv("ANDROID_ADB_SERVER_PORT");
    clearCaptures();
}

TEST(AndroidScreenshot, AdbThatMisbehavesEndsInTheErrorAlertWithNoFileAndNoStatusItem) {
    struct Case {
        const char* name;
        QByteArray script;
        QString alert;
    };
    const QByteArray devices = "printf 'List of devices attached\\nPHONE3\\tdevice\\n'; exit 0\n";
    const QList<Case> cases = {
        {"exec-out prints nothing", "[ \"$1\" = devices ] && { " + devices + "}\nexit 0\n",
         "An error occurred while capturing a screenshot from your Android device."},
        {"an error text with status 0",
         "[ \"$1\" = devices ] && { " + devices + "}\necho 'error: closed'; exit 0\n",
         "An error occurred while capturing a screenshot from your Android device."},
        {"screencap fails", "[ \"$1\" = devices ] && { " + devices + "}\nexit 1\n",
         "An error occurred while capturing a screenshot from your Android device."},
        {"devices without a header", "echo 'garbage'; exit 0\n",
         "An error occurred while capturing a screenshot from your Android device."},
        {"devices fails", "exit 2\n", "'%1' could not be found on your system."},
        {"no adb anywhere", "", "'adb' could not be found on your system."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCaptures();
        FakeAdbProgram program(c.script);
        AndroidRun run;
        ASSERT_TRUE(run.runToEnd());
        ASSERT_EQ(run.alerts->alerts.size(), 1);
        if (c.alert.contains(QLatin1String("%1"))) {
            EXPECT_TRUE(run.alerts->titles.first().endsWith(
                QStringLiteral("/adb' could not be found on your system.")));
        } else {
            EXPECT_EQ(run.alerts->titles.first(), c.alert);
        }
        EXPECT_EQ(run.alerts->buttons.first(), QStringList{"OK"});
        EXPECT_TRUE(run.routing->uploads.isEmpty());
        EXPECT_TRUE(supportCaptures().isEmpty());
        EXPECT_TRUE(run.statusTitles.isEmpty() || run.statusTitles.last().isEmpty());
        EXPECT_TRUE(run.android->adbPath().isEmpty()); // searched again next time
    }
}

TEST(AndroidScreenshot, ASecondRequestWhileOneRunsSaysSoAndLeavesItAlone) {
    FakeAdbProgram program(
        "[ \"$1\" = devices ] && { sleep 1; printf 'List of devices attached\\n'; }\nexit 0\n");
    AndroidRun run;
    run.android->captureAndroidScreenshot();
    run.android->captureAndroidScreenshot();
    ASSERT_TRUE(waitUntil([&] { return !run.android->isRunning(); }, 20000));
    ASSERT_EQ(run.alerts->titles.size(), 2);
    EXPECT_EQ(run.alerts->titles[0],
              QStringLiteral("Skyvessel is currently capturing an Android screenshot already"));
    EXPECT_EQ(run.alerts->texts[0],
              QStringLiteral(
                  "Please wait until the current screenshot has been captured and try again."));
    EXPECT_EQ(run.alerts->titles[1],
              QStringLiteral("No connected and running Android devices have been found"));
}

TEST(AndroidScreenshot, DeviceListsAreReadAfterTheirHeader) {
    const auto devices = android::parseDevices(
        QStringLiteral("* daemon not running; starting now at tcp:5037\nList of devices attached\n"
                       "EMU1\tdevice\n\nEMU2\toffline\n"));
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].serial, QStringLiteral("EMU1"));
    EXPECT_EQ(devices[1].state, QStringLiteral("offline"));
    EXPECT_TRUE(android::isPng(QByteArray("\x89PNG\r\n\x1a\n", 8) + "rest"));
    EXPECT_FALSE(android::isPng("error: device offline"));
}
