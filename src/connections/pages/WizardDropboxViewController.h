#pragma once

// The Dropbox page. The account store keeps the tokens; the record keeps only the account id
// (`dropbox_uid`) and the direct-link option (`dropbox_directlink`). Sign In opens Dropbox's
// page in the browser; the `DropboxStatusUpdate` of its redirect saves the connection (a new
// one named after the account's e-mail, else "Dropbox") and, in the wizard, moves on; an error
// shows "Failed to sign in to Dropbox"; a cancel does nothing. Sign Out removes the account
// from the store and leaves the record. On a signed-in page Cancel is "Save". Without a Dropbox
// app set up (its app key and redirect page), the page asks for one first
// (ClientCredentialsForm) and Sign In stores it, then signs in. A failure before Dropbox was
// reached is told as ours, not as an error from Dropbox.

#include "connections/pages/ClientCredentialsForm.h"
#include "connections/wizard/WizardManageConnectionViewController.h"

#include <memory>

namespace sv {

class ScopedObserver;

class WizardDropboxViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(QString uid READ uid NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
    Q_PROPERTY(bool signedOut READ signedOut NOTIFY stateChanged)
    Q_PROPERTY(bool accountLineVisible READ accountLineVisible NOTIFY stateChanged)
    Q_PROPERTY(bool directLink READ directLink WRITE setDirectLink NOTIFY formChanged)
    Q_PROPERTY(QString saveButtonTitle READ saveButtonTitle NOTIFY stateChanged)
    Q_PROPERTY(bool signinEnabled READ signinEnabled NOTIFY stateChanged)
    Q_PROPERTY(sv::ClientCredentialsForm* credentials READ credentials CONSTANT)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardDropbox");

    explicit WizardDropboxViewController(QObject* parent = nullptr);
    ~WizardDropboxViewController() override;

    QString providerName() const override;
    QString helpUrl() const override;
    // Stores the record (a new one when the page has none) with the id and the option.
    void save() override;

    QString uid() const { return m_uid; }
    QString email() const { return m_email; }
    // The account store has a client for the page's id.
    bool signedIn() const;
    bool signedOut() const { return !signedIn(); }
    bool accountLineVisible() const { return signedIn() && !m_email.isEmpty(); }
    bool directLink() const { return m_directLink; }
    void setDirectLink(bool on);
    // The page's Cancel, retitled "Save" while the page holds an account id.
    QString saveButtonTitle() const;
    // Not while the application the sign-in needs is incomplete.
    bool signinEnabled() const;
    // The Dropbox app to sign in as (its app key and redirect page), asked for while none is
    // set up.
    ClientCredentialsForm* credentials() const { return m_credentials; }

    Q_INVOKABLE void signinAction();
    Q_INVOKABLE void signoutAction();
    // Cancel (or "Save"): with an account id the record is stored first; the page closes.
    Q_INVOKABLE void saveAction();

    // The authorization result of a redirect (DropboxStatusUpdate's userInfo).
    void updateNotification(const Dict& info);

protected:
    void showConnection() override;

private:
    QString m_uid;
    QString m_email;
    bool m_directLink = false;
    std::unique_ptr<ScopedObserver> m_observer;
    ClientCredentialsForm* m_credentials;
};

} // namespace sv
