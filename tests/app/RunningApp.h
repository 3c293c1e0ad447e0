#pragma once

// The application running headless for a test, as a user starts it: its own D-Bus name (so
// `sv` reaches this instance only), no local endpoint, the browser and alerts written to logs
// in the test's HOME. Helpers run svtool, sv and second starts in the same environment.

#include "TestEnvironment.h"
#include "WindowFocus.h"
#include "platform/Paths.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <unistd.h>

namespace sv::test {

class RunningApp {
public:
    RunningApp() {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.insert("SV_BROWSER_LOG", browserLog());
        m_env.insert("SV_ALERT_LOG", alertLog());
        m_env.insert("SV_LOCAL_ENDPOINT_PORT", "off");
        m_env.insert("SV_FOCUS_LOG", focusLog());
        m_env.insert("SV_DBUS_NAME", QStringLiteral("net.lumeno.Skyvessel.App%1").arg(::getpid()));
    }
    ~RunningApp() { stop(); }

    static QString browserLog() { return home() + "/browser.log"; }
    static QString alertLog() { return home() + "/alerts.jsonl"; }
    QProcessEnvironment& environment() { return m_env; }
    // The bus name this instance answers on.
    QString dbusName() const { return m_env.value(QStringLiteral("SV_DBUS_NAME")); }

    // False (with the log in `why`) when it did not come up within 30 s.
    bool start(std::string* why) {
        m_app.setProcessEnvironment(m_env);
        m_app.setProcessChannelMode(QProcess::MergedChannels);
        m_app.start(programPath("skyvessel"), {});
        const bool up = waitUntil(
            [&] {
                m_app.waitForReadyRead(50);
                m_log += m_app.readAll();
                return m_log.contains("Press Ctrl+C") || m_app.state() == QProcess::NotRunning;
            },
            30000);
        *why = m_log.toStdString();
        return up && m_log.contains("Press Ctrl+C");
    }
    qint64 processId() const { return m_app.processId(); }
    // Whether the application's output holds `text` after `from` (a length of output() read
    // earlier), waiting up to `ms` for it.
    bool waitForOutput(const QByteArray& text, qsizetype from = 0, int ms = 20000) {
        return waitUntil(
            [&] {
                m_app.waitForReadyRead(20);
                m_log += m_app.readAll();
                return m_log.indexOf(text, from) >= 0;
            },
            ms);
    }
    // The output so far.
    const QByteArray& output() {
        m_log += m_app.readAll();
        return m_log;
    }
    void stop() {
        if (m_app.state() == QProcess::NotRunning)
            return;
        m_app.terminate();
        if (!m_app.waitForFinished(10000))
            m_app.kill();
    }

    ProcessRun run(const QString& program, const QStringList& arguments) const {
        return runProcess(program, arguments, {}, false, m_env, 60000);
    }
    ProcessRun svtool(const QStringList& arguments) const {
        return run(programPath("svtool"), arguments);
    }
    ProcessRun sv(const QStringList& arguments) const { return run(programPath("sv"), arguments); }
    // svtool runs one after the other; false, with the refused one and why, at the first that
    // fails.
    bool svtoolAll(const QList<QStringList>& runs, std::string* why) const {
        for (const QStringList& arguments : runs) {
            const ProcessRun ran = svtool(arguments);
            if (ran.exitCode != 0) {
                *why = (arguments.join(' ') + QStringLiteral(": ") + ran.err).toStdString();
                return false;
            }
        }
        return true;
    }
    // The defaults of a returning user: the agreement, the welcome and what is new all seen.
    static QList<QStringList> returningUser() {
        return {{"defaults", "write", "hasAcceptedEula", "true", "--type", "bool"},
                {"defaults", "write", "WelcomeSkyvessel5Seen", "true", "--type", "bool"},
                {"defaults", "write", "firstLaunchOfSkyvessel6", "true", "--type", "bool"},
                {"defaults", "write", "hasSeenLatestWhatsNew_8", "true", "--type", "bool"}};
    }
    // A second start with a URL, as the desktop hands over a redirect.
    ProcessRun open(const QString& url) const { return run(programPath("skyvessel"), {url}); }

    // The alerts shown so far, one JSON object each.
    static QList<QJsonObject> alerts() {
        QList<QJsonObject> lines;
        QFile f(alertLog());
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    lines << QJsonDocument::fromJson(line).object();
        return lines;
    }
    // Everything the application logged so far, all files together.
    static QString logText() {
        QString text;
        QDirIterator it(paths::logFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll());
        }
        return text;
    }
    static QString keyring(const QString& account) {
        return runProcess("secret-tool", {"lookup", "service", "Skyvessel", "account", account})
            .text();
    }
    static bool hasTools(const QStringList& tools, std::string* missing) {
        for (const QString& t : tools)
            if (QStandardPaths::findExecutable(t).isEmpty()) {
                *missing = t.toStdString() + " is not installed";
                return false;
            }
        return true;
    }

private:
    QProcessEnvironment m_env;
    QProcess m_app;
    QByteArray m_log;
};

} // namespace sv::test
