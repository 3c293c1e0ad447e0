// The user-defined API upload of a 75 MiB file (SV_BENCH_MIB) to the custom-API fake on
// loopback, with our client and with `curl -F` in one run: each runs as its own process (ours
// is this program with --client), timed from start to exit, best of SV_BENCH_ROUNDS (default
// 3). Prints both times, their ratio and our client's peak resident memory, whose budget is
// 64 MiB: the body streams from the file, so the file never sits in memory.
#include "BenchProcess.h"
#include "fakes/FakeCustomApi.h"
#include "providers/hosts/CustomApiClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace sv::bench;

namespace {

int client(const QString& url, const QString& path) {
    sv::CustomApiSettings s;
    s.requestUrl = url;
    s.requestMethod = QStringLiteral("POST");
    s.requestContentType = QStringLiteral("multipart/form-data");
    s.requestFormField = QStringLiteral("file");
    s.responseContentType = QStringLiteral("json");
    s.responseUrl = QStringLiteral("%files[0].url%");
    auto c = std::make_shared<sv::CustomApiClient>(s);
    QSemaphore done;
    bool ok = false;
    c->uploadFileWithPath(path, QStringLiteral("input.bin"), [&](const sv::APIUploadResult& r) {
        ok = !r.error && r.link == QLatin1String("https://x/1");
        if (r.error)
            std::fprintf(stderr, "custom_api_upload: %s\n", r.failureMessage.toUtf8().constData());
        done.release();
    });
    done.acquire();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--client"))
        return client(args.at(2), args.at(3));

    const qint64 mib = setting("SV_BENCH_MIB", 75);
    const int rounds = int(setting("SV_BENCH_ROUNDS", 3));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.bin"));
    if (!writeInputFile(path, mib))
        return 2;
    sv::test::FakeHttpServer server;
    server.setBodyMemoryLimit(64 * 1024); // counted and hashed, not kept
    if (!server.start())
        return 2;
    sv::test::FakeCustomApi api(server);
    const QString url = server.url(QStringLiteral("/u/input.bin"));

    const Fastest best = fastestOf(
        rounds, {QCoreApplication::applicationFilePath(), QStringLiteral("--client"), url, path},
        {QStringLiteral("curl"), QStringLiteral("-sS"), QStringLiteral("-o"),
         QStringLiteral("/dev/null"), QStringLiteral("-F"), QStringLiteral("file=@") + path, url});
    if (!best.ok()) {
        std::fprintf(stderr, "custom_api_upload: an upload failed (ours %d, curl %d)\n",
                     best.ours.ok, best.reference.ok);
        return 1;
    }
    const Run& ours = best.ours;
    const Run& curl = best.reference;
    for (const auto& r : server.requests())
        if (r.bodySize < mib * 1048576) {
            std::fprintf(stderr, "custom_api_upload: a request carried only %lld bytes\n",
                         static_cast<long long>(r.bodySize));
            return 1;
        }
    const double peakMib = double(ours.peakKib) / 1024.0;
    std::printf("custom API upload of %lld MiB: ours %.3f s, curl -F %.3f s, ratio %.2f; our peak "
                "RSS %.1f MiB (budget 64 MiB: %s)\n",
                static_cast<long long>(mib), ours.seconds, curl.seconds,
                ours.seconds / curl.seconds, peakMib, peakMib < 64 ? "within" : "OVER");
    return peakMib < 64 ? 0 : 1;
}
