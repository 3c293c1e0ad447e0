// Side-by-side connection tests: the time from the start of our SFTP, FTP and S3 connection tests
// to their final report, against the same small page sent once by `sftp -b`, `curl -T` and the
// AWS SDK for JavaScript's PutObject (bench/s3-upload-sdk.js) to the same servers on loopback
// (the test peers: sshd, pure-ftpd, s3rver), in one run. Each figure is the best of
// SV_BENCH_ROUNDS rounds (default 5); the three ratios ours/reference are printed. The FTP pair
// needs root (pure-ftpd); without it that line says so. Run through bench/connection-test.

#include "BenchHome.h"
#include "TestEnvironment.h"
#include "deletion/connectiontest/ConnectionTest.h"
#include "peers/FtpPeer.h"
#include "peers/PeerSupport.h"
#include "peers/S3Peer.h"
#include "peers/SshdPeer.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/MemoryClipboard.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <mutex>
#include <optional>

using namespace sv;
using namespace sv::test;

namespace {

struct Final {
    bool success = false;
    QString text;
};

// One connection test from its start to its final report, in seconds.
std::optional<double> timeTest(const Dict& record, const SecretOverlay& overlay, Final& final) {
    std::mutex mutex;
    QString testId;
    std::optional<Final> seen;
    ScopedObserver observer(notes::testProgressNotification, [&](const Notification& n) {
        std::lock_guard lock(mutex);
        const bool success = dict::getBool(n.userInfo, QStringLiteral("success"));
        if (success || dict::getBool(n.userInfo, QStringLiteral("failure")))
            seen = Final{success, dict::getString(n.userInfo, QStringLiteral("progressText")) +
                                      QLatin1Char(' ') +
                                      dict::getString(n.userInfo, QStringLiteral("originalError"))};
    });
    QElapsedTimer clock;
    clock.start();
    ConnectionTest::testConnection(record, overlay);
    while (clock.elapsed() < 60000) {
        {
            std::lock_guard lock(mutex);
            if (seen)
                break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::lock_guard lock(mutex);
    if (!seen)
        return std::nullopt;
    final = *seen;
    return seconds;
}

// A program's wall time, or nothing when it failed.
std::optional<double> timeProgram(const QString& program, const QStringList& arguments) {
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench/connection-test: %s failed: %s\n", qPrintable(program),
                     p.readAllStandardError().constData());
        return std::nullopt;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

// The SDK script's own measure of its PutObject (node's start-up left out, as ours is).
std::optional<double> timeSdkPut(const QString& endpoint, const QString& bucket, const QString& key,
                                 const QString& file) {
    QProcess p;
    p.start(QStringLiteral("node"),
            {sourceDir() + QStringLiteral("/bench/s3-upload-sdk.js"), endpoint, bucket, key, file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench/connection-test: the SDK upload failed: %s\n",
                     p.readAllStandardError().constData());
        return std::nullopt;
    }
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype at = out.indexOf("seconds ");
    if (at < 0)
        return std::nullopt;
    return out.mid(at + 8).trimmed().toDouble();
}

template <typename F> std::optional<double> best(int rounds, F run) {
    std::optional<double> out;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<double> t = run();
        if (!t)
            return std::nullopt;
        out = out ? std::min(*out, *t) : *t;
    }
    return out;
}

void report(const char* name, std::optional<double> ours, const char* reference,
            std::optional<double> theirs) {
    if (!ours || !theirs) {
        std::printf("%-16s failed (see above)\n", name);
        return;
    }
    std::printf("%-16s ours %7.1f ms   %-12s %7.1f ms   time ours/%s %.2f\n", name, *ours * 1000,
                reference, *theirs * 1000, reference, *ours / *theirs);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    bench::useMemoryServices();
    const int rounds = bench::benchRounds(5);
    const QString page = bench::copyTestPage(home.path());
    std::printf("the test page (%lld bytes), best of %d rounds\n",
                static_cast<long long>(QFileInfo(page).size()), rounds);
    Final final;

    // SFTP
    SshdPeer ssh;
    if (Status s = ssh.start(); !s) {
        std::fprintf(stderr, "bench/connection-test: sshd: %s\n", qPrintable(s.error().message));
        return 1;
    }
    const Dict sftp{{QStringLiteral("key"), QStringLiteral("bench-sftp")},
                    {QStringLiteral("uploadMethod"), QStringLiteral("sftp")},
                    {QStringLiteral("hostname"), QStringLiteral("127.0.0.1:%1").arg(ssh.port())},
                    {QStringLiteral("username"), ssh.user()},
                    {QStringLiteral("savePath"), ssh.dataFolder()},
                    {QStringLiteral("url"), QStringLiteral("https://bench.test")},
                    {QStringLiteral("privateKeyBookmarkUrl"), ssh.clientKeyPath()}};
    const auto oursSftp = best(rounds, [&] { return timeTest(sftp, {}, final); });
    if (!final.success)
        std::fprintf(stderr, "bench/connection-test: the SFTP test failed: %s\n",
                     qPrintable(final.text));
    const QString batch = home.path() + QStringLiteral("/batch");
    {
        QFile b(batch);
        b.open(QIODevice::WriteOnly);
        b.write(QStringLiteral("put %1 %2/ref.html\n").arg(page, ssh.dataFolder()).toUtf8());
    }
    const auto refSftp = best(rounds, [&] {
        return timeProgram(QStringLiteral("sftp"),
                           {QStringLiteral("-q"), QStringLiteral("-b"), batch, QStringLiteral("-P"),
                            QString::number(ssh.port()), QStringLiteral("-i"), ssh.clientKeyPath(),
                            QStringLiteral("-o"), QStringLiteral("IdentitiesOnly=yes"),
                            QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=/dev/null"),
                            QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=no"),
                            QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                            ssh.user() + QStringLiteral("@127.0.0.1")});
    });
    report("sftp-test", final.success ? oursSftp : std::nullopt, "sftp -b", refSftp);

    // FTP
    if (runsAsRoot()) {
        FtpPeer::Options options;
        options.tls = FtpPeer::Tls::Off;
        FtpPeer ftp(options);
        if (Status s = ftp.start(); !s) {
            std::fprintf(stderr, "bench/connection-test: pure-ftpd: %s\n",
                         qPrintable(s.error().message));
            return 1;
        }
        const Dict record{
            {QStringLiteral("key"), QStringLiteral("bench-ftp")},
            {QStringLiteral("uploadMethod"), QStringLiteral("ftp")},
            {QStringLiteral("ftp_server"), QStringLiteral("127.0.0.1:%1").arg(ftp.port())},
            {QStringLiteral("ftp_username"), ftp.user()},
            {QStringLiteral("ftp_url"), QStringLiteral("https://bench.test")},
            {QStringLiteral("ftp_passive"), true}};
        const SecretOverlay secret{{QStringLiteral("connection-bench-ftp-ftp"), ftp.password()}};
        final = {};
        const auto ours = best(rounds, [&] { return timeTest(record, secret, final); });
        if (!final.success)
            std::fprintf(stderr, "bench/connection-test: the FTP test failed: %s\n",
                         qPrintable(final.text));
        const auto reference = best(rounds, [&] {
            return timeProgram(QStringLiteral("curl"),
                               {QStringLiteral("-s"), QStringLiteral("-T"), page,
                                QStringLiteral("--user"),
                                ftp.user() + QLatin1Char(':') + ftp.password(),
                                ftp.url(QStringLiteral("ref.html"))});
        });
        report("ftp-test", final.success ? ours : std::nullopt, "curl -T", reference);
    } else {
        std::printf("%-16s skipped: pure-ftpd must be started as root\n", "ftp-test");
    }

    // S3
    S3Peer s3;
    if (Status s = s3.start(); !s) {
        std::fprintf(stderr, "bench/connection-test: s3rver: %s\n", qPrintable(s.error().message));
        return 1;
    }
    const QString host = s3.endpoint().mid(QStringLiteral("http://").size());
    const Dict record{{QStringLiteral("key"), QStringLiteral("bench-s3")},
                      {QStringLiteral("uploadMethod"), QStringLiteral("s3")},
                      {QStringLiteral("s3_bucket"), s3.bucket()},
                      {QStringLiteral("s3_access_key"), s3.accessKey()},
                      {QStringLiteral("s3_region"), host},
                      {QStringLiteral("s3_pathStyle"), true},
                      {QStringLiteral("s3_ssl"), false}};
    const SecretOverlay secret{{QStringLiteral("connection-bench-s3-s3"), s3.secretKey()}};
    final = {};
    const auto oursS3 = best(rounds, [&] { return timeTest(record, secret, final); });
    if (!final.success)
        std::fprintf(stderr, "bench/connection-test: the S3 test failed: %s\n",
                     qPrintable(final.text));
    const auto refS3 = best(rounds, [&] {
        return timeSdkPut(s3.endpoint(), s3.bucket(), QStringLiteral("ref.html"), page);
    });
    report("s3-test", final.success ? oursS3 : std::nullopt, "SDK put", refS3);
    return 0;
}
