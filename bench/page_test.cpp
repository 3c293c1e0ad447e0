// The S3 connection page's Test and Save, from the press of the button to the stored record (its
// connection test's upload of the test page and the commit of secret and record), against the
// AWS SDK for JavaScript's PutObject of the same test page (bench/s3-upload-sdk.js) to the same
// s3rver on loopback, in one run. Each side's figure is the median of SV_BENCH_ROUNDS rounds
// (default 10); the ratio ours/reference is printed. Run through bench/page-test.

#include "BenchHome.h"
#include "TestEnvironment.h"
#include "connections/pages/WizardS3ViewController.h"
#include "peers/S3Peer.h"
#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/MemoryClipboard.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"
#include "transports/ProviderHosts.h"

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

// One Test and Save of a new S3 page until its record is stored, in seconds.
std::optional<double> timePage(const S3Peer& peer) {
    WizardS3ViewController page;
    page.setBucket(peer.bucket());
    page.setAccessKey(peer.accessKey());
    page.setSecretKey(peer.secretKey());
    page.setPathStyle(true);
    page.setSsl(false);
    bool stored = false;
    QString failure;
    QObject::connect(&page, &WizardManageConnectionViewController::testSucceeded,
                     [&](const QString& key) {
                         stored = VXCoreDataService::sharedInstance().hasConnectionWithKey(key);
                     });
    QObject::connect(
        &page, &WizardManageConnectionViewController::testFailed,
        [&](const QString& text) { failure = text.isEmpty() ? QStringLiteral("failed") : text; });
    QElapsedTimer clock;
    clock.start();
    page.testConnection();
    while (!stored && failure.isEmpty() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!stored) {
        std::fprintf(stderr, "bench/page-test: the page's test did not store: %s\n",
                     qPrintable(failure));
        return std::nullopt;
    }
    return seconds;
}

// The SDK script's own measure of its PutObject (node's start-up left out, as the page's).
std::optional<double> timeSdkPut(const S3Peer& peer, const QString& file) {
    QProcess p;
    p.start(QStringLiteral("node"),
            {sourceDir() + QStringLiteral("/bench/s3-upload-sdk.js"), peer.endpoint(),
             peer.bucket(), QStringLiteral("ref.html"), file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench/page-test: the SDK upload failed: %s\n",
                     p.readAllStandardError().constData());
        return std::nullopt;
    }
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype at = out.indexOf("seconds ");
    return at < 0 ? std::nullopt : std::optional<double>(out.mid(at + 8).trimmed().toDouble());
}

template <typename F> std::optional<double> median(int rounds, F run) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const std::optional<double> t = run();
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
    const QString file = bench::copyTestPage(home.path());
    S3Peer peer;
    if (Status s = peer.start(); !s) {
        std::fprintf(stderr, "bench/page-test: s3rver: %s\n", qPrintable(s.error().message));
        return 1;
    }
    UserDefaults::standard().setString(providerhosts::s3GlobalHost().key,
                                       peer.endpoint().mid(QStringLiteral("http://").size()));
    std::printf("the S3 page's Test and Save against s3rver (the test page, %lld bytes), median of "
                "%d rounds\n",
                static_cast<long long>(QFileInfo(file).size()), rounds);
    const auto ours = median(rounds, [&] { return timePage(peer); });
    const auto reference = median(rounds, [&] { return timeSdkPut(peer, file); });
    if (!ours || !reference) {
        std::printf("page-test        failed (see above)\n");
        return 1;
    }
    std::printf(
        "page-test        ours %7.1f ms   SDK put %7.1f ms   time ours/SDK put %.2f (budget 1.5)\n",
        *ours * 1000, *reference * 1000, *ours / *reference);
    return 0;
}
