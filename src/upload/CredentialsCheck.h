#pragma once

// Whether a connection record carries what its type needs before anything is sent, and where
// the application's own SSH known-hosts file lives.

#include "platform/Dict.h"

#include <QString>
#include <QStringList>

namespace sv {

class Keyring;
class VXCoreDataService;

class CredentialsCheck {
public:
    CredentialsCheck(VXCoreDataService& store, Keyring& keyring);
    static CredentialsCheck standard();

    // The active connection; false when there is none.
    bool checkCredentials() const;
    // The connection stored under the key; false when there is none.
    bool checkCredentialsWith(const QString& connectionKey) const;
    bool checkCredentials(const Dict& record) const;

    // "knownHosts" in the application folder; the file need not exist.
    static QString knownHostFile();
    static QStringList knownHostsFiles();

private:
    QString secret(const QString& account) const;

    VXCoreDataService& m_store;
    Keyring& m_keyring;
};

} // namespace sv
