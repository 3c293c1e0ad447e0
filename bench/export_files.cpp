// 1,000 S3 connections exported to passphrase-protected files and read back (decrypted, decoded
// and mapped onto records, as the import does before it stores), against the same 1,000 files
// built in the same run by a Python pipeline of plistlib and `openssl enc` per file
// (tests/support/export_file.py). Both sets are checked to decode to equal payloads; the time
// ratio is printed. Run from the repository root (bench/export-files does).
#include "BenchHome.h"
#include "app/entry/ConnectionImport.h"
#include "app/entry/ExportFile.h"
#include "connections/transfer/ConnectionExportPayload.h"
#include "connections/transfer/ConnectionTransfer.h"
#include "store/VXCoreDataService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace sv;

namespace {

constexpr int kCount = 1000;
const QString kPass = QStringLiteral("bench passphrase");

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    bench::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    bench::useMemoryServices();
    const QString script = QDir::currentPath() + QStringLiteral("/tests/support/export_file.py");
    if (!QFile::exists(script)) {
        std::fprintf(stderr, "export_files: run from the repository root (%s is missing)\n",
                     qPrintable(script));
        return 1;
    }

    Dict all;
    QList<Dict> records;
    for (int i = 0; i < kCount; ++i) {
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const Dict r{{QStringLiteral("key"), key},
                     {QStringLiteral("name"), QStringLiteral("bucket %1").arg(i)},
                     {QStringLiteral("uploadMethod"), QStringLiteral("s3")},
                     {QStringLiteral("s3_bucket"), QStringLiteral("bucket-%1").arg(i)},
                     {QStringLiteral("s3_access_key"),
                      QStringLiteral("AKIA%1").arg(i, 8, 10, QLatin1Char('0'))},
                     {QStringLiteral("s3_region"), QStringLiteral("eu-central-1")},
                     {QStringLiteral("s3_ssl"), true}};
        Keyring::shared().write(kKeyringService, QStringLiteral("connection-%1-s3").arg(key),
                                QStringLiteral("secret-%1").arg(i));
        all.insert(key, r);
        records << r;
    }
    VXCoreDataService::sharedInstance().saveConnections(all);

    QDir().mkpath(home.path() + QStringLiteral("/ours"));
    QDir().mkpath(home.path() + QStringLiteral("/ref"));
    ConnectionTransfer transfer(Keyring::shared(), &exportfile::encode);

    // Ours: build, write, read back.
    QList<Dict> payloads;
    for (const Dict& r : records)
        payloads << *connectionexport::payload(r, Keyring::shared());
    QElapsedTimer ours;
    ours.start();
    for (int i = 0; i < kCount; ++i) {
        const QString path = home.path() + QStringLiteral("/ours/%1.svconn").arg(i);
        if (!transfer.writeExport(records.at(i), kPass, path))
            return 2;
        auto read = ConnectionImport::readFile(path, kPass);
        if (!read)
            return 3;
        ConnectionImport::fromExport(*read, QStringLiteral("K"), i);
    }
    const qint64 oursMs = ours.elapsed();

    // The reference: the same payloads through plistlib and openssl, one process per file.
    QJsonArray jsonPayloads;
    for (const Dict& p : payloads)
        jsonPayloads.append(QJsonObject::fromVariantMap(p));
    const QString driver = QStringLiteral(
        "import json,sys\n"
        "sys.path.insert(0, sys.argv[1])\n"
        "import export_file\n"
        "for i,p in enumerate(json.load(sys.stdin)):\n"
        "    export_file.encode(sys.argv[2], '%s/%d.svconn' % (sys.argv[3], i), p)\n");
    QProcess python;
    QElapsedTimer ref;
    ref.start();
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), driver, QFileInfo(script).path(),
                                             kPass, home.path() + QStringLiteral("/ref")});
    python.write(QJsonDocument(jsonPayloads).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    python.waitForFinished(-1);
    const qint64 refMs = ref.elapsed();
    if (python.exitCode() != 0) {
        std::fprintf(stderr, "%s", python.readAllStandardError().constData());
        return 4;
    }

    // Both sets hold the same payloads.
    int equal = 0;
    for (int i = 0; i < kCount; ++i) {
        auto a = ConnectionImport::readFile(home.path() + QStringLiteral("/ours/%1.svconn").arg(i),
                                            kPass);
        auto b = ConnectionImport::readFile(home.path() + QStringLiteral("/ref/%1.svconn").arg(i),
                                            kPass);
        equal += (a && b && *a == *b && *a == payloads.at(i)) ? 1 : 0;
    }
    std::printf("export_files: %d S3 connections; ours (write + read back) %lld ms, "
                "plistlib + openssl enc (write) %lld ms; ratio ours/reference %.3f; "
                "equal payloads %d/%d\n",
                kCount, oursMs, refMs, refMs > 0 ? double(oursMs) / double(refMs) : 0.0, equal,
                kCount);
    return equal == kCount ? 0 : 5;
}
