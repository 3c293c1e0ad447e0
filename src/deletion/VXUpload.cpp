#include "deletion/VXUpload.h"

#include "deletion/DeletePlan.h"
#include "deletion/DeletionContext.h"
#include "deletion/DeletionRunner.h"
#include "links/ShortenerSettings.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/KeyedArchive.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"
#include "store/ActivityLog.h"
#include "store/VXCoreDataService.h"
#include "store/services/AutomaticFileDeletionHelper.h"
#include "transports/s3/S3PresignedUrl.h"
#include "upload/UploadEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sv {

namespace {

const QString kUnknown = QStringLiteral("<unknown>");

// `done` once, on the main thread, on a later turn of the loop.
VXUpload::Done once(VXUpload::Done done) {
    auto called = std::make_shared<std::atomic<bool>>(false);
    return [done = std::move(done), called](const DeletionOutcome& outcome) {
        if (called->exchange(true)) {
            SV_LOG_WARNING(QStringLiteral("A deletion reported its outcome twice; ignored"));
            return;
        }
        dispatch::main([done, outcome] { done(outcome); });
    };
}

QString connectionName(const QString& key) {
    const Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    return record.isEmpty() ? kUnknown : dict::getString(record, QStringLiteral("name"));
}

QString keyringSecret(const QString& account) {
    const auto secret = Keyring::shared().read(kKeyringService, account);
    return secret && secret->has_value() ? **secret : QString();
}


} // namespace

std::unique_ptr<VXUpload> VXUpload::initWith(HistoryStore::UploadPtr upload) {
    return std::make_unique<VXUpload>(VXCoreDataService::historyStore(), std::move(upload));
}

VXUpload::VXUpload(HistoryStore& store, HistoryStore::UploadPtr upload)
    : m_store(store)
    , m_upload(std::move(upload)) {}

Dict VXUpload::payload() const {
    const QByteArray archived = m_store.payloadOf(m_upload);
    if (archived.isEmpty())
        return {};
    const Result<QVariant> root = archive::decode(archived);
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        SV_LOG_ERROR(
            QStringLiteral("Failed to unarchive payload: %1")
                .arg(root ? QStringLiteral("the root is not a dictionary") : root.error().message));
        return {};
    }
    return root->toMap();
}

QStringList VXUpload::previewFiles(const QString& identifier) {
    const Result<QString> folder = paths::applicationFolder();
    if (!folder || identifier.isEmpty())
        return {};
    QString base = *folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return {base + identifier + QStringLiteral("-medium.png"),
            base + identifier + QStringLiteral(".tiff")};
}

bool VXUpload::needsPresignedUrl() const {
    if (!m_upload)
        return false;
    const QString& type = m_upload->uploadType;
    if (type != QLatin1String("s3") && type != QLatin1String("customs3"))
        return false;
    if (m_upload->connectionKey.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Connection key empty, aborting"));
        return false;
    }
    const Dict p = payload();
    return VXCoreDataService::sharedInstance().hasConnectionWithKey(m_upload->connectionKey) &&
           dict::getBool(p, QStringLiteral("s3_presigned"));
}

std::optional<QString> VXUpload::getPresignedUrl() const {
    if (!m_upload || m_upload->connectionKey.isEmpty())
        return std::nullopt;
    const Dict connection =
        VXCoreDataService::sharedInstance().getConnectionWithKey(m_upload->connectionKey);
    if (connection.isEmpty())
        return std::nullopt;
    const Dict p = payload();
    const auto url = S3PresignedUrl::getS3PreSignedUrl(
        m_upload->uploadedTo, dict::getString(connection, QStringLiteral("s3_access_key")),
        dict::getString(p, QStringLiteral("s3_bucket")),
        dict::getString(connection, QStringLiteral("s3_region")),
        keyringSecret(QStringLiteral("connection-%1-s3").arg(m_upload->connectionKey)),
        dict::getBool(connection, QStringLiteral("s3_ssl")),
        dict::getString(p, QStringLiteral("s3_endpoint")),
        dict::getBool(connection, QStringLiteral("s3_pathStyle")));
    if (!url || url->isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QString> VXUpload::getURLForAccessRestriction() const {
    if (!m_upload || m_upload->directUrl.isEmpty() || m_upload->originalFilename.isEmpty())
        return std::nullopt;
    const QString endpoint = shortener::value(shortener::kSafeEndpoint);
    const QUrl service(endpoint);
    if (service.host().isEmpty() || shortener::value(shortener::kTezloSigningConstant).isEmpty())
        return std::nullopt;
    const QString timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
    const QJsonObject object{{QStringLiteral("url"), m_upload->directUrl},
                             {QStringLiteral("name"), m_upload->originalFilename},
                             {QStringLiteral("signature"), shortener::makerSignature(timestamp)},
                             {QStringLiteral("timestamp"), timestamp}};
    const QByteArray encoded = QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64();
    return QStringLiteral("https://%1/%2/")
        .arg(service.port() > 0 ? QStringLiteral("%1:%2").arg(service.host()).arg(service.port())
                                : service.host(),
             QString::fromLatin1(encoded));
}

void VXUpload::deleteFromServer(Done done) {
    deleteFromServer(false, std::move(done));
}

void VXUpload::deleteFromServer(bool unattended, Done done) {
    Done finish = once(std::move(done));
    if (!m_upload) {
        finish({false, false, QStringLiteral("No record was given.")});
        return;
    }
    const Upload record = *m_upload;
    auto context = DeletionContext::create();
    context->setOmitDeletionNotification(m_omitDeletionNotification);
    if (!record.originalFilename.isEmpty())
        context->setDeletionFilename(record.originalFilename);
    const Dict connections = VXCoreDataService::sharedInstance().getConnections();
    // The schedule goes whatever happens next: a failed deletion is not tried again.
    AutomaticFileDeletionHelper::removeAutomaticDeletionForUpload(m_store, record.identifier);

    const DeletePlan plan =
        DeletePlanner::plan(record, payload(), connections, unattended, m_fromSync);
    switch (plan.action) {
    case DeletePlan::Action::Refuse:
        SV_LOG_ERROR(QStringLiteral("Cannot autodelete, connection does not exist…"));
        finish({false, false, QStringLiteral("The connection does no longer exist.")});
        return;
    case DeletePlan::Action::Alert:
        AlertService::shared()->show(
            plan.alert, [finish, title = plan.alert.title](const AlertResponse& r) {
                const bool remove = r.buttonIndex == 0;
                finish({remove, false,
                        remove ? QStringLiteral("%1: %2").arg(
                                     title, DeletePlanner::deleteFromHistoryButton())
                               : title});
            });
        return;
    case DeletePlan::Action::OpenPage: {
        // Only its delete page deletes the file. Nobody would see a page opened for an
        // unattended deletion: the record stays and the activity log says why.
        if (unattended) {
            SV_LOG_INFO(QStringLiteral("%1 can only be deleted in the browser; kept")
                            .arg(record.originalFilename));
            ActivityLog::sharedInstance().addEventWithDate(
                QDateTime::currentDateTimeUtc(), 2,
                DeletePlanner::browserPageEvent(record.originalFilename));
            finish({false, false, DeletePlanner::browserPageEvent(record.originalFilename)});
            return;
        }
        SV_LOG_INFO(QStringLiteral("Opening the delete page of %1").arg(record.originalFilename));
        // A web link only (the opener logs why not).
        UrlOpener::shared()->openLink(plan.pageUrl);
        AlertService::shared()->show(
            plan.alert, [finish, title = plan.alert.title](const AlertResponse& r) {
                const bool remove = r.buttonIndex == 0;
                finish({remove, false,
                        remove ? QStringLiteral("%1: %2").arg(
                                     title, DeletePlanner::deleteFromHistoryButton())
                               : title});
            });
        return;
    }
    case DeletePlan::Action::Delete:
        break;
    }

    auto environment = UploadEnvironment::shared();
    const bool online = environment ? environment->internetConnection() : true;
    const QString key = plan.connectionKey;
    DeletionRunner::run(
        context, record.uploadType, plan, online, [finish, record, key](const PlanResult& result) {
            if (!result.succeeded) {
                finish({false, false, result.reason});
                return;
            }
            for (const QString& preview : previewFiles(record.identifier)) {
                if (!QFile::exists(preview))
                    continue;
                SV_LOG_INFO(
                    QStringLiteral("Removing %1 because it is a temporary file already existing")
                        .arg(QUrl::fromLocalFile(preview).toString()));
                QFile::remove(preview);
            }
            ActivityLog::sharedInstance().addEventWithDate(
                QDateTime::currentDateTimeUtc(), 2,
                QStringLiteral("%1 has been deleted from %2")
                    .arg(record.originalFilename, connectionName(key)));
            finish({true, true, QString()});
        });
}

Status removeDeletedUploadFromHistory(HistoryStore& store, const HistoryStore::UploadPtr& upload) {
    if (!upload)
        return {};
    const QString name = upload->originalFilename;
    store.deleteUpload(upload);
    if (Status saved = store.save(); !saved)
        return saved;
    ActivityLog::sharedInstance().addEventWithDate(
        QDateTime::currentDateTimeUtc(), 3,
        QStringLiteral("%1 has been deleted from history").arg(name));
    auto& center = NotificationCenter::defaultCenter();
    center.post(notes::reloadHistory);
    center.post(notes::reloadPopover);
    return {};
}

} // namespace sv
