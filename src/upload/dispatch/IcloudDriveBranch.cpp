#include "upload/dispatch/IcloudDriveBranch.h"

#include "platform/CancelToken.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UbiquityContainer.h"
#include "upload/VXSSHUpload.h"
#include "upload/dispatch/IcloudQueryHandler.h"
#include "upload/dispatch/ProviderBranchSteps.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <atomic>

namespace sv::providerbranches {

namespace {

const QString kFailed = QStringLiteral("Failed to upload file to iCloud Drive");

// One upload waiting for its item in the container; the query handler reports to it.
class IcloudDriveUpload final : public IcloudUploadReceiver {
public:
    IcloudDriveUpload(std::shared_ptr<ProviderBranchSteps> steps, QString destination)
        : m_steps(std::move(steps))
        , m_destination(std::move(destination)) {}

    CancelToken cancel;

    void progressiCloudUpdateWithUrl(const QString& url, int percent) override {
        if (!UploadCompletion::progress(*m_steps->upload(), percent / 100.0)) {
            cancel.cancel();
            const Status removed = UbiquityContainer::shared().removeItem(url);
            SV_LOG_INFO(QStringLiteral("Aborting upload of %1, deleting file… error: %2")
                            .arg(url, removed ? QStringLiteral("none") : removed.error().message));
        }
    }

    void finishiCloudUpdateWithURL(const QString& url) override {
        if (m_finished.exchange(true)) {
            SV_LOG_INFO(
                QStringLiteral("Not finishing iCloud upload %1 because already finished").arg(url));
            return;
        }
        SV_LOG_INFO(QStringLiteral("Finishing iCloud upload: %1").arg(url));
        auto& handler = IcloudQueryHandler::shared();
        if (auto query = handler.iCloudQuery()) {
            query->stop();
            handler.setICloudQuery(nullptr);
        }
        m_steps->upload()->shortenerService().setIcloudShorten(true);
        // Published from the destination, not from the address the query reported.
        const Result<QString> link = UbiquityContainer::shared().publishingUrl(m_destination);
        if (!link)
            return m_steps->failWithTitle(kFailed, link.error().message);
        BranchResult r;
        r.url = *link;
        r.directUrl = *link;
        r.uploadedTo = m_destination;
        r.extras.insert(QStringLiteral("icloudDriveUrl"),
                        QUrl::fromLocalFile(m_destination).toString());
        m_steps->succeed(r);
    }

private:
    std::shared_ptr<ProviderBranchSteps> m_steps;
    QString m_destination;
    std::atomic<bool> m_finished{false};
};

void transfer(const std::shared_ptr<ProviderBranchSteps>& s) {
    const auto copy = s->stageCopy(true);
    if (!copy)
        return;
    QFile::setPermissions(copy->path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const auto container = UbiquityContainer::shared().containerUrl();
    if (!container)
        return s->failWithTitle(QStringLiteral("Could not get iCloud Drive URL from filesystem."),
                                QStringLiteral("Are you logged into iCloud and is iCloud Drive "
                                               "enabled?"));
    const QString documents = *container + QStringLiteral("/Documents");
    const QString destination = documents + QLatin1Char('/') + QFileInfo(copy->path).fileName();
    SV_LOG_INFO(QStringLiteral("iCloud Drive: %1 to %2").arg(copy->path, destination));
    // Only inside our own "Documents" is an older item replaced.
    if (QFileInfo::exists(destination)) {
        SV_LOG_INFO(QStringLiteral("Deleting existing URL: %1").arg(destination));
        UbiquityContainer::shared().removeItem(destination);
    }
    auto waiting = std::make_shared<IcloudDriveUpload>(s, destination);
    auto query =
        UbiquityContainer::shared().makeQuery(documents, QFileInfo(destination).fileName());
    // Started on the main queue before the move, whose reports come after it there.
    dispatch::main([query, waiting] {
        auto& handler = IcloudQueryHandler::shared();
        handler.observeQueries();
        handler.setICloudQuery(query);
        handler.setICloudUpload(waiting);
        query->start();
    });
    const Status moved = UbiquityContainer::shared().setUbiquitous(copy->path, destination,
                                                                   waiting->cancel, !copy->copied);
    if (!moved && !s->upload()->isAborted())
        dispatch::main([s, text = moved.error().message] {
            auto& handler = IcloudQueryHandler::shared();
            if (auto q = handler.iCloudQuery()) {
                q->stop();
                handler.setICloudQuery(nullptr);
            }
            handler.setICloudUpload(nullptr);
            s->failWithTitle(kFailed, text);
        });
}

} // namespace

void icloudDrive(std::shared_ptr<VXSSHUpload> upload, const UploadContext& context) {
    auto s = ProviderBranchSteps::make(std::move(upload), context);
    dispatch::global(dispatch::QoS::Low, [s] { transfer(s); });
}

} // namespace sv::providerbranches
