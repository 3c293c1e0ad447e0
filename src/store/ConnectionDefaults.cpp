#include "store/ConnectionDefaults.h"

#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

namespace sv {

ConnectionDefaults ConnectionDefaults::standard() {
    return ConnectionDefaults(UserDefaults::standard(), SecureDefaults::standard());
}

ConnectionDefaults::ConnectionDefaults(UserDefaults& plain, SecureDefaults& secure)
    : m_plain(plain), m_secure(secure) {}

QString ConnectionDefaults::overrideKey(const QString& key, const QString& connection) {
    return QStringLiteral("%1[%2]").arg(key, connection);
}

bool ConnectionDefaults::keyExists(const QString& key, const QString& connection) const {
    if (connection.isEmpty())
        return false;
    // Encrypted values are data under the same key, so presence answers for both stores.
    return m_plain.object(overrideKey(key, connection)).isValid();
}

QString ConnectionDefaults::effectiveKey(const QString& key, const QString& connection) const {
    return keyExists(key, connection) ? overrideKey(key, connection) : key;
}

QString ConnectionDefaults::stringForKey(const QString& key, const QString& connection) const {
    return m_plain.stringForKey(effectiveKey(key, connection));
}

qint64 ConnectionDefaults::integerForKey(const QString& key, const QString& connection) const {
    return m_plain.integerForKey(effectiveKey(key, connection));
}

bool ConnectionDefaults::boolForKey(const QString& key, const QString& connection) const {
    return m_plain.boolForKey(effectiveKey(key, connection));
}

qint64 ConnectionDefaults::secretIntegerForKey(const QString& key, const QString& connection) const {
    return m_secure.integerForKey(effectiveKey(key, connection));
}

bool ConnectionDefaults::secretBoolForKey(const QString& key, const QString& connection) const {
    return m_secure.boolForKey(effectiveKey(key, connection));
}

void ConnectionDefaults::setString(const QString& value, const QString& key,
                                   const QString& connection) {
    m_plain.setString(connection.isEmpty() ? key : overrideKey(key, connection), value);
}

void ConnectionDefaults::setInteger(qint64 value, const QString& key, const QString& connection) {
    m_plain.setInteger(overrideKey(key, connection), value);
}

void ConnectionDefaults::setBool(bool value, const QString& key, const QString& connection) {
    m_plain.setBool(overrideKey(key, connection), value);
}

void ConnectionDefaults::setSecretInteger(qint64 value, const QString& key,
                                          const QString& connection) {
    m_secure.setInteger(overrideKey(key, connection), value);
}

void ConnectionDefaults::setSecretBool(bool value, const QString& key, const QString& connection) {
    m_secure.setBool(overrideKey(key, connection), value);
}

void ConnectionDefaults::removeObjectForKey(const QString& key, const QString& connection) {
    m_plain.remove(overrideKey(key, connection));
}

} // namespace sv
