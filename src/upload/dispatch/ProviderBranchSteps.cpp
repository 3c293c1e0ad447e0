#include "upload/dispatch/ProviderBranchSteps.h"

#include "platform/AlertService.h"
#include "platform/FileManager.h"
#include "platform/Log.h"
#include "store/services/FilenameTemplate.h"
#include "upload/StagingCopy.h"
#include "upload/VXSSHUpload.h"
#include "upload/dispatch/ProviderTexts.h"

#include <QFileInfo>

namespace sv {

namespace {
constexpr qint64 kImgurLimit = 10485760; // 10 MiB: this size itself is refused
}

ProviderBranchSteps::ProviderBranchSteps(std::shared_ptr<VXSSHUpload> upload, UploadContext context)
    : m_upload(std::move(upload))
    , m_context(std::move(context)) {}

QString ProviderBranchSteps::field(const QString& key) const {
    return dict::getString(m_context.connection, key);
}

QString ProviderBranchSteps::remoteName() const {
    return FilenameTemplate::withExtension(m_context.preparedName, m_context.extension);
}

QString ProviderBranchSteps::secret(SecretKind kind) const {
    Dict record = m_context.connection;
    record.insert(QStringLiteral("key"), m_context.connectionKey);
    record.insert(QStringLiteral("uploadMethod"), m_context.uploadMethod);
    auto value = ConnectionSecrets::standard().read(record, kind);
    if (!value) {
        SV_LOG_WARNING(QStringLiteral("A %1 secret of the connection could not be read: %2")
                           .arg(type(), value.error().message));
        return {};
    }
    return value->value_or(QString());
}

void ProviderBranchSteps::refuse(const Alert& alert, bool offerReveal) {
    if (m_upload->isAborted()) {
        m_upload->cleanup();
        return;
    }
    UploadCompletion::postStatusIcon(false);
    const QString converted = m_context.convertedPath;
    AlertService::shared()->show(alert, [offerReveal, converted](const AlertResponse& r) {
        if (offerReveal && r.buttonIndex == 0)
            filemanager::revealFile(converted);
    });
    // Refused by a rule the user chose (a host that takes images only): not offered for retry.
    m_upload->setAbortUpload(true);
    m_upload->cleanup();
}

bool ProviderBranchSteps::refuseUnlessImage() {
    if (m_context.flags.isImage)
        return true;
    SV_LOG_ERROR(providertexts::forType(type()).filetypeLog);
    refuse(providertexts::refusal(type(), QFileInfo(m_context.convertedPath).fileName()), true);
    return false;
}

bool ProviderBranchSteps::refuseIfTooLarge() {
    if (m_context.fileSize < kImgurLimit)
        return true;
    SV_LOG_ERROR(QStringLiteral("Flickr Error: Filesize"));
    refuse(providertexts::imgurSize(), false);
    return false;
}

void ProviderBranchSteps::endWithMissingCredentials() {
    AlertService::shared()->show(providertexts::missingCredentials(type()));
    // Kept for retry once the connection is set up again.
    m_upload->setAbortUpload(false);
    m_upload->cleanup();
}

void ProviderBranchSteps::endWithoutDropboxSession() {
    AlertService::shared()->show(providertexts::dropboxSessionGone());
    m_upload->setAbortUpload(false);
    m_upload->cleanup();
}

std::optional<QString> ProviderBranchSteps::stage(bool recordTemporary) {
    auto staged = stageCopy(recordTemporary);
    if (!staged)
        return std::nullopt;
    return staged->path;
}

std::optional<ProviderBranchSteps::Staged> ProviderBranchSteps::stageCopy(bool recordTemporary) {
    auto copy =
        StagingCopy::make(*m_upload, m_context, remoteName(), providertexts::stagingCopyFailed());
    if (!copy) {
        if (copy.error().code == StagingCopy::StaleFileNotRemoved)
            StagingCopy::fail(m_upload, copy.error());
        else
            fail(StagingCopy::informativeText(copy.error()));
        return std::nullopt;
    }
    if (copy->copied) {
        m_stagedPath = copy->owned;
        if (recordTemporary)
            m_upload->setTempFilePath(copy->owned);
    }
    return Staged{copy->path, copy->copied};
}

ServiceProgressCallback ProviderBranchSteps::serviceProgress() const {
    std::weak_ptr<VXSSHUpload> weakUpload = m_upload;
    return [weakUpload](double fraction) {
        auto upload = weakUpload.lock();
        return upload && UploadCompletion::progress(*upload, fraction);
    };
}

void ProviderBranchSteps::succeed(BranchResult result) const {
    if (result.stagedPath.isEmpty())
        result.stagedPath = m_stagedPath;
    UploadCompletion::succeed(m_upload, m_context, std::move(result));
}

void ProviderBranchSteps::fail(const QString& text) const {
    failWithTitle(providertexts::forType(type()).failureTitle, text);
}

void ProviderBranchSteps::failWithTitle(const QString& title, const QString& text) const {
    // A transfer the user stopped ends without an alert: the abort has cleaned up already.
    if (m_upload->userInitiatedAbort()) {
        SV_LOG_INFO(QStringLiteral("The %1 upload was stopped: %2").arg(type(), text));
        return;
    }
    UploadCompletion::fail(m_upload, title, text);
}

void ProviderBranchSteps::failWithoutClient() const {
    SV_LOG_ERROR(QStringLiteral("No client for %1 uploads in this build").arg(type()));
    fail(providertexts::clientUnavailable(type()));
}

} // namespace sv
