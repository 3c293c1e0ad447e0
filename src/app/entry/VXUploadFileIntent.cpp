#include "app/entry/VXUploadFileIntent.h"

#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "store/VXCoreDataService.h"
#include "upload/UploadKeys.h"
#include "upload/VXSSHUpload.h"

#include <QFileInfo>
#include <atomic>
#include <memory>

namespace sv {

QString UploadIntentHandler::connectionFor(const QString& connectionName) {
    VXCoreDataService& store = VXCoreDataService::sharedInstance();
    if (!connectionName.isEmpty()) {
        for (const QVariant& v : store.getConnectionsDictionaryCorrectlySorted()) {
            const Dict record = v.toMap();
            if (dict::getString(record, QStringLiteral("name")) == connectionName)
                return dict::getString(record, QStringLiteral("key"));
        }
    }
    return store.activeConnectionKey();
}

QStringList UploadIntentHandler::connectionNames() {
    QStringList names;
    for (const QVariant& v :
         VXCoreDataService::sharedInstance().getConnectionsDictionaryCorrectlySorted())
        names << dict::getString(v.toMap(), QStringLiteral("name"));
    return names;
}

void UploadIntentHandler::handleUploadFile(
    const VXUploadFileIntent& intent,
    std::function<void(const VXUploadFileIntentResponse&)> completion) {
    if (intent.file.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Failed to load file from intent"));
        completion({});
        return;
    }
    if (!QFileInfo(intent.file).isFile()) {
        SV_LOG_WARNING(QStringLiteral("Failed to load file from intent, fileURL is null"));
        completion({});
        return;
    }
    // No connection named and the user asked to be asked: no key, so that the engine shows the
    // connection chooser, as it does for the Services menu and the share endpoint; a dismissed
    // chooser answers as a failure.
    const bool ask = intent.connectionName.isEmpty() &&
                     SecureDefaults::standard().boolForKey(uploadkeys::alwaysAskForConnection);
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Heard on the same thread just before the completion hears of a failure.
    auto reason = std::make_shared<QString>();
    const std::shared_ptr<VXSSHUpload> upload = VXSSHUpload::create();
    upload->setFailureCallback([reason](const QString& why) { *reason = why; });
    upload->upload(
        QFileInfo(intent.file).absoluteFilePath(),
        ask ? QString() : connectionFor(intent.connectionName), intent.skipLandingPage, false,
        [answered, completion, reason](bool success, const QString& link) {
            if (answered->exchange(true))
                return;
            const QUrl url(link, QUrl::StrictMode);
            if (!success)
                completion(VXUploadFileIntentResponse::failureWithReason(*reason));
            else
                completion(VXUploadFileIntentResponse::successIntentResponseWithUrl(
                    url.isValid() ? url : QUrl()));
        });
}

} // namespace sv
