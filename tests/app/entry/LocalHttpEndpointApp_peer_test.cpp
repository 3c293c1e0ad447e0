// The running application's endpoint under another user's flood, started as a desktop starts it
// (a soft limit of 1,024 open files): 1,100 idle connections and 30 slow clients of another user
// leave it running, `sv --status` and `sv --share` answered throughout, its descriptors within
// the cap, and its open-file limit raised at start.

#include "app/RunningApp.h"
#include "support/LoopbackClients.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace sv;
using test::LoopbackClients;

namespace {

int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// "Max open files  SOFT  HARD  files" of /proc/PID/limits.
QStringList openFileLimits(qint64 pid) {
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max open files"))
            return QString::fromLatin1(line.mid(14)).split(' ', Qt::SkipEmptyParts);
    return {};
}

int descriptorsOf(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

} // namespace

TEST(EndpointOfTheApp, StaysUpAndAnswersTheUserThroughAnotherUsersFlood) {
    if (auto reason = LoopbackClients::otherUserUnavailable())
        GTEST_SKIP() << reason->toStdString();
    test::RunningApp app;
    const int port = freePort();
    app.environment().insert("SV_LOCAL_ENDPOINT_PORT", QString::number(port));
    // Started with the soft limit most desktops give.
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit desktop = original;
    desktop.rlim_cur = std::min<rlim_t>(1024, original.rlim_max);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &desktop), 0);
    std::string why;
    const bool started = app.start(&why);
    ::setrlimit(RLIMIT_NOFILE, &original);
    ASSERT_TRUE(started) << why;
    const qint64 pid = app.processId();
    const QStringList limits = openFileLimits(pid);
    ASSERT_GE(limits.size(), 2);
    EXPECT_EQ(limits[0].toStdString(), limits[1].toStdString())
        << "the soft limit is raised to the hard one";

    const auto statusAnswers = [&] {
        const auto status = app.sv({"--status", "--json"});
        return status.exitCode == 0 &&
               QJsonDocument::fromJson(status.out).object().contains("version");
    };
    ASSERT_TRUE(test::waitUntil(statusAnswers, 15000)) << "the endpoint is up";
    const int baseline = descriptorsOf(pid);

    LoopbackClients idle(port, QStringLiteral("idle"), 1100, LoopbackClients::kNobody);
    ASSERT_TRUE(idle.ready()) << idle.errors().toStdString();
    LoopbackClients slow(port, QStringLiteral("slow"), 30, LoopbackClients::kNobody);
    ASSERT_TRUE(slow.ready()) << slow.errors().toStdString();
    const QString shared = test::writeFile("files/shared.txt", "shared");
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(statusAnswers());
        // The endpoint's cap of 32 connections, with room for what the application opens
        // meanwhile on its own.
        EXPECT_LE(descriptorsOf(pid), baseline + 32 + 16);
        QThread::msleep(200);
    }
    const auto share = app.sv({"--share", shared});
    EXPECT_EQ(QJsonDocument::fromJson(share.out).object().value("success").toBool(), true)
        << share.out.toStdString() << share.err.toStdString();
    const auto idleReport = idle.finish();
    const auto slowReport = slow.finish();
    EXPECT_GE(idleReport.opened, 1100);
    EXPECT_EQ(idleReport.answered + slowReport.answered, 0) << "another user is told nothing";
    EXPECT_TRUE(statusAnswers());
    EXPECT_TRUE(QDir(QStringLiteral("/proc/%1").arg(pid)).exists()) << "still running";
}
