#pragma once

// The page of a stored cloud-service connection ("svcloud"): the account's e-mail address, its
// subscription (loaded when the record is set), and Manage Account, which opens the service's
// website signed in through a one-time token. It never writes the record and has no test.

#include "connections/wizard/WizardManageConnectionViewController.h"

#include <memory>

namespace sv {

class VXSVCloudManager;

class WizardManageCloudViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(QString account READ account NOTIFY formChanged)
    Q_PROPERTY(QString subscriptionLabel READ subscriptionLabel NOTIFY stateChanged)
    Q_PROPERTY(QString subscriptionSubLabel READ subscriptionSubLabel NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool manageEnabled READ manageEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString manageTitle READ manageTitle CONSTANT)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardManageCloud");

    explicit WizardManageCloudViewController(QObject* parent = nullptr);
    ~WizardManageCloudViewController() override;

    QString providerName() const override;
    QString account() const;
    QString subscriptionLabel() const { return m_subscription; }
    QString subscriptionSubLabel() const { return m_subscriptionSub; }
    // The status request or the account website's token is on its way.
    bool loading() const { return m_statusLoading || m_manageLoading; }
    bool manageEnabled() const { return !m_manageLoading && m_client != nullptr; }
    QString manageTitle() const;

    // The labels for a status answer (active, plan, next_bill_date).
    static QPair<QString, QString> statusLines(const Dict& answer);

    Q_INVOKABLE void updateSubscriptionStatus();
    Q_INVOKABLE void manageAccountAction();

protected:
    void showConnection() override;

private:
    std::shared_ptr<VXSVCloudManager> m_client;
    QString m_subscription;
    QString m_subscriptionSub;
    bool m_statusLoading = false;
    bool m_manageLoading = false;
};

} // namespace sv
