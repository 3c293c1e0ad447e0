// A 1 GiB OneDrive upload (SV_BENCH_MIB) to the Microsoft fake on loopback over TLS, by our
// client (drive, upload session, parts of 5,242,880 bytes over one connection, the anonymous
// link) and by the reference script given as the argument (bench/onedrive-upload-curl: the same
// requests, one curl process per part), in one run: each runs as its own process (ours is this
// program with --client), timed from start to exit, best of SV_BENCH_ROUNDS (default 1). Prints
// both times, their ratio and our client's peak resident memory, whose budget is one part plus
// 32 MiB: parts are streamed from the file one at a time.
#include "BenchProcess.h"
#include "fakes/FakeMicrosoft.h"
#include "fakes/TestCertificate.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/OneDriveClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace sv::bench;

namespace {

const QString kToken = QStringLiteral("ms-access-0");

int client(const QString& base, const QString& path) {
    auto& d = sv::UserDefaults::standard();
    d.setString(sv::driveaddresses::microsoftGraph().key, base);
    auto c = std::make_shared<sv::OneDriveClient>(kToken, QString());
    QSemaphore done;
    QString failure;
    const auto fail = [&](const sv::OneDriveClient::Failure& e) {
        failure = e ? sv::describedError(*e) : QStringLiteral("no value");
        done.release();
    };
    const QString name =
        QStringLiteral("ours-%1.bin").arg(QUuid::createUuid().toString(QUuid::Id128));
    const qint64 size = QFileInfo(path).size();
    c->drive([&](const sv::OneDriveClient::Failure& e, const QString& driveId) {
        if (e || driveId.isEmpty())
            return fail(e);
        c->createTransferWithFile(
            name, driveId, [&](const sv::OneDriveClient::Failure& e, const QString& url) {
                if (e)
                    return fail(e);
                sv::dispatch::global(sv::dispatch::QoS::Default, [&, url] {
                    c->uploadWithPath(
                        path, size, sv::OneDriveClient::kChunkSize, url,
                        [&](const sv::OneDriveClient::Failure& e, const QString&,
                            const QString& id) {
                            if (e || id.isEmpty())
                                return fail(e);
                            c->shareLinkForFileWithId(
                                id, [&](const sv::OneDriveClient::Failure& e, const QString&) {
                                    if (e)
                                        return fail(e);
                                    done.release();
                                });
                        });
                });
            });
    });
    done.acquire();
    if (!failure.isEmpty())
        std::fprintf(stderr, "onedrive_upload: %s\n", failure.toUtf8().constData());
    return failure.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--client"))
        return client(args.at(2), args.at(3));
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: onedrive_upload REFERENCE-SCRIPT\n");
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
        std::fprintf(stderr, "onedrive_upload: %s\n", error.toUtf8().constData());
        return 2;
    }
    qputenv("SV_EXTRA_CA_BUNDLE", QFile::encodeName(cert->certificatePath));
    sv::test::FakeHttpServer server;
    sv::test::FakeMicrosoft fake(server, QStringLiteral("bench-client"));
    if (!server.startTls(cert->certificatePath, cert->keyPath))
        return 2;

    const Fastest best =
        fastestOf(rounds,
                  {QCoreApplication::applicationFilePath(), QStringLiteral("--client"),
                   server.baseUrl(), path},
                  {QStringLiteral("bash"), script, server.baseUrl(), kToken, path});
    if (!best.ok() || !fake.problems().isEmpty() || fake.files().size() != 2 * rounds) {
        std::fprintf(stderr,
                     "onedrive_upload: an upload failed (ours %d, curl %d, %lld files): %s\n",
                     best.ours.ok, best.reference.ok, static_cast<long long>(fake.files().size()),
                     fake.problems().join(QStringLiteral("; ")).toUtf8().constData());
        return 1;
    }
    const Run& ours = best.ours;
    const Run& curl = best.reference;
    const double peakMib = double(ours.peakKib) / 1024.0;
    const double budget = double(sv::OneDriveClient::kChunkSize) / 1048576.0 + 32;
    std::printf("OneDrive upload of %lld MiB over TLS in parts of %lld bytes: ours %.3f s, "
                "curl per part %.3f s, ratio %.2f; our peak RSS %.1f MiB (budget %.1f MiB: %s)\n",
                static_cast<long long>(mib), static_cast<long long>(sv::OneDriveClient::kChunkSize),
                ours.seconds, curl.seconds, ours.seconds / curl.seconds, peakMib, budget,
                peakMib < budget ? "within" : "OVER");
    return peakMib < budget ? 0 : 1;
}
