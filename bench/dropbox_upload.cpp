// A 1 GiB Dropbox upload (SV_BENCH_MIB) to the Dropbox fake on loopback over TLS, by our client
// (the upload task: session start, appends of 5,000,000 bytes, finish, shared link) and by the
// reference script given as the argument (bench/dropbox-upload-curl: the same requests, one curl
// process each), in one run: each runs as its own process (ours is this program with --client),
// timed from start to exit, best of SV_BENCH_ROUNDS (default 1). Prints both times, their ratio
// and our client's peak resident memory, whose budget is one piece plus 32 MiB: pieces are read
// from the file one at a time, so the file never sits in memory.
#include "BenchProcess.h"
#include "fakes/FakeDropbox.h"
#include "fakes/TestCertificate.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/DropboxUploadTask.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace sv::bench;

namespace {

const QString kToken = QStringLiteral("dbx-access-0");

int client(const QString& base, const QString& path) {
    auto& d = sv::UserDefaults::standard();
    d.setString(sv::driveaddresses::dropboxApi().key, base);
    d.setString(sv::driveaddresses::dropboxContent().key, base);
    sv::DropboxTokens tokens;
    tokens.uid = QStringLiteral("dbid:bench");
    tokens.accessToken = kToken;
    auto c = std::make_shared<sv::DropboxClient>(tokens, nullptr);
    sv::ProviderTaskRequest request;
    request.path = path;
    request.name = QStringLiteral("ours-") + QUuid::createUuid().toString(QUuid::Id128);
    request.extension = QStringLiteral("bin");
    QSemaphore done;
    bool ok = false;
    sv::DropboxUploadTask(c).start(request, [&](const sv::ProviderTaskOutcome& o) {
        ok = o.success;
        if (!ok)
            std::fprintf(stderr, "dropbox_upload: %s: %s\n", o.failureTitle.toUtf8().constData(),
                         o.failureText.toUtf8().constData());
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
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: dropbox_upload REFERENCE-SCRIPT\n");
        return 2;
    }
    const QString script = args.at(1);

    const qint64 mib = setting("SV_BENCH_MIB", 1024);
    const int rounds = int(setting("SV_BENCH_ROUNDS", 1));
    QTemporaryDir dir;
    // The client's settings stay in this run's folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    const QString path = dir.filePath(QStringLiteral("input.bin"));
    if (!writeInputFile(path, mib))
        return 2;
    QString error;
    const auto cert =
        sv::test::makeSelfSignedCertificate(dir.filePath(QStringLiteral("tls")), &error);
    if (!cert) {
        std::fprintf(stderr, "dropbox_upload: %s\n", error.toUtf8().constData());
        return 2;
    }
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
    sv::test::FakeHttpServer server;
    sv::test::FakeDropbox fake(server, QStringLiteral("bench-key"), QStringLiteral("dbid:bench"));
    fake.setKeepContent(false);
    server.setBodyMemoryLimit(64 * 1024); // counted, not kept
    if (!server.startTls(cert->certificatePath, cert->keyPath))
        return 2;

    const Fastest best =
        fastestOf(rounds,
                  {QCoreApplication::applicationFilePath(), QStringLiteral("--client"),
                   server.baseUrl(), path},
                  {QStringLiteral("bash"), script, server.baseUrl(), kToken, path});
    if (!best.ok()) {
        std::fprintf(stderr, "dropbox_upload: an upload failed (ours %d, curl %d): %s\n",
                     best.ours.ok, best.reference.ok,
                     fake.problems().join(QStringLiteral("; ")).toUtf8().constData());
        return 1;
    }
    // Every run stored the whole file under its own name.
    const qint64 size = mib * 1048576;
    const auto files = fake.files();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (it->size != size) {
            std::fprintf(stderr, "dropbox_upload: %s holds %lld of %lld bytes\n",
                         it.key().toUtf8().constData(), static_cast<long long>(it->size),
                         static_cast<long long>(size));
            return 1;
        }
    if (files.size() != 2 * rounds || !fake.problems().isEmpty()) {
        std::fprintf(stderr, "dropbox_upload: %lld files stored; %s\n",
                     static_cast<long long>(files.size()),
                     fake.problems().join(QStringLiteral("; ")).toUtf8().constData());
        return 1;
    }
    const Run& ours = best.ours;
    const Run& curl = best.reference;
    const double peakMib = double(ours.peakKib) / 1024.0;
    const double budget = double(sv::DropboxUploadTask::kPieceSize) / 1048576.0 + 32;
    std::printf("Dropbox session upload of %lld MiB over TLS in pieces of %lld bytes: ours %.3f s, "
                "curl per piece %.3f s, ratio %.2f; our peak RSS %.1f MiB (budget %.1f MiB: %s)\n",
                static_cast<long long>(mib),
                static_cast<long long>(sv::DropboxUploadTask::kPieceSize), ours.seconds,
                curl.seconds, ours.seconds / curl.seconds, peakMib, budget,
                peakMib < budget ? "within" : "OVER");
    return peakMib < budget ? 0 : 1;
}
