#pragma once

// The Google Drive page: the sign-in runs in the browser and returns to a one-shot loopback
// listener; while it waits the page says "Please continue in browser…" and hides Cancel, and
// leaving the page (back, Escape) ends the wait at once. Success stores the record, named
// "Google Drive", and both tokens; an editing sheet then closes, the wizard moves on; there is
// no connection test. Sign out deletes both tokens, keeps the record and leaves the page in its
// stand-alone look (Cancel, the back button titled "Google Drive"). A signed-in connection
// opens the sharing sheet (Drive2PermissionsSheet) from "Sharing…"; the button stays hidden
// right after a sign-in until the page is opened again.
//
// While the browser has the sign-in, Cancel Sign-In ends the wait too; the 60-second time-out has
// its own alert. Without a Google application set up (client id and secret), the page asks for
// one first (ClientCredentialsForm) and Sign in stores it, then signs in.
//
// Driven headless (svtool page run WizardDrive2 --edit KEY --form F.json), the form's fields
// `permissionType` and `permissionAddress` go to the sharing sheet and submit() saves it.

#include "connections/pages/ClientCredentialsForm.h"
#include "connections/wizard/WizardManageConnectionViewController.h"

#include <optional>

namespace sv {

class Drive2PermissionsSheet;

class WizardDrive2ViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(bool signinEnabled READ signinEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool signinVisible READ signinVisible NOTIFY stateChanged)
    Q_PROPERTY(bool signoutVisible READ signoutVisible NOTIFY stateChanged)
    Q_PROPERTY(bool permissionsVisible READ permissionsVisible NOTIFY stateChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY stateChanged)
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString permissionsTitle READ permissionsTitle CONSTANT)
    Q_PROPERTY(sv::ClientCredentialsForm* credentials READ credentials CONSTANT)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardDrive2");

    explicit WizardDrive2ViewController(QObject* parent = nullptr);
    ~WizardDrive2ViewController() override;

    QString providerName() const override;
    QString helpUrl() const override;

    // Not while waiting, nor while the application the sign-in needs is incomplete.
    bool signinEnabled() const;
    bool signinVisible() const { return !m_signedIn; }
    bool signoutVisible() const { return m_signedIn && !m_waiting; }
    bool permissionsVisible() const { return m_signedIn && !m_waiting && !m_justSignedIn; }
    bool waiting() const { return m_waiting; }
    QString status() const;
    QString permissionsTitle() const;
    // The Google application to sign in as, asked for while none is set up.
    ClientCredentialsForm* credentials() const { return m_credentials; }
    // The sharing sheet while it is open.
    Drive2PermissionsSheet* permissionsSheet() const { return m_sheet; }

    Q_INVOKABLE void signinAction();
    Q_INVOKABLE void signoutAction();
    // Ends a waiting sign-in silently (back, Escape, the page going away).
    Q_INVOKABLE void cancelSignIn();
    void backButtonAction() override;
    // Opens the sharing sheet on the stored connection (permissionsSheetRequested).
    Q_INVOKABLE void openPermissionsPanel();

    // The headless form: the sharing sheet's fields (opened on the first one).
    Q_INVOKABLE bool setField(const QString& name, const QVariant& value);
    // Saves the sharing sheet: testSucceeded with the key, else testFailed with the refusal.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void permissionsSheetRequested(sv::Drive2PermissionsSheet* sheet);

protected:
    void showConnection() override;

private:
    void finished(const Result<QString>& result);
    Drive2PermissionsSheet* makeSheet();

    bool m_signedIn = false;
    bool m_waiting = false;
    bool m_justSignedIn = false;
    bool m_cancelBeforeWait = false;
    Drive2PermissionsSheet* m_sheet = nullptr;
    ClientCredentialsForm* m_credentials;
    std::optional<QString> m_formAddress; // the headless form's address, until submit()
};

} // namespace sv
