#pragma once

// Encrypted user defaults. For a key K the store keeps one data value under K in the plain user
// defaults: the object keyed-archived under the archive key "storedObject", then encrypted with
// AES-256-CBC/PKCS#7 whose key is bytes 0–31 and IV bytes 32–47 of SHA-384 of the UTF-8 bytes of
// the application secret. A value that cannot be decrypted or decoded reads as absent (and is
// logged); it is never overwritten by a read.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace sv {

class UserDefaults;

// The archive key under which each value is keyed-archived before it is encrypted.
inline const QString kSecureArchiveKey = QStringLiteral("storedObject");

class SecureDefaults {
public:
    static SecureDefaults& standard(); // over UserDefaults::standard()
    explicit SecureDefaults(UserDefaults& backing);
    ~SecureDefaults();
    SecureDefaults(const SecureDefaults&) = delete;
    SecureDefaults& operator=(const SecureDefaults&) = delete;

    // Must be given before the first read or write; until then reads are absent and writes fail.
    void setSecret(const QString& applicationSecret);
    bool hasSecret() const;
    UserDefaults& backing() const;

    QVariant object(const QString& key) const;
    bool contains(const QString& key) const; // a value (readable or not) is stored under the key
    // Typed readers give the value only when it has the expected kind.
    Dict dictForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    List arrayForKey(const QString& key) const;

    Status setObject(const QString& key, const QVariant& value); // invalid QVariant removes
    Status setBool(const QString& key, bool value) { return setObject(key, value); }
    Status setInteger(const QString& key, qint64 value) { return setObject(key, value); }
    Status setString(const QString& key, const QString& value) { return setObject(key, value); }
    void remove(const QString& key);

    // Changes encrypted values as one step under the plain store's cross-process lock (see
    // UserDefaults::update): `change` gets the values stored now under `keys` (a key with no
    // readable value is absent), may change, add or remove them, and the result is encrypted and
    // written; keys not named are left alone. An Error from `change` or from writing leaves
    // everything as it was and is returned. `change` must not use this store or its backing.
    using Change = std::function<Status(Dict& values)>;
    Status update(const QStringList& keys, const Change& change);

    // The value that `stored` holds when it is a value in this store's stored form (such as one
    // carried by a preferences file) that this installation's secret decrypts; an Error for
    // anything else (another installation's value, a value that is no encrypted data).
    Result<QVariant> valueOfStoredForm(const QVariant& stored) const;

    // The decrypted keyed-archive bytes stored under the key (diagnostics).
    Result<QByteArray> archiveBytes(const QString& key) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv
