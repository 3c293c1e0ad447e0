#include "connections/pages/WizardManageCloudViewController.h"

#include "connections/pages/CloudTexts.h"
#include "links/VXSVCloudManager.h"
#include "platform/AlertService.h"
#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "store/ConnectionKeys.h"

#include <QPointer>

namespace sv {

WizardManageCloudViewController::WizardManageCloudViewController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, QStringLiteral("svcloud"), parent) {}

WizardManageCloudViewController::~WizardManageCloudViewController() = default;

QString WizardManageCloudViewController::providerName() const {
    return cloudtexts::title();
}

QString WizardManageCloudViewController::account() const {
    return dict::getString(connection(), QStringLiteral("email"));
}

QString WizardManageCloudViewController::manageTitle() const {
    return cloudtexts::manageAccount();
}

void WizardManageCloudViewController::showConnection() {
    m_client = dict::getString(connection(), connkeys::uploadMethod) == QLatin1String("svcloud")
                   ? VXSVCloudManager::initWithConnection(connection())
                   : nullptr;
    Q_EMIT formChanged();
    updateSubscriptionStatus();
}

QPair<QString, QString> WizardManageCloudViewController::statusLines(const Dict& answer) {
    if (!dict::getBool(answer, QStringLiteral("active")))
        return {cloudtexts::noSubscription(), QString()};
    const QString plan = dict::getString(answer, QStringLiteral("plan"));
    const QString date = dict::getString(answer, QStringLiteral("next_bill_date"));
    if (plan == QLatin1String("Trial"))
        return {cloudtexts::trial(), date.isEmpty() ? QString() : cloudtexts::expires(date)};
    return {plan, date.isEmpty() ? QString() : cloudtexts::renews(date)};
}

void WizardManageCloudViewController::updateSubscriptionStatus() {
    m_subscription.clear();
    m_subscriptionSub.clear();
    m_statusLoading = m_client != nullptr;
    Q_EMIT stateChanged();
    if (!m_client)
        return;
    QPointer<WizardManageCloudViewController> page(this);
    m_client->checkSubscriptionStatus([page](const std::optional<Error>& error,
                                             const Dict& answer) {
        dispatch::mainOrNow([page, error, answer] {
            if (!page)
                return;
            page->m_statusLoading = false;
            if (error) {
                SV_LOG_ERROR(
                    QStringLiteral("Failed to read subscription status: %1").arg(error->message));
                page->m_subscription = cloudtexts::statusError();
                page->m_subscriptionSub.clear();
            } else {
                const auto [line, sub] = statusLines(answer);
                page->m_subscription = line;
                page->m_subscriptionSub = sub;
            }
            Q_EMIT page->stateChanged();
        });
    });
}

void WizardManageCloudViewController::manageAccountAction() {
    if (!m_client || m_manageLoading)
        return;
    m_manageLoading = true;
    Q_EMIT stateChanged();
    QPointer<WizardManageCloudViewController> page(this);
    m_client->getTemporaryToken([page](const std::optional<Error>& error, const QString& token) {
        dispatch::main([page, error, token] {
            if (!page)
                return;
            page->m_manageLoading = false;
            Q_EMIT page->stateChanged();
            if (!error && !token.isEmpty()) {
                const QString url = QStringLiteral("%1/%2").arg(
                    VXSVCloudManager::origin() + QStringLiteral("/temporary_login"), token);
                if (Status opened = browser::openUrl(url); opened)
                    return;
                else
                    SV_LOG_ERROR(opened.error().message);
            }
            Alert alert;
            alert.identifier = QStringLiteral("svcloud.manageFailed");
            alert.title = cloudtexts::loginFailed();
            alert.text = error ? error->message : QString();
            alert.buttons = {QStringLiteral("OK")};
            alert.window = QStringLiteral("wizard");
            AlertService::shared()->show(alert);
        });
    });
}

} // namespace sv
