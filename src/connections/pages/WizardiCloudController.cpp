#include "connections/pages/WizardiCloudController.h"

#include "connections/pages/PageTexts.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UbiquityContainer.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QDir>
#include <QPointer>

namespace sv {

WizardiCloudController::WizardiCloudController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, QStringLiteral("icloud"), parent) {
    updateView();
}

QString WizardiCloudController::providerName() const {
    return pagetexts::icloudPageTitle();
}

QString WizardiCloudController::helpUrl() const {
    return knowledgeBaseArticle(QStringLiteral("/set-up-an-upload-connection/icloud-drive.html"));
}

QString WizardiCloudController::saveTitle() const {
    return m_saveEnabled ? pagetexts::save() : pagetexts::notLoggedInToICloud();
}

QString WizardiCloudController::folder() const {
    return UserDefaults::standard().stringForKey(UbiquityContainer::kFolderKey);
}

QString WizardiCloudController::folderTitle() const {
    const QString path = folder();
    return path.isEmpty() ? pagetexts::icloudNoFolder() : QDir::toNativeSeparators(path);
}

QString WizardiCloudController::publicBase() const {
    return UserDefaults::standard().stringForKey(UbiquityContainer::kPublicBaseKey);
}

void WizardiCloudController::setPublicBase(const QString& base) {
    const QString trimmed = base.trimmed();
    if (trimmed == publicBase())
        return;
    if (trimmed.isEmpty())
        UserDefaults::standard().remove(UbiquityContainer::kPublicBaseKey);
    else
        UserDefaults::standard().setString(UbiquityContainer::kPublicBaseKey, trimmed);
    Q_EMIT formChanged();
}

void WizardiCloudController::updateView() {
    if (!connection().isEmpty())
        m_saveVisible = false;
    if (!UbiquityContainer::shared().isAvailable())
        m_saveEnabled = false;
    Q_EMIT stateChanged();
}

void WizardiCloudController::chooseFolder() {
    FilePanelRequest request;
    request.mode = FilePanelMode::ChooseFolder;
    request.title = pagetexts::icloudChooseFolderTitle();
    request.startFolder = folder();
    request.window = QStringLiteral("wizard");
    m_choosing = true;
    Q_EMIT formChanged();
    QPointer<WizardiCloudController> page(this);
    FilePanel::shared()->present(request, [page](const QString& path) {
        if (!page)
            return;
        page->m_choosing = false;
        if (!path.isEmpty()) {
            UserDefaults::standard().setString(UbiquityContainer::kFolderKey, path);
            // The user's own choice makes the container available again.
            page->m_saveEnabled = UbiquityContainer::shared().isAvailable();
            page->updateView();
        }
        Q_EMIT page->formChanged();
    });
}

void WizardiCloudController::save() {
    Dict& record = recordForSave(pagetexts::icloudTitle());
    const QString key = dict::getString(record, connkeys::key);
    const Dict copy = record;
    const Status stored =
        VXCoreDataService::sharedInstance().updateConnections([&](Dict& connections, QString&) {
            connections.insert(key, copy);
            return Status();
        });
    m_lastError = stored ? QString() : stored.error().message;
    if (!stored)
        SV_LOG_ERROR(QStringLiteral("Could not store the iCloud Drive connection: %1")
                         .arg(stored.error().message));
}

void WizardiCloudController::saveAndDismiss() {
    if (!m_saveEnabled || !m_saveVisible)
        return;
    save();
    if (!m_lastError.isEmpty()) {
        Q_EMIT testFailed(m_lastError);
        return;
    }
    Q_EMIT testSucceeded(dict::getString(connection(), connkeys::key));
    NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
    Q_EMIT closeRequested();
}

} // namespace sv
