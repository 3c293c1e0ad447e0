#pragma once

// The OneDrive page: the user signs in with a Microsoft account in the browser (state and
// PKCE); the sign-in stores both tokens, then the record with `onedrive_email`, and the wizard
// moves on; a sign-in is its own proof, so there is no connection test. On a stored connection
// the page shows the account and Sign out, which forgets both tokens and keeps the record.
//
// While the browser has the sign-in the page says "Please continue in browser…" with a spinner,
// Sign in is disabled and Cancel Sign-In (and Back, and the page going away) ends the wait. A
// sign-in not answered within the setting signInTimeoutSeconds (900 s) ends in the page's alert
// and a later redirect is refused; a failure's alert has the sign-in sentence as its title and
// Microsoft's reason as its text. Without a OneDrive application set up (its client id), the page
// asks for one first (ClientCredentialsForm) and Sign in stores it, then signs in.

#include "connections/pages/ClientCredentialsForm.h"
#include "connections/wizard/WizardManageConnectionViewController.h"

#include <QTimer>

namespace sv {

class WizardOneDriveViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(bool signinVisible READ signinVisible NOTIFY stateChanged)
    Q_PROPERTY(bool signoutVisible READ signoutVisible NOTIFY stateChanged)
    Q_PROPERTY(bool emailVisible READ emailVisible NOTIFY stateChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY stateChanged)
    Q_PROPERTY(bool signinEnabled READ signinEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    Q_PROPERTY(sv::ClientCredentialsForm* credentials READ credentials CONSTANT)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardOneDrive");

    explicit WizardOneDriveViewController(QObject* parent = nullptr);
    ~WizardOneDriveViewController() override;

    QString providerName() const override;
    QString helpUrl() const override;

    bool signinVisible() const { return m_token.isEmpty(); }
    // Not while waiting, nor while the application the sign-in needs is incomplete.
    bool signinEnabled() const;
    bool signoutVisible() const { return !m_waiting && !m_token.isEmpty(); }
    bool emailVisible() const { return !m_token.isEmpty() && !m_email.isEmpty(); }
    bool waiting() const { return m_waiting; }
    // "Please continue in browser…" while waiting, else empty.
    QString status() const;
    // The OneDrive application to sign in as, asked for while none is set up.
    ClientCredentialsForm* credentials() const { return m_credentials; }
    QString email() const { return m_email; }

    // Shows the buttons that fit the stored token.
    void updateView();
    // Opens the sign-in in the browser; the page waits for its redirect.
    Q_INVOKABLE void signinAction();
    // Only with an account: both tokens are forgotten, the record stays.
    Q_INVOKABLE void signoutAction();
    // Ends a waiting sign-in silently.
    Q_INVOKABLE void cancelSignIn();
    void backButtonAction() override;

protected:
    void showConnection() override;

private:
    void signedIn(const QString& key);
    void failed(const QString& text);
    void stopWaiting();

    QString m_email;
    QString m_token;
    bool m_waiting = false;
    quint64 m_attempt = 0; // a completion of an ended wait is not taken
    QTimer m_expiry;
    ClientCredentialsForm* m_credentials;
};

} // namespace sv
