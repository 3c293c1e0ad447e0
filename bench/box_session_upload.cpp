// A 1 GiB Box upload session (SV_BENCH_MIB) to a session fake on loopback, with our client and
// with `curl -T` of the same file in one run: each runs as its own process (ours is this
// program with --client), timed from start to exit, medians of SV_BENCH_ROUNDS (default 3)
// alternating rounds. Prints both times, their ratio against its budget of 1.25 (the parts'
// SHA-1 is the only work curl does not do), the processor times, the load and our client's
// peak resident memory, whose budget is one part (8 MiB) plus 32 MiB: the file never sits in
// memory.
#include "BenchProcess.h"
#include "fakes/FakeHttpServer.h"
#include "platform/UserDefaults.h"
#include "providers/drives/BoxClient.h"
#include "providers/drives/DriveAddresses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace sv::bench;

namespace {

constexpr qint64 kPartSize = 8 * 1024 * 1024;

QByteArray json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The session's three requests, answered from what arrives; parts are counted, not kept.
void routeSession(sv::test::FakeHttpServer& server) {
    using sv::test::FakeHttpRequest;
    using sv::test::FakeHttpResponse;
    const QString base = server.url(QStringLiteral("/api/2.0/files/upload_sessions/s1"));
    server.route("POST", "/api/2.0/files/upload_sessions", [base](const FakeHttpRequest& r) {
        const qint64 size = QJsonDocument::fromJson(r.body).object().value("file_size").toInteger();
        return FakeHttpResponse::json(
            201, json({{"id", "s1"},
                       {"part_size", double(kPartSize)},
                       {"total_parts", double((size + kPartSize - 1) / kPartSize)},
                       {"session_endpoints",
                        QJsonObject{{"upload_part", base}, {"commit", base + "/commit"}}}}));
    });
    server.route("PUT", "/api/2.0/files/upload_sessions/s1", [](const FakeHttpRequest& r) {
        static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
        const auto m = range.match(QString::fromLatin1(r.header("Content-Range").value_or("")));
        if (!m.hasMatch() ||
            m.captured(2).toLongLong() - m.captured(1).toLongLong() + 1 != r.bodySize)
            return FakeHttpResponse::json(416, "{}");
        return FakeHttpResponse::json(
            200, json({{"part", QJsonObject{{"part_id", m.captured(1)},
                                            {"offset", double(m.captured(1).toLongLong())},
                                            {"size", double(r.bodySize)}}}}));
    });
    server.route("POST", "/api/2.0/files/upload_sessions/s1/commit", [](const FakeHttpRequest&) {
        return FakeHttpResponse::json(201, R"({"entries":[{"type":"file","id":"f1"}]})");
    });
    // What curl -T sends.
    server.route("PUT", "/curl/*", FakeHttpResponse::json(201, "{}"));
}

int client(const QString& base, const QString& path) {
    auto& d = sv::UserDefaults::standard();
    d.setString(sv::driveaddresses::boxApi().key, base);
    d.setString(sv::driveaddresses::boxUpload().key, base);
    auto c = std::make_shared<sv::BoxClient>(QStringLiteral("bench-token"), QString());
    const qint64 size = QFileInfo(path).size();
    QSemaphore done;
    bool ok = false;
    c->createTransferWithFile(
        QStringLiteral("input.bin"), size, QStringLiteral("0"),
        [&](const sv::BoxClient::Failure& e, const sv::BoxClient::Session& s) {
            if (e) {
                std::fprintf(stderr, "box_session_upload: %s\n",
                             e->toString().toUtf8().constData());
                return done.release();
            }
            c->uploadSession(path, size, s,
                             [&](const sv::BoxClient::Failure& e, const QString& id) {
                                 ok = !e && id == QLatin1String("f1");
                                 if (e)
                                     std::fprintf(stderr, "box_session_upload: %s\n",
                                                  e->toString().toUtf8().constData());
                                 done.release();
                             });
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

    const qint64 mib = setting("SV_BENCH_MIB", 1024);
    const int rounds = int(setting("SV_BENCH_ROUNDS", 3));
    QTemporaryDir dir;
    // The client's settings stay in this run's folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    const QString path = dir.filePath(QStringLiteral("input.bin"));
    if (!writeInputFile(path, mib))
        return 2;
    sv::test::FakeHttpServer server;
    server.setBodyMemoryLimit(64 * 1024); // counted, not kept
    if (!server.start())
        return 2;
    routeSession(server);

    const Medians m = medianOf(rounds,
                               {QCoreApplication::applicationFilePath(), QStringLiteral("--client"),
                                server.baseUrl(), path},
                               {QStringLiteral("curl"), QStringLiteral("-sS"), QStringLiteral("-o"),
                                QStringLiteral("/dev/null"), QStringLiteral("-T"), path,
                                server.url(QStringLiteral("/curl/input.bin"))});
    if (!m.ok) {
        std::fprintf(stderr, "box_session_upload: an upload failed\n");
        return 1;
    }
    constexpr double kBudget = 1.25;
    const double peakMib = double(m.oursPeakKib) / 1024.0;
    const double budget = double(kPartSize) / 1048576.0 + 32;
    std::printf("Box session upload of %lld MiB in %lld MiB parts, median of %d rounds (load %s): "
                "ours %.3f s, curl -T %.3f s, ratio %.2f (budget %.2f: %s); processor ours %.3f "
                "s, curl %.3f s; our peak RSS %.1f MiB (budget %.0f MiB: %s)\n",
                static_cast<long long>(mib), static_cast<long long>(kPartSize / 1048576), rounds,
                qPrintable(loadAverage()), m.ours, m.reference, m.ratio(), kBudget,
                m.ratio() <= kBudget ? "within" : "OVER", m.oursCpu, m.referenceCpu, peakMib,
                budget, peakMib < budget ? "within" : "OVER");
    return peakMib < budget && m.ratio() <= kBudget ? 0 : 1;
}
