#include "app/VXAppController.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "store/ActivityLog.h"
#include "store/ConnectionDefaults.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "store/services/AutomaticFileDeletionHelper.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadKeys.h"

#include <QSysInfo>
#include <QUrl>

namespace sv {

namespace {

const QString kUnknown = QStringLiteral("<unknown>");

void showAlert(const QString& identifier, const QString& title, const QString& text,
               AlertStyle style) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.text = text;
    alert.buttons = {QStringLiteral("OK")};
    alert.style = style;
    AlertService::shared()->show(alert);
}

// "key = value;" pairs, the form the log's redactor recognises.
QString describe(const Dict& payload) {
    QStringList parts;
    for (auto it = payload.cbegin(); it != payload.cend(); ++it)
        parts << QStringLiteral("%1 = %2;").arg(it.key(), it.value().toString());
    return QStringLiteral("{ ") + parts.join(QLatin1Char(' ')) + QStringLiteral(" }");
}

QString deviceName() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? kUnknown : name;
}

void scheduleDeletion(HistoryStore& store, const Upload& record, const Dict& payload) {
    const ConnectionDefaults settings = ConnectionDefaults::standard();
    const QString key = record.connectionKey;
    const auto plan = VXAppController::automaticDeletionPlan(
        payload, settings.integerForKey(QStringLiteral("automaticFileDeletionType"), key),
        settings.integerForKey(QStringLiteral("automaticFileDeletionDays"), key),
        QDate::currentDate(), record.originalFilename);
    if (plan)
        AutomaticFileDeletionHelper::addAutomaticDeletionForUpload(store, record.identifier,
                                                                   plan->type, plan->days);
}

} // namespace

void VXAppController::install() {
    UploadCompletion::setUploadEndHandler(&recordUpload, &finishUploadEnd);
}

std::optional<AutomaticDeletionPlan>
VXAppController::automaticDeletionPlan(const Dict& payload, qint64 type, qint64 connectionDays,
                                       const QDate& today, const QString& name) {
    const QString skipping =
        QStringLiteral("Skipping automatic file deletion for %1 due to individual upload preference").arg(name);
    qint64 forcedDays = 0;
    if (payload.contains(QStringLiteral("forceAutomaticDeletion"))) {
        if (!dict::getBool(payload, QStringLiteral("forceAutomaticDeletion"))) {
            SV_LOG_INFO(skipping);
            return std::nullopt;
        }
        forcedDays = connectionDays;
        const QVariant expiry = payload.value(QStringLiteral("forceExpiryDate"));
        if (expiry.canConvert<QDateTime>() && expiry.toDateTime().isValid())
            forcedDays = today.daysTo(expiry.toDateTime().toLocalTime().date());
        if (forcedDays < 1)
            forcedDays = 7;
        type = 2;
        SV_LOG_INFO(QStringLiteral("Forced automatic file deletion for %1 is set to %2 and %3 days")
                        .arg(name).arg(type).arg(forcedDays));
    } else if (type < 1) {
        return std::nullopt;
    }
    if (dict::getBool(payload, QStringLiteral("skipAutomaticDeletion"))) {
        SV_LOG_INFO(skipping);
        return std::nullopt;
    }
    const qint64 days = forcedDays > 0 ? forcedDays : connectionDays;
    if (days <= 0)
        return std::nullopt;
    SV_LOG_INFO(QStringLiteral("Automatic file deletion for %1 is set to %2 and %3 days")
                    .arg(name).arg(type).arg(days));
    return AutomaticDeletionPlan{type, days};
}

std::shared_ptr<Upload> VXAppController::uploadEnd(const Dict& payload) {
    std::shared_ptr<Upload> record = recordUpload(payload);
    finishUploadEnd(record, payload);
    return record;
}

std::shared_ptr<Upload> VXAppController::recordUpload(const Dict& payload) {
    Dict copy = payload;
    copy.insert(QStringLiteral("date"), QDateTime::currentDateTimeUtc());
    copy.insert(QStringLiteral("uploadDeviceName"), deviceName());
    copy.insert(QStringLiteral("uploadDeviceType"), QStringLiteral("macos"));
    // The payload holds links, never secrets; the log's redactor masks key fragments.
    SV_LOG_INFO(QStringLiteral("Saving upload with payload: %1").arg(describe(copy)));

    if (dict::getString(copy, QStringLiteral("identifier")).isEmpty()) {
        dispatch::main([] {
            showAlert(QStringLiteral("history.noIdentifier"), QStringLiteral("Error"),
                      QStringLiteral("An error occurred while saving the uploaded file to the upload history. "
                                     "This issue should never occur, so please reach out to the support and "
                                     "attach the log file. Thank you very much!"),
                      AlertStyle::Critical);
        });
    }

    HistoryStore& store = VXCoreDataService::historyStore();
    HistoryStore::UploadPtr record = store.isOpen() ? store.newUploadFromDict(copy) : nullptr;
    Status saved = record ? store.save() : Status(makeError(QStringLiteral("History"), 3,
                                                            QStringLiteral("The history is not open.")));
    if (record && !saved) {
        // Nothing half-written stays behind to be saved with the next record.
        store.deleteUpload(record);
        record.reset();
    }
    if (record)
        store.applyTagsForUpload(record, true);
    else if (store.isReadOnly())
        SV_LOG_WARNING(QStringLiteral("The upload was not kept in the history: %1 is read-only")
                           .arg(store.path()));
    else
        SV_LOG_ERROR(QStringLiteral("Fatal error while archiving object: %1")
                         .arg(saved ? QStringLiteral("no record") : saved.error().toString()));
    return record;
}

void VXAppController::finishUploadEnd(const std::shared_ptr<Upload>& record, const Dict& payload) {
    if (record) {
        HistoryStore& store = VXCoreDataService::historyStore();
        // The link is the server's: only a web link is opened (the opener logs why not).
        if (UserDefaults::standard().boolForKey(QStringLiteral("openAfterUpload")) && !record->url.isEmpty())
            UrlOpener::shared()->openLink(record->url);
        QString connectionName = kUnknown;
        if (!record->connectionKey.isEmpty()) {
            const Dict connection =
                VXCoreDataService::sharedInstance().getConnectionWithKey(record->connectionKey);
            if (!connection.isEmpty())
                connectionName = dict::getString(connection, QStringLiteral("name"));
        }
        ActivityLog::sharedInstance().addEventWithDate(
            QDateTime::currentDateTimeUtc(), 1,
            QStringLiteral("%1 has been uploaded to %2").arg(record->originalFilename, connectionName), {},
            ActivityLogUpload{record->identifier, record->url});
        scheduleDeletion(store, *record, payload);
    } else if (!VXCoreDataService::historyStore().isReadOnly()) {
        // A history that can only be read was told once at start; its uploads say it in their
        // result below.
        showAlert(QStringLiteral("history.saveFailed"),
                  QStringLiteral("A fatal error occurred while saving your upload to the history"),
                  QStringLiteral("Your upload was successful, however Skyvessel could not save it into it's "
                                 "internal database. This is a critical error, please report it together with "
                                 "log files to our support. Thank you very much!"),
                  AlertStyle::Critical);
    }

    auto& center = NotificationCenter::defaultCenter();
    center.post(notes::uploadEndDone);
    UserDefaults::standard().setBool(uploadkeys::isUploading, false);
    UserDefaults::standard().synchronize();
    const bool notKept = !record && VXCoreDataService::historyStore().isReadOnly();
    center.post(notes::setStatus,
                {{QStringLiteral("text"),
                  notKept ? QStringLiteral("Successfully uploaded! The upload history is "
                                           "read-only, so this upload was not kept in it.")
                          : QStringLiteral("Successfully uploaded!")}});
    center.post(notes::uploadQueue);
    dispatch::main([] { NotificationCenter::defaultCenter().post(notes::reloadHistory); });
}

} // namespace sv
