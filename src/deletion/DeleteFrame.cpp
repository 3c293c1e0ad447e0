#include "deletion/DeleteFrame.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "store/ActivityLog.h"
#include "store/services/NotificationHelper.h"
#include "transports/s3family/S3FamilyType.h"
#include "upload/CredentialsCheck.h"

#include <QDateTime>
#include <QHash>
#include <mutex>

namespace sv {

namespace {

std::mutex g_mutex;

QHash<QString, DeleteMember>& registry() {
    static QHash<QString, DeleteMember> members;
    return members;
}

QString registryKey(const QString& uploadType, const QString& operation) {
    return uploadType + QLatin1Char(' ') + operation;
}

Alert okAlert(const char* id, const QString& title, const QString& text) {
    Alert a;
    a.identifier = QString::fromLatin1(id);
    a.title = title;
    a.text = text;
    a.buttons = {QStringLiteral("OK")};
    a.style = AlertStyle::Warning;
    return a;
}

void showAlert(const Alert& alert) {
    AlertService::shared()->show(alert);
}

void postIcon(const char* name) {
    dispatch::main([icon = QString::fromLatin1(name)] {
        NotificationCenter::defaultCenter().post(notes::setStatusMenubarIcon,
                                                 {{QStringLiteral("iconName"), icon}});
    });
}

} // namespace

void DeleteMembers::registerMember(const QString& uploadType, const QString& operation,
                                   DeleteMember member) {
    std::lock_guard lock(g_mutex);
    registry().insert(registryKey(uploadType, operation), std::move(member));
}

void DeleteMembers::unregisterMember(const QString& uploadType, const QString& operation) {
    std::lock_guard lock(g_mutex);
    registry().remove(registryKey(uploadType, operation));
}

std::optional<DeleteMember> DeleteMembers::find(const QString& uploadType,
                                                const QString& operation) {
    std::lock_guard lock(g_mutex);
    const auto it = registry().constFind(registryKey(uploadType, operation));
    if (it == registry().cend())
        return std::nullopt;
    return it.value();
}

QString DeleteFrame::successBody(const QString& provider) {
    return QStringLiteral("The shared file has been successfully deleted from %1.").arg(provider);
}

QString DeleteFrame::failureText(const QString& provider) {
    return QStringLiteral("The shared file could not be deleted from %1.").arg(provider);
}

Alert DeleteFrame::missingCredentialsAlert() {
    return okAlert("delete.missingCredentials", QStringLiteral("Required credentials are missing."),
                   QStringLiteral("It seems you have not yet entered all required information in "
                                  "the Connection preferences."));
}

Alert DeleteFrame::noInternetAlert() {
    return okAlert("delete.noInternet",
                   QStringLiteral("There seems to be no Internet connection available right now."),
                   QStringLiteral("Skyvessel requires a working Internet connection to delete "
                                  "files."));
}

Alert DeleteFrame::errorAlert(const QString& text) {
    return okAlert("delete.failed", QStringLiteral("An error occurred!"), text);
}

QString DeleteFrame::providerWord(const QString& uploadType, const QString& operation,
                                  const Dict& connection) {
    if (const S3FamilyType* s3 = S3FamilyTypes::find(uploadType))
        return s3->serviceLabel.isEmpty()
                   ? dict::getString(connection, QStringLiteral("customs3_server"))
                   : s3->serviceLabel;
    static const QHash<QString, QString> words = {
        {QStringLiteral("zoho"), QStringLiteral("Zoho WorkDrive")},
        {QStringLiteral("koofr"), QStringLiteral("Koofr")},
        {QStringLiteral("kdrive"), QStringLiteral("kDrive")},
        {QStringLiteral("pcloud"), QStringLiteral("pCloud")},
        {QStringLiteral("onedrive"), QStringLiteral("OneDrive")},
        {QStringLiteral("icloud"), QStringLiteral("iCloud Drive")},
        {QStringLiteral("flickr"), QStringLiteral("Flickr")},
        {QStringLiteral("imgur"), QStringLiteral("Imgur")},
        {QStringLiteral("horizon"), QStringLiteral("Horizon")},
        {QStringLiteral("api"), QStringLiteral("the custom API")},
        {QStringLiteral("bunny"), QStringLiteral("Bunny")},
        {QStringLiteral("rackspace"), QStringLiteral("Rackspace Cloud Files")},
        {QStringLiteral("svcloud"), QStringLiteral("Skyvessel Cloud")},
        {QStringLiteral("scp-new"), QStringLiteral("the SCP server")},
        {QStringLiteral("sftp"), QStringLiteral("the SFTP server")},
        {QStringLiteral("ftp"), QStringLiteral("the FTP server")},
        {QStringLiteral("azure"), QStringLiteral("Microsoft Azure")},
        {QStringLiteral("b2"), QStringLiteral("Backblaze B2")},
        {QStringLiteral("googlecloud"), QStringLiteral("Google Cloud Storage")},
        {QStringLiteral("box"), QStringLiteral("Box")},
        {QStringLiteral("drive"), QStringLiteral("Google Drive")},
        {QStringLiteral("drive2"), QStringLiteral("Google Drive")},
        {QStringLiteral("dropbox"), QStringLiteral("Dropbox")},
        {QStringLiteral("webdav"), QStringLiteral("the WebDAV server")},
        {QStringLiteral("fastmail"), QStringLiteral("Fastmail Files")},
        {QStringLiteral("nextcloud"), QStringLiteral("Nextcloud")},
    };
    Q_UNUSED(operation);
    // The older SSH type, and every type without a delete of its own.
    return words.value(uploadType, QStringLiteral("the SCP server"));
}

StepReport DeleteFrame::run(const std::optional<DeleteMember>& member, const DeleteJob& job,
                            bool online) {
    const bool reports = !member || member->reports;
    DeletionContext& context = *job.context;
    if (reports)
        dispatch::main([] { NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon); });

    if (!CredentialsCheck::standard().checkCredentialsWith(job.connectionKey)) {
        if (!reports)
            return {StepOutcome::Silent, {}};
        const Alert alert = missingCredentialsAlert();
        showAlert(alert);
        return {StepOutcome::Stopped, alert.title};
    }
    if (!online) {
        if (!reports)
            return {StepOutcome::Silent, {}};
        const Alert alert = noInternetAlert();
        showAlert(alert);
        return {StepOutcome::Stopped, alert.title};
    }

    const QString provider = member && member->provider
                                 ? member->provider(job)
                                 : providerWord(job.uploadType, job.step.operation, job.connection);
    DeleteResult result;
    if (member && member->work)
        result = member->work(job);
    else
        result = DeleteResult::failed(
            QStringLiteral("No delete operation is available for uploads of the type \"%1\"")
                .arg(job.uploadType));

    if (!reports) {
        if (!result.success && !result.log.isEmpty())
            SV_LOG_ERROR(result.log);
        return {StepOutcome::Silent, {}};
    }

    if (result.success) {
        postIcon("menu-success");
        const bool notify =
            member && member->noticesIgnoreOmit
                ? !SecureDefaults::standard().boolForKey(NotificationHelper::kNotificationsOffKey)
                : !context.omitDeletionNotification();
        QString title = context.deletionFilename();
        if (title.isEmpty())
            title = QStringLiteral("File Deleted");
        const bool status =
            !(member && member->statusFollowsOmit && context.omitDeletionNotification());
        dispatch::main([notify, status, title, body = successBody(provider)] {
            if (status)
                NotificationCenter::defaultCenter().post(
                    notes::setStatus,
                    {{QStringLiteral("text"), QStringLiteral("Successfully deleted!")}});
            if (notify)
                NotificationHelper::notifyWithTitle(title, body);
        });
        return {StepOutcome::Succeeded, {}};
    }

    if (member && member->silentWhenAborted && context.isAborted() && !result.reportWhenAborted) {
        SV_LOG_INFO(
            QStringLiteral("The deletion of %1 was aborted")
                .arg(result.eventSubject.isEmpty() ? job.step.target : result.eventSubject));
        return {StepOutcome::Failed, QStringLiteral("aborted")};
    }
    if (!result.log.isEmpty())
        SV_LOG_ERROR(result.log);
    if (result.icon)
        postIcon("menu-error");
    if (result.event)
        ActivityLog::sharedInstance().addEventWithDate(
            QDateTime::currentDateTimeUtc(), 2,
            QStringLiteral("Failed to delete %1 from %2")
                .arg(result.eventSubject.isEmpty() ? job.step.target : result.eventSubject,
                     dict::getString(job.connection, QStringLiteral("name"))));
    const Alert alert = result.alert ? *result.alert : errorAlert(failureText(provider));
    if (result.alertAlways || !context.omitDeletionNotification())
        showAlert(alert);
    return {StepOutcome::Failed, alert.title + QLatin1Char(' ') + alert.text};
}

} // namespace sv
