#include "connections/pages/WizardCloudLoginViewController.h"

#include "connections/pages/CloudTexts.h"
#include "links/VXSVCloudManager.h"
#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/ConnectionKeys.h"

#include <QPointer>

namespace sv {

WizardCloudLoginViewController::WizardCloudLoginViewController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, QStringLiteral("svcloud"), parent) {}

QString WizardCloudLoginViewController::providerName() const {
    return cloudtexts::title();
}

void WizardCloudLoginViewController::setEmail(const QString& value) {
    if (m_email == value)
        return;
    m_email = value;
    Q_EMIT formChanged();
    Q_EMIT stateChanged();
}

void WizardCloudLoginViewController::setPassword(const QString& value) {
    if (m_password == value)
        return;
    m_password = value;
    Q_EMIT formChanged();
    Q_EMIT stateChanged();
}

void WizardCloudLoginViewController::submit() {
    if (m_signingIn)
        return;
    m_signingIn = true;
    m_errorText.clear();
    Q_EMIT stateChanged();
    auto client = VXSVCloudManager::initWithNoConnection();
    QPointer<WizardCloudLoginViewController> page(this);
    client->loginWithEmail(
        m_email.trimmed(), m_password, [page, client](const std::optional<Error>& error) {
            dispatch::mainOrNow([page, client, error] {
                if (!page)
                    return;
                page->m_signingIn = false;
                const QString key = dict::getString(client->connection(), connkeys::key);
                if (error || key.isEmpty()) {
                    page->m_errorText = error && !error->message.isEmpty()
                                            ? error->message
                                            : cloudtexts::loginFailed();
                    Q_EMIT page->stateChanged();
                    Q_EMIT page->testFailed(page->m_errorText);
                    return;
                }
                page->m_password.clear();
                Q_EMIT page->formChanged();
                Q_EMIT page->stateChanged();
                Q_EMIT page->testSucceeded(key);
                NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
            });
        });
}

void WizardCloudLoginViewController::signUpAction() {
    if (Status opened =
            browser::openUrl(VXSVCloudManager::origin() + QStringLiteral("/users/sign_up"));
        !opened)
        SV_LOG_ERROR(opened.error().message);
}

void WizardCloudLoginViewController::backButtonAction() {
    NotificationCenter::defaultCenter().post(notes::kWizardSegueIntro);
}

} // namespace sv
