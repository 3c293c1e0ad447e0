// One Azure blob upload with our container client, for bench/azure-upload: sends a file as a
// block blob (blocks sent several at a time, each streamed from the file) to a container
// reached with a SAS token, and prints the wall time and the process's peak resident memory.
//
// Usage: azure_upload --container-url URL_WITH_TOKEN --blob NAME --file PATH
//                     [--block-size BYTES] [--concurrency N]
// Output (one line each): "seconds <wall time>" and "peak_rss_kib <ru_maxrss>".

#include "platform/Log.h"
#include "transports/azure/AzureContainer.h"

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <cstdio>
#include <sys/resource.h>

using namespace sv;

namespace {
int usage() {
    std::fprintf(stderr, "usage: azure_upload --container-url URL --blob NAME --file PATH "
                         "[--block-size BYTES] [--concurrency N]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    QMap<QString, QString> options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        if (!name.startsWith(QLatin1String("--")))
            return usage();
        options.insert(name.mid(2), QString::fromLocal8Bit(argv[i + 1]));
    }
    for (const char* required : {"container-url", "blob", "file"})
        if (options.value(QLatin1String(required)).isEmpty())
            return usage();
    log::setMaximumLevel(log::Level::Warning);
    auto opened = AzureContainer::open(options.value(QStringLiteral("container-url")));
    if (!opened) {
        std::fprintf(stderr, "azure_upload: %s\n", qPrintable(opened.error().message));
        return 1;
    }
    AzureContainer* container = &opened.value();
    AzureTransferSettings settings;
    if (options.contains(QStringLiteral("block-size")))
        settings.blockSize = settings.singleRequestLimit =
            options.value(QStringLiteral("block-size")).toLongLong();
    if (options.contains(QStringLiteral("concurrency")))
        settings.concurrency = options.value(QStringLiteral("concurrency")).toInt();
    container->setTransferSettings(settings);
    QElapsedTimer timer;
    timer.start();
    const Status sent = container->uploadBlob(options.value(QStringLiteral("blob")),
                                              options.value(QStringLiteral("file")),
                                              QStringLiteral("application/octet-stream"));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    log::flush();
    if (!sent) {
        std::fprintf(stderr, "azure_upload: %s\n", qPrintable(sent.error().message));
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds %.3f\npeak_rss_kib %ld\n", seconds, usage.ru_maxrss);
    return 0;
}
