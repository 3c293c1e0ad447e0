// One S3 upload with the transfer manager, for bench/s3-upload: sends a file to an S3 endpoint
// (path-style, plain http, Signature V4) and prints the wall time and the process's peak
// resident memory, so the script can compare it with the AWS SDK on the same file and check
// that memory stays flat whatever the file size.
//
// Usage: s3_upload --endpoint HOST:PORT --bucket NAME --key KEY --file PATH
//                  [--access-key K] [--secret S] [--part-size BYTES] [--threshold BYTES]
// Output (one line each): "seconds <wall time>" and "peak_rss_kib <ru_maxrss>".

#include "platform/Log.h"
#include "transports/s3/OstrelS3Manager.h"

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <sys/resource.h>

using namespace sv;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: s3_upload --endpoint HOST:PORT --bucket NAME --key KEY --file PATH "
                 "[--access-key K] [--secret S] [--part-size BYTES] [--threshold BYTES]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QMap<QString, QString> options{{QStringLiteral("access-key"), QStringLiteral("S3RVER")},
                                   {QStringLiteral("secret"), QStringLiteral("S3RVER")}};
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        if (!name.startsWith(QLatin1String("--")))
            return usage();
        options.insert(name.mid(2), QString::fromLocal8Bit(argv[i + 1]));
    }
    for (const char* required : {"endpoint", "bucket", "key", "file"})
        if (options.value(QLatin1String(required)).isEmpty())
            return usage();

    log::setMaximumLevel(log::Level::Warning);
    OstrelS3Manager manager(options.value(QStringLiteral("access-key")),
                            options.value(QStringLiteral("secret")));
    OstrelS3RequestSerializer& signer = manager.requestSerializer();
    signer.setRegion(options.value(QStringLiteral("endpoint")));
    signer.setUseSSL(false);
    signer.setUseNoSubdomain(true);
    signer.setBucket(options.value(QStringLiteral("bucket")));
    signer.setValue(QStringLiteral("application/octet-stream"), QStringLiteral("Content-Type"));
    if (options.contains(QStringLiteral("part-size")))
        manager.setPartSize(options.value(QStringLiteral("part-size")).toLongLong());
    if (options.contains(QStringLiteral("threshold")))
        manager.setMultipartThreshold(options.value(QStringLiteral("threshold")).toLongLong());

    std::mutex mutex;
    std::condition_variable done;
    std::optional<QString> failure;
    bool finished = false;
    QElapsedTimer timer;
    timer.start();
    manager.putObject(
        options.value(QStringLiteral("file")), options.value(QStringLiteral("key")), {}, {},
        [&](const S3Response&) {
            std::lock_guard lock(mutex);
            finished = true;
            done.notify_all();
        },
        [&](const S3Failure& f) {
            std::lock_guard lock(mutex);
            failure = QStringLiteral("%1 (HTTP %2 %3)")
                          .arg(f.error.message)
                          .arg(f.httpStatus)
                          .arg(f.s3Code);
            finished = true;
            done.notify_all();
        });
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    log::flush();
    if (failure) {
        std::fprintf(stderr, "s3_upload: %s\n", failure->toLocal8Bit().constData());
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds %.3f\npeak_rss_kib %ld\n", seconds, usage.ru_maxrss);
    return 0;
}
