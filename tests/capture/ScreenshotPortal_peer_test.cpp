// The screenshot tool on a Wayland desktop: it asks the desktop portal (a python-dbusmock
// stand-in on the session bus that answers with a fixture's file) and writes that picture in
// the requested format; a cancel in the portal writes nothing.
#include "ProcessRun.h"
#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

const QString kName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

QString pythonWithDbusmock() {
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")})
        if (runProcess(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")})
                .exitCode == 0)
            return python;
    return {};
}

class Portal : public ::testing::Test {
protected:
    void SetUp() override {
        m_python = pythonWithDbusmock();
        if (m_python.isEmpty())
            GTEST_SKIP() << "python3-dbusmock is not installed (scripts/setup installs it)";
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        m_log = home() + QStringLiteral("/portal.log");
        m_mock.start(m_python, {"-m", "dbusmock", "-l", m_log, kName, kPath,
                                "org.freedesktop.portal.Screenshot"});
        ASSERT_TRUE(waitUntil(
            [] {
                return QDBusConnection::sessionBus()
                    .interface()
                    ->isServiceRegistered(kName)
                    .value();
            },
            20000));
    }
    void TearDown() override {
        if (m_mock.state() != QProcess::NotRunning) {
            m_mock.terminate();
            if (!m_mock.waitForFinished(5000))
                m_mock.kill();
        }
    }
    // The portal answers each call with `response` and the file URL, after a moment.
    void answer(int response, const QString& file) {
        const QString code =
            QStringLiteral(
                "token = args[1].get('handle_token', 't')\n"
                "path = '/org/freedesktop/portal/desktop/request/mock/' + token\n"
                "self.AddObject(path, 'org.freedesktop.portal.Request', {}, [])\n"
                "from gi.repository import GLib\n"
                "def answer(path=path):\n"
                "    objects[path].EmitSignal('org.freedesktop.portal.Request', 'Response', "
                "'ua{sv}', [dbus.UInt32(%1), {'uri': '%2'}])\n"
                "    return False\n"
                "GLib.timeout_add(100, answer)\n"
                "ret = dbus.ObjectPath(path)\n")
                .arg(response)
                .arg(QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded()));
        QDBusMessage add = QDBusMessage::createMethodCall(
            kName, kPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"));
        add << QStringLiteral("org.freedesktop.portal.Screenshot") << QStringLiteral("Screenshot")
            << QStringLiteral("sa{sv}") << QStringLiteral("o") << code;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(add);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }
    ProcessRun capture(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.remove(QStringLiteral("DISPLAY"));
        return runProcess(programPath(QStringLiteral("skyvessel")),
                          QStringList{"--screencapture"} + args, {}, true, env, 60000);
    }

    QString m_python, m_log;
    QProcess m_mock;
};

} // namespace

TEST_F(Portal, ANonInteractiveCaptureIsTheFixtureReEncodedAsJpeg) {
    QImage fixture(320, 240, QImage::Format_RGB32);
    fixture.fill(QColor(250, 140, 20));
    const QString handed = home() + QStringLiteral("/handed.png");
    ASSERT_TRUE(fixture.save(handed));
    answer(0, handed);
    const QString out = home() + QStringLiteral("/out.jpg");
    const auto ran = capture({"-x", "-tjpg", out});
    ASSERT_EQ(ran.exitCode, 0) << ran.text().toStdString();
    EXPECT_EQ(readFile(out).left(2), QByteArray("\xFF\xD8", 2));
    EXPECT_EQ(QImageReader(out).size(), QSize(320, 240));
    EXPECT_FALSE(QFile::exists(handed)) << "the portal's file is moved into the capture";
    const QByteArray log = readFile(m_log);
    EXPECT_TRUE(log.contains("Screenshot \"\" {") && log.contains("\"interactive\": False"))
        << log.toStdString();
}

TEST_F(Portal, ACancelInThePortalWritesNothing) {
    const QString handed = writeFile(QStringLiteral("handed.png"), "x");
    answer(1, handed);
    const QString out = home() + QStringLiteral("/out.png");
    const auto ran = capture({"-i", "-x", "-tpng", out});
    EXPECT_EQ(ran.exitCode, 1) << ran.text().toStdString();
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(readFile(m_log).contains("\"interactive\": True"));
}
