// Uploads every file of a folder through the WebDAV upload branch, one after another, records
// each in a history of its own, then deletes the records through the WebDAV delete member one
// after another, for bench/webdav-delete to time against `curl -T` and `curl -X DELETE`. Runs
// headless in the HOME and XDG folders it is given; the password comes from $SV_DAV_PASSWORD
// (never the command line).
//
//   webdav_roundtrip <server folder URL> <user> <folder of files>
//
// Prints "uploaded", "deleted" and the seconds of each half.

#include "SilentNotifications.h"
#include "BenchUpload.h"
#include "deletion/DeletionRunner.h"
#include "deletion/DeletionSetup.h"
#include "deletion/VXUpload.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UserNotificationCenter.h"
#include "providers/drives/WebDavUploadTask.h"
#include "store/ActivityLog.h"
#include "store/ConnectionEditor.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "upload/dispatch/ProviderBranches.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QUuid>
#include <cstdio>

using namespace sv;
using bench::SilentNotifications;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: webdav_roundtrip <server folder URL> <user> <folder>\n");
        return 2;
    }
    log::setMaximumLevel(log::Level::Warning);
    bench::startHeadless();
    UserNotificationCenter::setCurrent(std::make_shared<SilentNotifications>());
    registerProviderBranches();
    registerWebDavClients();
    registerDeleteMembers();

    const auto key =
        ConnectionEditor::standard().create({QStringLiteral("webdav"),
                                             QStringLiteral("Bench"),
                                             {{QStringLiteral("webdav_server"), args[1]},
                                              {QStringLiteral("webdav_username"), args[2]},
                                              {QStringLiteral("webdav_url"), args[1]}},
                                             qEnvironmentVariable("SV_DAV_PASSWORD")});
    if (!key) {
        std::fprintf(stderr, "webdav_roundtrip: %s\n", qPrintable(key.error().toString()));
        return 1;
    }
    Dict connection = VXCoreDataService::sharedInstance().getConnectionWithKey(*key);
    connection.insert(QStringLiteral("key"), *key);
    HistoryStore store(QDir::homePath() + QStringLiteral("/bench-history.sqlite"));
    if (const Status opened = store.initCoreData(); !opened) {
        std::fprintf(stderr, "webdav_roundtrip: %s\n", qPrintable(opened.error().toString()));
        return 1;
    }

    const QFileInfoList files = QDir(args[3]).entryInfoList(QDir::Files, QDir::Name);
    QElapsedTimer clock;
    clock.start();
    QList<HistoryStore::UploadPtr> records;
    for (const QFileInfo& file : files) {
        UploadContext c = bench::fileContext(file.absoluteFilePath(), QStringLiteral("webdav"));
        c.connectionKey = *key;
        c.connection = connection;
        const std::optional<bench::UploadOutcome> outcome = bench::runUpload(c);
        if (!outcome || !outcome->ok) {
            std::fprintf(stderr, "webdav_roundtrip: %s was not uploaded\n",
                         qPrintable(file.fileName()));
            return 1;
        }
        auto u = store.newUpload();
        u->identifier = QUuid::createUuid().toString(QUuid::Id128);
        u->date = QDateTime::currentDateTimeUtc();
        u->originalFilename = file.fileName();
        u->uploadType = QStringLiteral("webdav");
        u->uploadedTo = outcome->uploadedTo;
        u->connectionKey = *key;
        records << u;
    }
    if (const Status saved = store.save(); !saved) {
        std::fprintf(stderr, "webdav_roundtrip: %s\n", qPrintable(saved.error().toString()));
        return 1;
    }
    const double uploadSeconds = double(clock.nsecsElapsed()) / 1e9;

    clock.restart();
    int deleted = 0;
    for (const HistoryStore::UploadPtr& record : records) {
        VXUpload wrapper(store, record);
        wrapper.setOmitDeletionNotification(true);
        bool done = false;
        wrapper.deleteFromServer(true, [&](const DeletionOutcome& o) {
            deleted += o.deleted ? 1 : 0;
            done = true;
            QCoreApplication::quit();
        });
        if (!done)
            QCoreApplication::exec();
    }
    const double deleteSeconds = double(clock.nsecsElapsed()) / 1e9;
    DeletionRunner::waitForDone();
    ActivityLog::sharedInstance().waitForPendingEvents();
    dispatch::waitForGlobalQueues();

    std::printf("uploaded %lld\ndeleted %d\nupload_seconds %.3f\ndelete_seconds %.3f\n",
                static_cast<long long>(records.size()), deleted, uploadSeconds, deleteSeconds);
    return deleted == records.size() ? 0 : 1;
}
