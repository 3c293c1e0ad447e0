#pragma once

// The two web sites a visitor's browser meets (tests/support/visited_sites.py): the page's own
// site serving a folder on 127.0.0.1, and another host on 127.0.0.2, each logging the requests
// it receives. After the browser has ended, settle() makes a request of its own to each and
// waits until both are logged, so every request the browser made is in requests().

#include "ProcessRun.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace sv::test {

class VisitedSites {
public:
    VisitedSites(const QString& folder, const QString& log)
        : m_log(log) {
        QFile::remove(log);
        m_process.start(
            QStringLiteral("python3"),
            {sourceDir() + QStringLiteral("/tests/support/visited_sites.py"), folder, log});
    }
    ~VisitedSites() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    VisitedSites(const VisitedSites&) = delete;
    VisitedSites& operator=(const VisitedSites&) = delete;

    // Waits until both listen; false (with the reason) when they did not start.
    bool ready(QString* why) {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(15000)) {
                *why = QString::fromUtf8(m_process.readAllStandardError());
                return false;
            }
        }
        const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
        if (words.size() != 3 || words[0] != "ports") {
            *why = QStringLiteral("unexpected start line");
            return false;
        }
        m_pagePort = words[1].toInt();
        m_otherPort = words[2].toInt();
        return true;
    }

    QString pageSite() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_pagePort); }
    QString otherHost() const { return QStringLiteral("127.0.0.2:%1").arg(m_otherPort); }
    QString otherSite() const { return QStringLiteral("http://") + otherHost(); }

    // Each site's own request after everything before it; false when one is not logged.
    bool settle() {
        ++m_round;
        const QString mark = QStringLiteral("/settled-%1").arg(m_round);
        for (const QString& site : {pageSite(), otherSite()})
            runProcess(QStringLiteral("curl"), {"--silent", "--output", "/dev/null", site + mark});
        return waitUntil(
            [&] {
                const QStringList seen = requests();
                return seen.contains(QStringLiteral("page ") + mark) &&
                       seen.contains(QStringLiteral("other ") + mark);
            },
            30000);
    }

    // "page PATH" and "other PATH", in the order received; the sites' own marks left out.
    QStringList requests() const {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(readFile(m_log)).split(QLatin1Char('\n')))
            if (!line.isEmpty())
                lines << line;
        return lines;
    }
    QStringList requestsTo(const QString& site) const {
        QStringList paths;
        for (const QString& line : requests())
            if (line.startsWith(site + QLatin1Char(' ')) &&
                !line.contains(QLatin1String("/settled-")))
                paths << line.section(QLatin1Char(' '), 1);
        return paths;
    }

private:
    QString m_log;
    QProcess m_process;
    int m_pagePort = 0;
    int m_otherPort = 0;
    int m_round = 0;
};

} // namespace sv::test
