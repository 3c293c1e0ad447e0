// iOS device screenshots through libimobiledevice's programs, here stand-ins first on PATH:
// `idevice_id` lists and names the devices, `idevicescreenshot` fails, writes a TIFF or hangs
// as each case needs. A capture ends in one PNG file or in the failure alert, never both; the
// ten-second abort stops a hanging program.
#include "ProcessRun.h"
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "capture/IosScreenshot.h"
#include "fakes/FakeUsbmuxd.h"
#include "platform/UserDefaults.h"
#include "store/services/FileManagerExtensions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <signal.h>

using namespace sv;
using namespace sv::test;

namespace {

class RecordingRouting : public CaptureRouting {
public:
    QStringList uploads;
    void openEditor(const QString&, const QImage&, bool) override {}
    void annotate(const QString&, const QImage&) override {}
    void openFloating(const QString& path, const QString&) override { uploads << path; }
    void upload(const QString& path, bool) override { uploads << path; }
    void closePopover() override {}
};

QStringList captures() {
    auto folder = FileManagerExtensions::applicationSupportDirectory();
    return folder ? QDir(*folder).entryList({QStringLiteral("iOS-Screen-Shot-*.png")}, QDir::Files)
                  : QStringList{};
}

void clearCaptures() {
    auto folder = FileManagerExtensions::applicationSupportDirectory();
    for (const QString& name : captures())
        QFile::remove(*folder + name);
}

void writeProgram(const QString& path, const QByteArray& body) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// `idevice_id` naming the devices "UDID=Name …", and `idevicescreenshot` running `still`
// (with $N the number of this call, from 1).
class FakeDevices {
public:
    FakeDevices(const QStringList& devices, const QByteArray& still) {
        static int n = 0;
        m_bin = makeFolder(QStringLiteral("ios-bin-%1").arg(++n));
        QByteArray list;
        QByteArray names;
        for (const QString& d : devices) {
            list += "echo '" + d.section(u'=', 0, 0).toUtf8() + "'\n";
            names += "  " + d.section(u'=', 0, 0).toUtf8() + ") echo '" +
                     d.section(u'=', 1).toUtf8() + "';;\n";
        }
        // "real": Debian's idevice_id, asking the usbmuxd of USBMUXD_SOCKET_ADDRESS.
        if (devices.isEmpty() || devices.first() != QLatin1String("real"))
            writeProgram(m_bin + "/idevice_id",
                         "if [ \"$1\" = -l ]; then\n" + list + "exit 0\nfi\ncase \"$1\" in\n" +
                             names + "  *) echo 'ERROR: No device found' >&2; exit 1;;\nesac\n");
        writeProgram(m_bin + "/idevicescreenshot",
                     "C=\"" + m_bin.toUtf8() + "/calls\"\necho x >>\"$C\"\nN=$(wc -l <\"$C\")\n" +
                         still);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", m_bin.toUtf8() + ":/usr/bin:/bin");
    }
    ~FakeDevices() { qputenv("PATH", m_oldPath); }
    QString bin() const { return m_bin; }
    int calls() const { return int(readFile(m_bin + "/calls").count('\n')); }

private:
    QString m_bin;
    QByteArray m_oldPath;
};

struct IosRun {
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<RecordingRouting> routing = std::make_shared<RecordingRouting>();
    QStringList statusTitles;
    std::shared_ptr<IosScreenshot> ios;
    IosRun() {
        AlertService::setShared(alerts);
        ios = std::make_shared<IosScreenshot>(IosScreenshot::Services{
            .routing = routing,
            .statusItem = [this](const QString& t) { statusTitles << t; },
        });
    }
    ~IosRun() { AlertService::setShared(nullptr); }
    bool runToEnd(int ms = 30000) {
        ios->captureiOSScreenshot();
        return waitUntil([this] { return !ios->isRunning() && !ios->hasSession(); }, ms);
    }
};

QString tiffFixture() {
    const QString png = home() + QStringLiteral("/still.png");
    QImage image(64, 128, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 220));
    image.save(png);
    const QString tiff = home() + QStringLiteral("/still.tiff");
    runProcess(QStringLiteral("convert"), {png, tiff});
    return tiff;
}

} // namespace

TEST(IosScreenshot, TheChooserPreselectsTheLastDeviceAndASecondTryGivesOnePng) {
    clearCaptures();
    const QString tiff = tiffFixture();
    ASSERT_TRUE(readFile(tiff).startsWith("II*") || readFile(tiff).startsWith("MM"));
    FakeDevices devices(
        {"00008030-AAAA=Ann’s iPhone", "00008101-BBBB=Office iPad"},
        "[ \"$N\" = 1 ] && { echo 'ERROR: Could not start screenshotr service' >&2; exit 1; }\n"
        "cp '" +
            tiff.toUtf8() + "' \"$3\"\n");
    UserDefaults::standard().setString(QStringLiteral("iOSScreenshotLastUsedDevice"),
                                       QStringLiteral("00008101-BBBB"));
    IosRun run;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.runToEnd());
    ASSERT_EQ(run.alerts->alerts.size(), 1); // the chooser only
    const Alert& chooser = run.alerts->alerts.first();
    EXPECT_EQ(chooser.title, QStringLiteral("Multiple iOS devices have been found"));
    EXPECT_EQ(chooser.choices, (QStringList{"Ann’s iPhone", "Office iPad"}));
    EXPECT_EQ(chooser.selectedChoice, 1);
    EXPECT_EQ(devices.calls(), 2);
    EXPECT_GE(clock.elapsed(), 1000 + 2000 + 1000 - 100); // first still, second try, end step
    ASSERT_EQ(captures().size(), 1);
    ASSERT_EQ(run.routing->uploads.size(), 1);
    const QByteArray stored = readFile(run.routing->uploads.first());
    EXPECT_TRUE(stored.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(64, 128));
    EXPECT_EQ(run.statusTitles, (QStringList{"Capturing iOS Screenshot...", ""}));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("iOSScreenshotLastUsedDevice")),
              QStringLiteral("00008101-BBBB"));
    clearCaptures();
}

TEST(IosScreenshot, FailuresEndInTheAlertWithNoFile) {
    struct Case {
        const char* name;
        QByteArray still;
        int calls;
    };
    for (const Case& c :
         {Case{"two failures", "exit 1\n", 2}, Case{"status 0 without a file", "exit 0\n", 2},
          Case{"no picture", "echo nonsense >\"$3\"; exit 0\n", 2}}) {
        SCOPED_TRACE(c.name);
        clearCaptures();
        FakeDevices devices({"00008030-AAAA=Ann’s iPhone"}, c.still);
        IosRun run;
        ASSERT_TRUE(run.runToEnd());
        ASSERT_EQ(run.alerts->titles,
                  QStringList{"Screenshot from iOS device could not be captured"});
        EXPECT_EQ(run.alerts->texts.first(),
                  QStringLiteral(
                      "Skyvessel was unable to capture a screenshot from your iOS device. "
                      "Please make sure it is connected to this computer and the screen is unlocked."));
        EXPECT_EQ(devices.calls(), c.calls);
        EXPECT_TRUE(captures().isEmpty());
        EXPECT_TRUE(run.routing->uploads.isEmpty());
        EXPECT_EQ(run.statusTitles.last(), QString());
    }
}

TEST(IosScreenshot, AHangingStillIsAbortedAfterTenSecondsWithItsProgramGone) {
    clearCaptures();
    const QString pidFile = home() + QStringLiteral("/still.pid");
    FakeDevices devices({"00008030-AAAA=Ann’s iPhone"},
                        "echo $$ >'" + pidFile.toUtf8() + "'\nexec sleep 60\n");
    IosRun run;
    QElapsedTimer clock;
    clock.start();
    run.ios->captureiOSScreenshot();
    ASSERT_TRUE(waitUntil([&] { return !run.alerts->titles.isEmpty(); }, 20000));
    EXPECT_GE(clock.elapsed(), 8000);
    EXPECT_LE(clock.elapsed(), 11500);
    EXPECT_EQ(run.alerts->titles, QStringList{"Screenshot from iOS device could not be captured"});
    const pid_t pid = readFile(pidFile).trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitUntil([pid] { return ::kill(pid, 0) != 0; }, 3000))
        << "the still's program runs on";
    ASSERT_TRUE(waitUntil([&] { return !run.ios->isRunning() && !run.ios->hasSession(); }, 5000));
    EXPECT_EQ(run.alerts->titles.size(), 1);
    EXPECT_TRUE(captures().isEmpty());
}

TEST(IosScreenshot, NoDeviceSaysSoAndASecondRequestWhileOneRunsToo) {
    {
        FakeDevices devices({}, "exit 1\n");
        IosRun run;
        ASSERT_TRUE(run.runToEnd());
        EXPECT_EQ(run.alerts->titles, QStringList{"No connected and running iOS devices found."});
        EXPECT_FALSE(run.ios->isRunning()); // a new request may start at once
        EXPECT_TRUE(run.statusTitles.isEmpty());
    }
    FakeDevices devices({"00008030-AAAA=Ann’s iPhone"}, "exit 1\n");
    IosRun run;
    run.ios->captureiOSScreenshot();
    run.ios->captureiOSScreenshot();
    ASSERT_TRUE(waitUntil([&] { return !run.ios->isRunning() && !run.ios->hasSession(); }, 20000));
    ASSERT_EQ(run.alerts->titles.size(), 2);
    EXPECT_EQ(run.alerts->titles[0],
              QStringLiteral("Skyvessel is currently capturing an iOS screenshot already"));
    EXPECT_EQ(run.alerts->titles[1],
              QStringLiteral("Screenshot from iOS device could not be captured"));
}

TEST(IosScreenshot, StillsAreStoredAsPng) {
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + "as it is";
    EXPECT_EQ(IosScreenshot::asPng(png), png);
    EXPECT_TRUE(IosScreenshot::asPng(readFile(tiffFixture())).startsWith("\x89PNG"));
    EXPECT_TRUE(IosScreenshot::asPng("not a picture").isEmpty());
}

TEST(IosScreenshot, TheRealIdeviceIdListsAndNamesTheDevicesOfUsbmuxd) {
    if (QStandardPaths::findExecutable(QStringLiteral("idevice_id")).isEmpty())
        GTEST_SKIP() << "idevice_id is not installed (scripts/setup installs it)";
    FakeUsbmuxd usbmuxd(
        {{QStringLiteral("00008030-001A2B3C4D5E802E"), QStringLiteral("Ann’s iPhone")},
         {QStringLiteral("00008101-000A1B2C3D4E5F60"), QStringLiteral("Office iPad")}});
    qputenv("USBMUXD_SOCKET_ADDRESS", usbmuxd.socketAddress().toUtf8());
    auto listed = LibimobiledeviceTool().listDevices();
    ASSERT_TRUE(listed) << listed.error().message.toStdString();
    ASSERT_EQ(listed->size(), 2);
    EXPECT_EQ((*listed)[0].udid, QStringLiteral("00008030-001A2B3C4D5E802E"));
    EXPECT_EQ((*listed)[0].name, QStringLiteral("Ann’s iPhone"));
    EXPECT_EQ((*listed)[1].name, QStringLiteral("Office iPad"));
    EXPECT_TRUE(usbmuxd.requests().contains(QStringLiteral("lockdown:GetValue:DeviceName")));

    // The whole capture: the chooser from usbmuxd's devices, the still from the stand-in.
    clearCaptures();
    const QString tiff = tiffFixture();
    FakeDevices devices({QStringLiteral("real")}, "cp '" + tiff.toUtf8() + "' \"$3\"\n");
    UserDefaults::standard().setString(QStringLiteral("iOSScreenshotLastUsedDevice"),
                                       QStringLiteral("00008101-000A1B2C3D4E5F60"));
    IosRun run;
    ASSERT_TRUE(run.runToEnd());
    ASSERT_EQ(run.alerts->alerts.size(), 1);
    EXPECT_EQ(run.alerts->alerts.first().choices, (QStringList{"Ann’s iPhone", "Office iPad"}));
    EXPECT_EQ(run.alerts->alerts.first().selectedChoice, 1);
    EXPECT_EQ(captures().size(), 1);
    clearCaptures();
    qunsetenv("USBMUXD_SOCKET_ADDRESS");
}
