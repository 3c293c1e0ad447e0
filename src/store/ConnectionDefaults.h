#pragma once

// Settings that a connection may override. The override of setting K for connection C is kept
// under the key "K[C]" beside the global value, in the same store (plain or encrypted); readers
// take the override when one exists, else the global value. An empty connection key always
// means the global value.

#include <QString>

namespace sv {

class SecureDefaults;
class UserDefaults;

class ConnectionDefaults {
public:
    static ConnectionDefaults standard();
    ConnectionDefaults(UserDefaults& plain, SecureDefaults& secure);

    static QString overrideKey(const QString& key, const QString& connection);

    bool keyExists(const QString& key, const QString& connection) const;
    QString stringForKey(const QString& key, const QString& connection) const;
    qint64 integerForKey(const QString& key, const QString& connection) const;
    bool boolForKey(const QString& key, const QString& connection) const;
    qint64 secretIntegerForKey(const QString& key, const QString& connection) const;
    bool secretBoolForKey(const QString& key, const QString& connection) const;

    // With an empty connection key the string setter writes the global value.
    void setString(const QString& value, const QString& key, const QString& connection);
    // These always write the override key; with an empty connection key that is "K[]", which no
    // reader consults, so callers pass a connection key.
    void setInteger(qint64 value, const QString& key, const QString& connection);
    void setBool(bool value, const QString& key, const QString& connection);
    void setSecretInteger(qint64 value, const QString& key, const QString& connection);
    void setSecretBool(bool value, const QString& key, const QString& connection);
    void removeObjectForKey(const QString& key, const QString& connection);

private:
    QString effectiveKey(const QString& key, const QString& connection) const;

    UserDefaults& m_plain;
    SecureDefaults& m_secure;
};

} // namespace sv
