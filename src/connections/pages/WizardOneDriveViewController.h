#pragma once

// The OneDrive page: the user signs in with a Microsoft account in the browser (state and
// PKCE); the sign-in stores both tokens, then the record with `onedrive_email`, and the wizard
// moves on; a sign-in is its own proof, so there is no connection test. On a stored connection
// the page shows the account and Sign out, which forgets both tokens and keeps the record.

#include "connections/wizard/WizardManageConnectionViewController.h"

namespace sv {

class WizardOneDriveViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(bool signinVisible READ signinVisible NOTIFY stateChanged)
    Q_PROPERTY(bool signoutVisible READ signoutVisible NOTIFY stateChanged)
    Q_PROPERTY(bool emailVisible READ emailVisible NOTIFY stateChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardOneDrive");

    explicit WizardOneDriveViewController(QObject* parent = nullptr);

    QString providerName() const override;
    QString helpUrl() const override;

    bool signinVisible() const { return !m_waiting && m_token.isEmpty(); }
    bool signoutVisible() const { return !m_waiting && !m_token.isEmpty(); }
    bool emailVisible() const { return !m_token.isEmpty() && !m_email.isEmpty(); }
    bool waiting() const { return m_waiting; }
    QString email() const { return m_email; }

    // Shows the buttons that fit the stored token.
    void updateView();
    // Opens the sign-in in the browser; the page waits for its redirect.
    Q_INVOKABLE void signinAction();
    // Only with an account: both tokens are forgotten, the record stays.
    Q_INVOKABLE void signoutAction();

protected:
    void showConnection() override;

private:
    void signedIn(const QString& key);
    void failed(const QString& text);

    QString m_email;
    QString m_token;
    bool m_waiting = false;
};

} // namespace sv
