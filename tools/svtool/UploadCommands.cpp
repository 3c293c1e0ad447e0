// svtool upload: uploads files the way the application does (preparation, the connection's
// branch, history record, activity event, notification) and prints each link; the exit status
// is 0 only when every file was uploaded. With --dry-run nothing is sent: the prepared upload
// context of each file is printed instead.
#include "Command.h"
#include "Json.h"
#include "ToolAlerts.h"
#include "app/AppStartup.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/HeadlessAlertService.h"
#include "platform/Paths.h"
#include "store/ActivityLog.h"
#include "store/ConnectionTypes.h"
#include "store/VXCoreDataService.h"
#include "upload/LocalFolderBranch.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadContextDict.h"
#include "upload/UploadCoordinator.h"
#include "upload/VXSSHUpload.h"

#ifdef SV_TEST_CLIENTS
#include "fakes/RecordingProviderClients.h"
#endif

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

namespace sv::tool {
namespace {

const QString kUsage = QStringLiteral("usage: upload [--dry-run] [--connection KEY] [--screenshot] "
                                      "[--test-clients LOG] PATH… [--json]");

struct Outcome {
    QString path;
    bool success = false;
    QString link{};
};

// Runs every file through the application's whole upload road, one after another.
int uploadForReal(const Args& args, const QString& connection) {
    AppStartup::installUploadEnd();
    if (localbranch::enabledByEnvironment())
        localbranch::registerLocalFolderBranch();
#ifdef SV_TEST_CLIENTS
    // Recording stand-ins answer for the provider clients (script: $SV_TEST_CLIENTS_SCRIPT).
    if (args.has(QStringLiteral("test-clients")))
        test::RecordingProviderClients::install(
            args.value(QStringLiteral("test-clients")),
            test::RecordingProviderClients::scriptFromEnvironment());
#endif
    const bool screenshot = args.flag(QStringLiteral("screenshot"));
    std::vector<Outcome> outcomes;
    for (const QString& path : args.positional)
        outcomes.push_back({QFileInfo(path).absoluteFilePath()});
    int pending = static_cast<int>(outcomes.size());
    std::vector<std::shared_ptr<VXSSHUpload>> uploads;
    for (Outcome& outcome : outcomes) {
        auto upload = VXSSHUpload::create();
        uploads.push_back(upload);
        if (screenshot)
            upload->setScreenshot(true); // as a capture hands its file over
        upload->upload(outcome.path, connection, false, false,
                       [&pending, &outcome](bool ok, const QString& link) {
                           outcome.success = ok;
                           outcome.link = link;
                           if (--pending == 0)
                               QCoreApplication::quit();
                       });
    }
    if (pending > 0) {
        QTimer::singleShot(24 * 60 * 60 * 1000, [] { QCoreApplication::exit(2); });
        QCoreApplication::exec();
    }
    // Previews and the clean-up run after the caller heard the result; the clean-up of the last
    // upload gives the slot back.
    QDeadlineTimer limit(5 * 60 * 1000);
    while (UploadCoordinator::shared().isBusy() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    ActivityLog::sharedInstance().waitForPendingEvents();
    // User notifications are made on the global queues: a job still running when the process
    // exits would use Qt's image readers after their teardown.
    dispatch::waitForGlobalQueues();
    int failed = 0;
    QJsonArray json;
    for (const Outcome& o : outcomes) {
        failed += o.success ? 0 : 1;
        json.append(QJsonObject{{QStringLiteral("path"), o.path},
                                {QStringLiteral("success"), o.success},
                                {QStringLiteral("link"), o.link}});
        if (!args.json)
            print(o.success ? QStringLiteral("%1 -> %2").arg(o.path, o.link)
                            : QStringLiteral("%1 -> failed").arg(o.path));
    }
    if (args.json)
        printJson(json);
    if (failed > 0)
        return fail(
            QStringLiteral("%1 of %2 files could not be uploaded (details in the log files in %3)")
                .arg(failed)
                .arg(outcomes.size())
                .arg(paths::logFolder()));
    return 0;
}

int upload(const Args& args) {
    if (args.positional.isEmpty())
        return fail(kUsage);
    if (!openSecureStore())
        return 1;
    const QString connection = args.value(QStringLiteral("connection"));
    if (!connection.isEmpty() &&
        !VXCoreDataService::sharedInstance().hasConnectionWithKey(connection))
        return fail(QStringLiteral("no connection has the key \"%1\"").arg(connection));
    for (const QString& path : args.positional)
        if (!QFileInfo::exists(path))
            return fail(QStringLiteral("no file or folder at %1").arg(path));

#ifndef SV_TEST_CLIENTS
    if (args.has(QStringLiteral("test-clients")))
        return fail(QStringLiteral("this svtool was built without the test clients"));
#endif
    AlertService::setShared(std::make_shared<ToolAlertService>());
    if (!args.flag(QStringLiteral("dry-run")))
        return uploadForReal(args, connection);
    List contexts;
    UploadBranchRegistry::shared().setOverride(
        [&contexts](std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
            contexts.append(uploadContextToDict(context));
            upload->reportSuccess(QString());
        });

    int pending = static_cast<int>(args.positional.size());
    int failed = 0;
    std::vector<std::shared_ptr<VXSSHUpload>> uploads;
    for (const QString& path : args.positional) {
        auto upload = VXSSHUpload::create();
        uploads.push_back(upload);
        upload->upload(QFileInfo(path).absoluteFilePath(), connection, false, false,
                       [&pending, &failed](bool ok, const QString&) {
                           if (!ok)
                               ++failed;
                           if (--pending == 0)
                               QCoreApplication::quit();
                       });
    }
    if (pending > 0) {
        QTimer::singleShot(30 * 60 * 1000, [] { QCoreApplication::exit(2); });
        QCoreApplication::exec();
    }
    UploadBranchRegistry::shared().setOverride({});
    if (args.json) {
        printJson(toJson(contexts));
    } else {
        for (const QVariant& c : std::as_const(contexts)) {
            const Dict d = c.toMap();
            print(QStringLiteral("%1 -> %2 (%3, %4 bytes)")
                      .arg(dict::getString(d, QStringLiteral("givenPath")),
                           dict::getString(d, QStringLiteral("remoteName")),
                           dict::getString(d, QStringLiteral("uploadMethod")))
                      .arg(dict::getInt(d, QStringLiteral("fileSize"))));
        }
    }
    if (failed > 0)
        return fail(QStringLiteral("%1 of %2 files could not be prepared")
                        .arg(failed)
                        .arg(args.positional.size()));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("upload"),
                QStringLiteral("upload [--dry-run] [--connection KEY] [--screenshot] "
                               "[--test-clients LOG] PATH… [--json]"),
                {QStringLiteral("dry-run"), QStringLiteral("screenshot")}, upload);

} // namespace sv::tool
