#pragma once

// The Google Drive page: the sign-in runs in the browser and returns to a one-shot loopback
// listener; while it waits the page says "Please continue in browser…", and leaving the page
// (back, Escape) ends the wait at once. Success stores the record, named "Google Drive", and
// both tokens, and the wizard moves on; there is no connection test. Sign out deletes both
// tokens and keeps the record.

#include "connections/wizard/WizardManageConnectionViewController.h"

namespace sv {

class WizardDrive2ViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(bool signinEnabled READ signinEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool signinVisible READ signinVisible NOTIFY stateChanged)
    Q_PROPERTY(bool signoutVisible READ signoutVisible NOTIFY stateChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY stateChanged)
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardDrive2");

    explicit WizardDrive2ViewController(QObject* parent = nullptr);
    ~WizardDrive2ViewController() override;

    QString providerName() const override;
    QString helpUrl() const override;

    bool signinEnabled() const { return !m_waiting; }
    bool signinVisible() const { return !m_signedIn; }
    bool signoutVisible() const { return m_signedIn && !m_waiting; }
    bool waiting() const { return m_waiting; }
    QString status() const;

    Q_INVOKABLE void signinAction();
    Q_INVOKABLE void signoutAction();
    // Ends a waiting sign-in silently (back, Escape, the page going away).
    Q_INVOKABLE void cancelSignIn();

protected:
    void showConnection() override;

private:
    void finished(const Result<QString>& result);

    bool m_signedIn = false;
    bool m_waiting = false;
};

} // namespace sv
