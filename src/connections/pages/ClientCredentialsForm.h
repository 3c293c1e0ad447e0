#pragma once

// The part of a sign-in page that asks for the provider's application when none is set up
// (ClientCredentials.h): what to do in plain words, the developer console to open, the redirect
// address to register (with Copy; a field where it is a page of the user's own), the client id
// and, where the provider issues one, the secret. `needed` holds from the page's opening until
// the fields have been stored; the page's sign-in stores them first (`storeForSignIn`) and then
// signs in. The secret goes to the keyring and is never shown again.

#include "platform/Error.h"

#include <QObject>
#include <QString>

namespace sv {

class ClientCredentialsForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool needed READ needed NOTIFY changed)
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString consoleTitle READ consoleTitle CONSTANT)
    Q_PROPERTY(QString consoleAddress READ consoleAddress CONSTANT)
    Q_PROPERTY(QString clientIdLabel READ clientIdLabel CONSTANT)
    Q_PROPERTY(bool secretVisible READ secretVisible CONSTANT)
    Q_PROPERTY(bool redirectEditable READ redirectEditable CONSTANT)
    Q_PROPERTY(QString redirect READ redirect WRITE setRedirect NOTIFY changed)
    Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY changed)
    Q_PROPERTY(QString secret READ secret WRITE setSecret NOTIFY changed)
public:
    // `provider`: an id of ClientCredentials ("onedrive"…).
    explicit ClientCredentialsForm(QString provider, QObject* parent = nullptr);

    // Whether the page asks for the application now.
    bool needed() const { return m_needed; }
    // The fields hold what the sign-in needs.
    bool complete() const;
    QString explanation() const;
    QString consoleTitle() const;
    QString consoleAddress() const;
    QString clientIdLabel() const;
    bool secretVisible() const;
    bool redirectEditable() const;

    QString redirect() const { return m_redirect; }
    void setRedirect(const QString& value);
    QString clientId() const { return m_clientId; }
    void setClientId(const QString& value);
    QString secret() const { return m_secret; }
    void setSecret(const QString& value);

    // Reads again whether the provider's application is set up.
    void refresh();
    Q_INVOKABLE void openConsole();
    Q_INVOKABLE void copyRedirect();
    // Before a sign-in: nothing to do when the application is set up; else stores the fields
    // (the error, shown to the user, when it cannot).
    Status storeForSignIn();

Q_SIGNALS:
    void changed();

private:
    QString m_provider;
    bool m_needed = false;
    QString m_redirect, m_clientId, m_secret;
};

} // namespace sv
