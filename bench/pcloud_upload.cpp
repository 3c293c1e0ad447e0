// The pCloud upload of a 500 MiB file (SV_BENCH_MIB) to a pCloud stand-in on loopback over TLS,
// with our client and with `curl -F` in one run: each runs as its own process (ours is this
// program with --client), timed from start to exit, best of SV_BENCH_ROUNDS (default 3). Prints
// both times, their ratio and our client's peak resident memory, whose budget is 64 MiB: the
// multipart body streams from the file, where a body built in memory would hold the whole file.
#include "BenchProcess.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/TestCertificate.h"
#include "providers/drives/PcloudApiClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace sv::bench;

namespace {

int client(QCoreApplication& app, const QString& host, const QString& path) {
    auto c = std::make_shared<sv::PcloudApiClient>(QStringLiteral("bench-token"), host);
    int rc = 1;
    c->uploadFileWithPath(
        path, QStringLiteral("input.bin"),
        [&](const std::optional<sv::Error>& e, const QString& link, const QString&) {
            rc = !e && link == QLatin1String("https://x/1") ? 0 : 1;
            if (e)
                std::fprintf(stderr, "pcloud_upload: %s\n", e->message.toUtf8().constData());
            app.quit();
        },
        {});
    app.exec();
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--client"))
        return client(app, args.at(2), args.at(3));

    const qint64 mib = setting("SV_BENCH_MIB", 500);
    const int rounds = int(setting("SV_BENCH_ROUNDS", 3));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.bin"));
    if (!writeInputFile(path, mib))
        return 2;
    QString error;
    const auto cert =
        sv::test::makeSelfSignedCertificate(dir.filePath(QStringLiteral("tls")), &error);
    if (!cert) {
        std::fprintf(stderr, "pcloud_upload: %s\n", error.toUtf8().constData());
        return 2;
    }
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
    sv::test::FakeHttpServer server;
    server.setBodyMemoryLimit(64 * 1024); // counted and hashed, not kept
    if (!server.startTls(cert->certificatePath, cert->keyPath))
        return 2;
    server.route("POST", "/uploadfile",
                 sv::test::FakeHttpResponse::json(200, R"({"result":0,"fileids":[1]})"));
    server.route("GET", "/getfilepublink",
                 sv::test::FakeHttpResponse::json(200, R"({"result":0,"link":"https://x/1"})"));
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());

    const Fastest best = fastestOf(
        rounds, {QCoreApplication::applicationFilePath(), QStringLiteral("--client"), host, path},
        {QStringLiteral("curl"), QStringLiteral("-sS"), QStringLiteral("--cacert"),
         cert->certificatePath, QStringLiteral("-o"), QStringLiteral("/dev/null"),
         QStringLiteral("-H"), QStringLiteral("Authorization: Bearer bench-token"),
         QStringLiteral("-F"), QStringLiteral("filename=input.bin"), QStringLiteral("-F"),
         QStringLiteral("path=/"), QStringLiteral("-F"), QStringLiteral("image=@") + path,
         QStringLiteral("https://%1/uploadfile").arg(host)});
    if (!best.ok()) {
        std::fprintf(stderr, "pcloud_upload: an upload failed (ours %d, curl %d)\n", best.ours.ok,
                     best.reference.ok);
        return 1;
    }
    const Run& ours = best.ours;
    const Run& curl = best.reference;
    for (const auto& r : server.requests())
        if (r.method == "POST" && r.bodySize < mib * 1048576) {
            std::fprintf(stderr, "pcloud_upload: a request carried only %lld bytes\n",
                         static_cast<long long>(r.bodySize));
            return 1;
        }
    const double peakMib = double(ours.peakKib) / 1024.0;
    std::printf("pCloud upload of %lld MiB: ours %.3f s, curl -F %.3f s, ratio %.2f; our peak RSS "
                "%.1f MiB (budget 64 MiB: %s)\n",
                static_cast<long long>(mib), ours.seconds, curl.seconds,
                ours.seconds / curl.seconds, peakMib, peakMib < 64 ? "within" : "OVER");
    return peakMib < 64 ? 0 : 1;
}
