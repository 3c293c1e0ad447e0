// The QR-code reader and the Android screenshot in the running application on an X display:
// a QR code shown in a window is selected with a drag and its text lands on the clipboard;
// the Android device of the chooser is read through the real adb client from a fake adb server
// and uploaded.
#include "CaptureDesktop.h"
#include "fakes/FakeAdbServer.h"
#include "fakes/FakeUsbmuxd.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <unistd.h>

using namespace sv::test;

class DeviceCapture : public CaptureDesktop {
protected:
    void startWith(const QMap<QString, QString>& environment) {
        startDesktop(QStringLiteral("1024x768"), environment);
        if (IsSkipped() || HasFatalFailure())
            return;
        m_env.insert(QStringLiteral("SV_NOTIFICATION_LOG"),
                     m_home + QStringLiteral("/notes.jsonl"));
        startApp();
    }
    QStringList temporaryFiles() {
        QStringList files;
        for (const QString& folder : {m_home + QStringLiteral("/.cache"), QStringLiteral("/tmp")})
            for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
                if (info.fileName().contains(QLatin1String("QR-Code")))
                    files << info.filePath();
        return files;
    }
    QString alerts() {
        return QString::fromUtf8(readFile(m_home + QStringLiteral("/alerts.jsonl")));
    }
};

TEST_F(DeviceCapture, ADragOverAQrCodeCopiesItsText) {
    for (const char* tool : {"display", "xclip", "qrencode"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    startWith({});
    ASSERT_FALSE(HasFatalFailure());
    const QString code = m_home + QStringLiteral("/q.png");
    ASSERT_EQ(run(QStringLiteral("qrencode"), {"-s", "8", "-o", code, "hello-qr"}).exitCode, 0);
    QProcess viewer;
    viewer.setProcessEnvironment(m_env);
    viewer.start(QStringLiteral("display"), {"-geometry", "+0+0", code});
    ASSERT_TRUE(waitUntil([&] {
        return !xdotool({"search", "--onlyvisible", "--name", "q.png"}).text().isEmpty();
    }));
    ::usleep(500 * 1000);
    run(QStringLiteral("sh"), {"-c", "printf before | xclip -selection clipboard"});
    const QStringList before = temporaryFiles();

    ASSERT_EQ(app({"--action", "read-qr"}).exitCode, 0);
    ASSERT_TRUE(waitForOverlay());
    xdotool({"mousemove", "0", "0", "mousedown", "1", "mousemove", "400", "400", "mouseup", "1"});
    ASSERT_TRUE(waitUntil(
        [&] {
            return run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}).text() ==
                   QLatin1String("hello-qr");
        },
        20000))
        << m_log.toStdString();
    EXPECT_TRUE(
        waitUntil([&] { return readFile(m_home + "/notes.jsonl").contains("menu-success"); }));
    EXPECT_TRUE(alerts().isEmpty()) << alerts().toStdString();

    // Escape: no alert, nothing left behind.
    ASSERT_EQ(app({"--action", "read-qr"}).exitCode, 0);
    ASSERT_TRUE(waitForOverlay());
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitForOverlay(false));
    ::usleep(500 * 1000);
    EXPECT_TRUE(alerts().isEmpty()) << alerts().toStdString();
    EXPECT_EQ(temporaryFiles(), before);
    viewer.kill();
    viewer.waitForFinished();

    // Two codes: listed in one alert, the clipboard left as it was.
    run(QStringLiteral("sh"), {"-c", "printf before | xclip -selection clipboard"});
    QProcess two;
    two.setProcessEnvironment(m_env);
    two.start(QStringLiteral("display"),
              {"-geometry", "+0+0", sourceDir() + QStringLiteral("/tests/data/qr/two-codes.png")});
    ASSERT_TRUE(waitUntil([&] {
        return !xdotool({"search", "--onlyvisible", "--name", "two-codes"}).text().isEmpty();
    }));
    ::usleep(500 * 1000);
    ASSERT_EQ(app({"--action", "read-qr"}).exitCode, 0);
    ASSERT_TRUE(waitForOverlay());
    xdotool({"mousemove", "0", "0", "mousedown", "1", "mousemove", "500", "300", "mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return !alerts().isEmpty(); }, 20000)) << m_log.toStdString();
    const QJsonObject listed = QJsonDocument::fromJson(alerts().toUtf8()).object();
    EXPECT_EQ(listed.value("title").toString(),
              QStringLiteral("Multiple QR codes have been found in the image:"));
    QStringList texts;
    for (const QJsonValue& v : listed.value("texts").toArray())
        texts << v.toString();
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"hello-qr", "second code"}));
    EXPECT_EQ(run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}).text(),
              QStringLiteral("before"));
    EXPECT_EQ(temporaryFiles(), before);
    two.kill();
    two.waitForFinished();
}

TEST_F(DeviceCapture, TheChosenAndroidDeviceIsReadThroughAdbAndUploaded) {
    if (QStandardPaths::findExecutable(QStringLiteral("adb")).isEmpty())
        GTEST_SKIP() << "adb is not installed (scripts/setup installs it)";
    FakeAdbServer server;
    server.setDevices("EMU1\tdevice\nEMU2\tunauthorized\nPHONE3\tdevice\n");
    QImage screen(120, 260, QImage::Format_RGB32);
    screen.fill(QColor(200, 40, 90));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    screen.save(&buffer, "PNG");
    server.setScreen(QStringLiteral("PHONE3"), png);
    const QString answers =
        writeFile(QStringLiteral("answers.json"), R"({"androidChooseDevice": "Select device"})");
    startWith({{QStringLiteral("ANDROID_ADB_SERVER_PORT"), QString::number(server.port())},
               {QStringLiteral("SV_ALERT_ANSWERS"), answers}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(tool({"defaults", "write", "androidScreenshotLastUsedDevice", "PHONE3"}).exitCode, 0);

    ASSERT_EQ(app({"--action", "capture-android"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return historyRows() == 1; }, 30000)) << m_log.toStdString();
    const QStringList lines = alerts().trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 1) << alerts().toStdString();
    const QJsonObject chooser = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(chooser.value("title").toString(),
              QStringLiteral("Multiple Android devices have been found"));
    EXPECT_EQ(chooser.value("choices").toArray(), (QJsonArray{"EMU1", "PHONE3"}));
    EXPECT_EQ(chooser.value("selected").toString(), QStringLiteral("PHONE3"));
    const QStringList published =
        QDir(m_out).entryList({QStringLiteral("Android-Screen-Shot-*.png")}, QDir::Files);
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(readFile(m_out + '/' + published[0]), png);
    EXPECT_TRUE(server.requests().contains(QStringLiteral("host:tport:serial:PHONE3")));
}

TEST_F(DeviceCapture, AnAdbThatPrintsNothingOrNoAdbAtAllEndsInItsAlert) {
    // Whatever adb may be found talks to this server, never to one it would start.
    FakeAdbServer server;
    // A stand-in adb that lists one device and prints nothing for the screenshot; the SDK
    // places switched off, so that only PATH is searched.
    const QString bin = makeFolder(QStringLiteral("fake-adb"));
    const QString adb =
        writeFile(QStringLiteral("fake-adb/adb"),
                  "#!/bin/sh\n[ \"$1\" = devices ] && "
                  "{ printf 'List of devices attached\\nPHONE3\\tdevice\\n'; }\nexit 0\n");
    QFile::setPermissions(adb, QFile::permissions(adb) | QFileDevice::ExeOwner);
    // Only `which` besides it: the real adb in /usr/bin is not to be found.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/which"), bin + QStringLiteral("/which")));
    startWith({{QStringLiteral("PATH"), bin},
               {QStringLiteral("ANDROID_ADB_SERVER_PORT"), QString::number(server.port())}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(tool({"defaults", "write", "androidAdbLocations", "/nonexistent/adb"}).exitCode, 0);
    ASSERT_EQ(app({"--action", "capture-android"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return !alerts().isEmpty(); }, 20000)) << m_log.toStdString();
    EXPECT_TRUE(alerts().contains(
        "An error occurred while capturing a screenshot from your Android device."))
        << alerts().toStdString();
    EXPECT_TRUE(QDir(supportFolder()).entryList({"Android-Screen-Shot-*"}, QDir::Files).isEmpty());
    EXPECT_EQ(historyRows(), 0);

    // Gone: nothing on PATH or in the places of the setting.
    QFile::remove(adb);
    QFile::remove(m_home + QStringLiteral("/alerts.jsonl"));
    ASSERT_EQ(app({"--action", "capture-android"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return !alerts().isEmpty(); }, 20000)) << m_log.toStdString();
    EXPECT_TRUE(alerts().contains("'adb' could not be found on your system."))
        << alerts().toStdString();
}

TEST_F(DeviceCapture, TheChosenIosDevicesStillIsStoredAsPngAndUploaded) {
    if (QStandardPaths::findExecutable(QStringLiteral("idevice_id")).isEmpty())
        GTEST_SKIP() << "idevice_id is not installed (scripts/setup installs it)";
    FakeUsbmuxd usbmuxd(
        {{QStringLiteral("00008030-001A2B3C4D5E802E"), QStringLiteral("Phone One")},
         {QStringLiteral("00008101-000A1B2C3D4E5F60"), QStringLiteral("Tablet Two")}});
    // The still as a TIFF, from a stand-in idevicescreenshot first on PATH.
    QImage still(90, 180, QImage::Format_RGB32);
    still.fill(QColor(20, 90, 200));
    ASSERT_TRUE(still.save(home() + QStringLiteral("/still.png")));
    const QString tiff = home() + QStringLiteral("/still.tiff");
    ASSERT_EQ(runProcess(QStringLiteral("convert"), {home() + QStringLiteral("/still.png"), tiff})
                  .exitCode,
              0);
    const QString bin = makeFolder(QStringLiteral("fake-ios"));
    const QString shot = writeFile(QStringLiteral("fake-ios/idevicescreenshot"),
                                   "#!/bin/sh\ncp '" + tiff.toUtf8() + "' \"$3\"\n");
    QFile::setPermissions(shot, QFile::permissions(shot) | QFileDevice::ExeOwner);
    const QString answers =
        writeFile(QStringLiteral("ios-answers.json"), R"({"iosChooseDevice": "Select device"})");
    startWith({{QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin")},
               {QStringLiteral("USBMUXD_SOCKET_ADDRESS"), usbmuxd.socketAddress()},
               {QStringLiteral("SV_ALERT_ANSWERS"), answers}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(
        tool({"defaults", "write", "iOSScreenshotLastUsedDevice", "00008101-000A1B2C3D4E5F60"})
            .exitCode,
        0);
    ASSERT_EQ(app({"--action", "capture-ios"}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return historyRows() == 1; }, 30000)) << m_log.toStdString();
    const QStringList lines = alerts().trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 1) << alerts().toStdString();
    const QJsonObject chooser = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(chooser.value("choices").toArray(), (QJsonArray{"Phone One", "Tablet Two"}));
    EXPECT_EQ(chooser.value("selected").toString(), QStringLiteral("Tablet Two"));
    const QStringList published =
        QDir(m_out).entryList({QStringLiteral("iOS-Screen-Shot-*.png")}, QDir::Files);
    ASSERT_EQ(published.size(), 1);
    const QByteArray stored = readFile(m_out + '/' + published[0]);
    EXPECT_TRUE(stored.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(90, 180));
}
