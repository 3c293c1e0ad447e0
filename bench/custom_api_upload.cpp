// The user-defined API upload of a 75 MiB file (SV_BENCH_MIB) to the custom-API fake on
// loopback, with our client and with `curl -F` in one run: each runs as its own process (ours
// is this program with --client), timed from start to exit, medians of SV_BENCH_ROUNDS
// (default 5) alternating rounds. Prints both times, their ratio against its budget of 1.1,
// the processor times, the load and our client's peak resident memory, whose budget is 64 MiB:
// the body streams from the file, so the file never sits in memory.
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
    const int rounds = int(setting("SV_BENCH_ROUNDS", 5));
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

    const Medians m = medianOf(
        rounds, {QCoreApplication::applicationFilePath(), QStringLiteral("--client"), url, path},
        {QStringLiteral("curl"), QStringLiteral("-sS"), QStringLiteral("-o"),
         QStringLiteral("/dev/null"), QStringLiteral("-F"), QStringLiteral("file=@") + path, url});
    if (!m.ok) {
        std::fprintf(stderr, "custom_api_upload: an upload failed\n");
        return 1;
    }
    for (const auto& r : server.requests())
        if (r.bodySize < mib * 1048576) {
            std::fprintf(stderr, "custom_api_upload: a request carried only %lld bytes\n",
                         static_cast<long long>(r.bodySize));
            return 1;
        }
    constexpr double kBudget = 1.1;
    const double peakMib = double(m.oursPeakKib) / 1024.0;
    std::printf("custom API upload of %lld MiB, median of %d rounds (load %s): ours %.3f s, "
                "curl -F %.3f s, ratio %.2f (budget %.2f: %s); processor ours %.3f s, curl %.3f "
                "s; our peak RSS %.1f MiB (budget 64 MiB: %s)\n",
                static_cast<long long>(mib), rounds, qPrintable(loadAverage()), m.ours, m.reference,
                m.ratio(), kBudget, m.ratio() <= kBudget ? "within" : "OVER", m.oursCpu,
                m.referenceCpu, peakMib, peakMib < 64 ? "within" : "OVER");
    return peakMib < 64 && m.ratio() <= kBudget ? 0 : 1;
}
