// The SFTP page from Test to stored record, against `sftp -b` putting the same test page to the
// same sshd on loopback, in one run: the page's form is filled (a key file chosen through the
// file panel), its test runs and the record and keyring items are committed; the reference
// logs in with the same key and puts the connection test's page. Each figure is the median of
// SV_BENCH_ROUNDS rounds (default 10); the ratio ours/reference is printed. Run through
// bench/sftp-page.

#include "BenchHome.h"
#include "connections/pages/WizardSshViewController.h"
#include "peers/SshdPeer.h"
#include "platform/FilePanel.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace sv;
using namespace sv::test;

namespace {

// One page run from Test to the stored record, in seconds.
std::optional<double> timePage(const SshdPeer& ssh, int round) {
    WizardSFTPViewController page;
    page.setField(QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(ssh.port()));
    page.setField(QStringLiteral("username"), ssh.user());
    page.setField(QStringLiteral("path"), ssh.dataFolder());
    page.setField(QStringLiteral("url"), QStringLiteral("bench.test/%1").arg(round));
    page.chooseFile(QStringLiteral("privateKey"));
    bool done = false;
    bool stored = false;
    QObject::connect(&page, &WizardManageConnectionViewController::testSucceeded,
                     [&](const QString& key) {
                         stored = VXCoreDataService::sharedInstance().hasConnectionWithKey(key);
                         done = true;
                     });
    QObject::connect(
        &page, &WizardManageConnectionViewController::testFailed, [&](const QString& text) {
            std::fprintf(stderr, "bench/sftp-page: the test failed: %s\n", qPrintable(text));
            done = true;
        });
    QElapsedTimer clock;
    clock.start();
    page.testConnection();
    while (!done && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!stored)
        return std::nullopt;
    return seconds;
}

std::optional<double> timeProgram(const QString& program, const QStringList& arguments) {
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench/sftp-page: %s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        return std::nullopt;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

template <typename F> std::optional<double> median(int rounds, F run) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<double> t = run(i);
        if (!t)
            return std::nullopt;
        times.push_back(*t);
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    bench::useMemoryServices();
    const int rounds = bench::benchRounds(10);
    const QString page = bench::copyTestPage(home.path());

    SshdPeer ssh;
    if (Status s = ssh.start(); !s) {
        std::fprintf(stderr, "bench/sftp-page: sshd: %s\n", qPrintable(s.error().message));
        return 1;
    }
    FilePanel::setShared(std::make_shared<FixedFilePanel>(ssh.clientKeyPath()));
    const auto ours = median(rounds, [&](int i) { return timePage(ssh, i); });

    const QString batch = home.path() + QStringLiteral("/batch");
    {
        QFile b(batch);
        if (!b.open(QIODevice::WriteOnly))
            return 1;
        b.write(QStringLiteral("put %1 %2/ref.html\n").arg(page, ssh.dataFolder()).toUtf8());
    }
    const auto reference = median(rounds, [&](int) {
        return timeProgram(QStringLiteral("sftp"),
                           {QStringLiteral("-q"), QStringLiteral("-b"), batch, QStringLiteral("-P"),
                            QString::number(ssh.port()), QStringLiteral("-i"), ssh.clientKeyPath(),
                            QStringLiteral("-o"), QStringLiteral("IdentitiesOnly=yes"),
                            QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=/dev/null"),
                            QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=no"),
                            QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                            ssh.user() + QStringLiteral("@127.0.0.1")});
    });
    if (!ours || !reference) {
        std::printf("sftp-page        failed (see above)\n");
        return 1;
    }
    std::printf("the test page (%lld bytes), median of %d rounds\n",
                static_cast<long long>(QFileInfo(page).size()), rounds);
    std::printf("sftp-page        ours %7.1f ms   sftp -b      %7.1f ms   time ours/sftp -b %.2f\n",
                *ours * 1000, *reference * 1000, *ours / *reference);
    return 0;
}
