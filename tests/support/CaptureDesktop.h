#pragma once

// A desktop for capture tests: an Xvfb display of a chosen size with openbox, the application
// running on it with the `local` test connection active, and the tools that drive it.

#include "ProcessRun.h"
#include "TestEnvironment.h"
#include "WindowFocus.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace sv::test {

class CaptureDesktop : public ::testing::Test {
protected:
    // Call from SetUp (ASSERTs inside).
    void startDesktop(const QString& size, const QMap<QString, QString>& extraEnvironment = {}) {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "identify"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        m_home = home();
        m_env = QProcessEnvironment::systemEnvironment();
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("exec Xvfb -displayfd 1 -screen 0 %1x24 -nolisten tcp 2>/dev/null")
                 .arg(size)});
        ASSERT_TRUE(waitUntil(
            [&] { return m_xvfb.waitForReadyRead(100) || m_xvfb.bytesAvailable() > 0; }, 20000));
        const QString display =
            QStringLiteral(":") + QString::fromLatin1(m_xvfb.readAllStandardOutput()).trimmed();
        m_env.insert(QStringLiteral("DISPLAY"), display);
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
        m_env.insert(QStringLiteral("SV_ENABLE_LOCAL_BRANCH"), QStringLiteral("1"));
        m_env.insert(QStringLiteral("SV_LOCAL_ENDPOINT_PORT"), QStringLiteral("off"));
        m_env.insert(QStringLiteral("SV_DBUS_NAME"),
                     QStringLiteral("net.lumeno.Skyvessel.Capture%1").arg(::getpid()));
        m_env.insert(QStringLiteral("SV_ALERT_LOG"), m_home + QStringLiteral("/alerts.jsonl"));
        m_env.insert(QStringLiteral("SV_FOCUS_LOG"), focusLog());
        for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it)
            m_env.insert(it.key(), it.value());
        m_wm.setProcessEnvironment(m_env);
        m_wm.start(QStringLiteral("openbox"), {});
        ASSERT_TRUE(m_wm.waitForStarted());

        m_out = m_home + QStringLiteral("/published");
        QDir().mkpath(m_out);
        const auto added =
            tool({"connections", "add", "local", "--name", "Here", "--field", "savePath=" + m_out});
        ASSERT_EQ(added.exitCode, 0) << added.text().toStdString();
    }
    void startApp() {
        m_app.setProcessEnvironment(m_env);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(programPath(QStringLiteral("skyvessel")), {});
        ASSERT_TRUE(waitUntil(
            [&] {
                m_app.waitForReadyRead(50);
                m_log += m_app.readAll();
                return m_log.contains("Press Ctrl+C") || m_app.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_TRUE(m_log.contains("Press Ctrl+C")) << m_log.toStdString();
    }
    // Waits until the application has written `text` (its log goes to the console too) `times`
    // times in all.
    bool waitForLog(const QByteArray& text, int timeoutMs = 30000, int times = 1) {
        return waitUntil(
                   [&] {
                       m_app.waitForReadyRead(50);
                       m_log += m_app.readAll();
                       return m_log.count(text) >= times || m_app.state() == QProcess::NotRunning;
                   },
                   timeoutMs) &&
               m_log.count(text) >= times;
    }
    void stopApp() {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.terminate();
            if (!m_app.waitForFinished(10000))
                m_app.kill();
            m_app.waitForFinished(2000);
        }
        m_log += m_app.readAll();
    }
    void TearDown() override {
        stopApp();
        for (QProcess* p : {&m_wm, &m_xvfb})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
            }
    }

    ProcessRun run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
        return runProcess(program, args, input, false, m_env, 60000);
    }
    ProcessRun tool(const QStringList& args) {
        return run(programPath(QStringLiteral("svtool")), args);
    }
    ProcessRun app(const QStringList& args) {
        return run(programPath(QStringLiteral("skyvessel")), args);
    }
    ProcessRun xdotool(const QStringList& args) { return run(QStringLiteral("xdotool"), args); }

    QString supportFolder() const { return m_home + QStringLiteral("/.local/share/Skyvessel 5"); }
    QStringList captures(const QString& pattern = QStringLiteral("Screen-Capture-*")) const {
        return QDir(supportFolder()).entryList({pattern}, QDir::Files, QDir::Name);
    }
    int historyRows() {
        const auto listed = tool({"history", "list", "--json"});
        return QJsonDocument::fromJson(listed.out).array().size();
    }
    // The capture overlay is up (and takes the pointer).
    bool waitForOverlay(bool shown = true) {
        return waitUntil(
            [&] {
                const auto found =
                    xdotool({"search", "--onlyvisible", "--class", "skyvessel-capture"});
                return shown ? !found.text().isEmpty() : found.text().isEmpty();
            },
            20000);
    }
    // "W H" of an image file as ImageMagick reads it.
    QString identify(const QString& path, const QString& format = QStringLiteral("%w %h")) {
        const auto r = runProcess(QStringLiteral("identify"),
                                  {QStringLiteral("-format"), format, path}, {}, true);
        return r.text();
    }

    QString m_home, m_out;
    QProcessEnvironment m_env;
    QProcess m_xvfb, m_wm, m_app;
    QByteArray m_log;
};

} // namespace sv::test
