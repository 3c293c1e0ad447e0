// One automatic-deletion pass over COUNT due records of a Minio connection, for bench/autodelete
// to time against the AWS SDK deleting the same keys. The records are "<prefix><n>.png" for n
// from 0 to COUNT-1, due a minute ago, type 2 (deleted from the server, then from the history).
// A 1 ms timer on the main thread measures how long the main loop went without running it
// while the pass was under way. Runs headless in the HOME and XDG folders it is given; the
// secret key comes from $SV_S3_SECRET (never the command line).
//
//   autodelete_pass <host:port> <bucket> <region> <prefix> <count>
//
// Prints "seconds", "deleted_from_server", "left_in_history" and "longest_stall_ms".

#include "SilentNotifications.h"
#include "BenchUpload.h"
#include "deletion/AutomaticFileDeletion.h"
#include "deletion/DeletionRunner.h"
#include "deletion/DeletionSetup.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UserNotificationCenter.h"
#include "store/ActivityLog.h"
#include "store/ConnectionEditor.h"
#include "store/HistoryStore.h"
#include "upload/UploadEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cstdio>

using namespace sv;
using bench::SilentNotifications;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool countOk = false;
    const int count = args.size() == 6 ? args[5].toInt(&countOk) : 0;
    if (!countOk || count <= 0) {
        std::fprintf(stderr,
                     "usage: autodelete_pass <host:port> <bucket> <region> <prefix> <count>\n");
        return 2;
    }
    log::setMaximumLevel(log::Level::Warning);
    bench::startHeadless();
    UserNotificationCenter::setCurrent(std::make_shared<SilentNotifications>());
    registerDeleteMembers();

    const QString host = args[1];
    const auto key = ConnectionEditor::standard().create(
        {QStringLiteral("minio"),
         QStringLiteral("Bench"),
         {{QStringLiteral("s3_bucket"), args[2]},
          {QStringLiteral("customs3_server"), host},
          {QStringLiteral("customs3_region"), args[3]},
          {QStringLiteral("s3_region"), host},
          {QStringLiteral("s3_access_key"),
           qEnvironmentVariable("SV_S3_ACCESS", QStringLiteral("S3RVER"))},
          {QStringLiteral("s3_pathStyle"), true},
          {QStringLiteral("s3_ssl"), false}},
         qEnvironmentVariable("SV_S3_SECRET")});
    if (!key) {
        std::fprintf(stderr, "autodelete_pass: %s\n", qPrintable(key.error().toString()));
        return 1;
    }

    HistoryStore store(QDir::homePath() + QStringLiteral("/bench-history.sqlite"));
    if (const Status opened = store.initCoreData(); !opened) {
        std::fprintf(stderr, "autodelete_pass: %s\n", qPrintable(opened.error().toString()));
        return 1;
    }
    const QDateTime due = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (int n = 0; n < count; ++n) {
        auto u = store.newUpload();
        u->identifier = QUuid::createUuid().toString(QUuid::Id128);
        u->date = due.addSecs(-3600);
        u->originalFilename = QStringLiteral("%1.png").arg(n);
        u->uploadType = QStringLiteral("minio");
        u->uploadedTo = args[4] + u->originalFilename;
        u->connectionKey = *key;
        u->autodeleteType = 2;
        u->autodeleteDate = due.addMSecs(n); // soonest first: the keys in order
    }
    if (const Status saved = store.save(); !saved) {
        std::fprintf(stderr, "autodelete_pass: %s\n", qPrintable(saved.error().toString()));
        return 1;
    }

    // What the application has set up before its first pass: the desktop's network state
    // (a backend loaded on first use) is read at start-up.
    if (auto environment = UploadEnvironment::shared())
        environment->internetConnection();

    // The main loop's longest absence: the widest gap between two runs of a 1 ms timer.
    const bool verbose = qEnvironmentVariableIsSet("SV_BENCH_VERBOSE"); // each stall over 20 ms
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (verbose && now - last > 20'000'000)
            std::fprintf(stderr, "stall %.1f ms ending at %.3f s\n", double(now - last) / 1e6,
                         double(now) / 1e9);
        longestGap = std::max(longestGap, now - last);
        last = now;
    });

    AutomaticFileDeletion::Options options;
    options.online = [] { return true; };
    AutomaticFileDeletion pass(store, options);
    int deleted = -1;
    double seconds = 0;
    QTimer::singleShot(0, [&] {
        clock.start();
        probe.start();
        if (!pass.automaticFileDeletion([&](int n) {
                seconds = double(clock.nsecsElapsed()) / 1e9;
                const qint64 now = clock.nsecsElapsed();
                longestGap = std::max(longestGap, now - last);
                probe.stop();
                deleted = n;
                QCoreApplication::quit();
            }))
            QCoreApplication::exit(1);
    });
    QTimer::singleShot(10 * 60 * 1000, [] { QCoreApplication::exit(3); });
    const int loop = QCoreApplication::exec();
    DeletionRunner::waitForDone();
    ActivityLog::sharedInstance().waitForPendingEvents();
    dispatch::waitForGlobalQueues();
    if (loop != 0 || deleted < 0) {
        std::fprintf(stderr, "autodelete_pass: the pass did not end (%d)\n", loop);
        return 1;
    }
    std::printf("seconds %.3f\n", seconds);
    std::printf("deleted_from_server %d\n", deleted);
    std::printf("left_in_history %lld\n", static_cast<long long>(store.historyFetchRequest().size()));
    std::printf("longest_stall_ms %.1f\n", double(longestGap) / 1e6);
    return deleted == count ? 0 : 1;
}
