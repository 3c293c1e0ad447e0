#pragma once

// The cloud service's sign-in page: e-mail and password go to the service (loginWithEmail),
// which stores an "svcloud" connection on success; the sign-up page opens in the browser. Back
// and Escape return to the provider chooser.

#include "connections/wizard/WizardManageConnectionViewController.h"

namespace sv {

class WizardCloudLoginViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY stateChanged)
    Q_PROPERTY(bool signInEnabled READ signInEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardCloudLogin");

    explicit WizardCloudLoginViewController(QObject* parent = nullptr);

    QString providerName() const override;
    QString email() const { return m_email; }
    void setEmail(const QString& value);
    QString password() const { return m_password; }
    void setPassword(const QString& value);
    bool signingIn() const { return m_signingIn; }
    bool signInEnabled() const {
        return !m_signingIn && !m_email.trimmed().isEmpty() && !m_password.isEmpty();
    }
    QString errorText() const { return m_errorText; }

    // Signs in; the stored connection's key arrives in testSucceeded, a failure in testFailed.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void signUpAction();
    // Back and Escape: to the provider chooser.
    void backButtonAction() override;

private:
    QString m_email;
    QString m_password;
    QString m_errorText;
    bool m_signingIn = false;
};

} // namespace sv
