#include "platform/SecureDefaults.h"

#include "platform/Crypto.h"
#include "platform/Dict.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <mutex>

namespace sv {
namespace {

enum ErrorCode {
    NoSecret = 1,
    NotStored = 2,
    NotData = 3,
    Undecryptable = 4,
    Unsupported = 5,
    EncryptionFailed = 6
};

Error secureError(ErrorCode code, const QString& message) {
    return makeError(QStringLiteral("SecureDefaults"), code, message);
}

Error noSecret() {
    return secureError(NoSecret, QStringLiteral("The encrypted settings are not available: the "
                                                "application secret has not been loaded."));
}

} // namespace

struct SecureDefaults::Impl {
    explicit Impl(UserDefaults& b)
        : backing(b) {}
    UserDefaults& backing;
    mutable std::mutex mutex;
    QByteArray key; // bytes 0–31 of SHA-384 of the secret
    QByteArray iv;  // bytes 32–47

    bool keyed(QByteArray& outKey, QByteArray& outIv) const {
        std::lock_guard lock(mutex);
        outKey = key;
        outIv = iv;
        return !key.isEmpty();
    }

    // The decrypted archive under the key. Nothing here writes: a value that cannot be read
    // stays as it is stored.
    Result<QByteArray> decrypt(const QString& name) const {
        return decrypt(name, backing.object(name));
    }

    Result<QByteArray> decrypt(const QString& name, const QVariant& stored) const {
        if (!stored.isValid())
            return secureError(NotStored,
                               QStringLiteral("Nothing is stored for \"%1\".").arg(name));
        QByteArray k, i;
        if (!keyed(k, i))
            return noSecret();
        if (stored.typeId() != QMetaType::QByteArray)
            return secureError(
                NotData,
                QStringLiteral("The value stored for \"%1\" is not encrypted data.").arg(name));
        auto plain = crypto::aesCbcDecrypt(stored.toByteArray(), k, i);
        if (!plain)
            return secureError(
                Undecryptable,
                QStringLiteral("The value stored for \"%1\" could not be decrypted.").arg(name));
        return *plain;
    }

    QVariant read(const QString& name) const { return read(name, backing.object(name)); }

    QVariant read(const QString& name, const QVariant& stored) const {
        auto bytes = decrypt(name, stored);
        if (!bytes) {
            if (bytes.error().code != NotStored)
                SV_LOG_WARNING(QStringLiteral("The encrypted value for \"%1\" reads as absent: %2")
                                   .arg(name, bytes.error().message));
            return {};
        }
        auto value = archive::decode(*bytes, kSecureArchiveKey);
        if (!value) {
            SV_LOG_WARNING(QStringLiteral("The encrypted value for \"%1\" reads as absent: %2")
                               .arg(name, value.error().message));
            return {};
        }
        return *value;
    }

    Result<QByteArray> encrypt(const QVariant& value, const QByteArray& k,
                               const QByteArray& iv) const {
        if (!plist::normalized(value).isValid())
            return secureError(Unsupported,
                               QStringLiteral("A value of this kind cannot be stored (%1).")
                                   .arg(QString::fromLatin1(value.typeName())));
        auto cipher = crypto::aesCbcEncrypt(archive::encode(value, kSecureArchiveKey), k, iv);
        if (!cipher)
            return secureError(EncryptionFailed,
                               QStringLiteral("The value could not be encrypted."));
        return *cipher;
    }
};

SecureDefaults& SecureDefaults::standard() {
    // Never destroyed, like the plain defaults it stores into.
    static SecureDefaults* instance = new SecureDefaults(UserDefaults::standard());
    return *instance;
}

SecureDefaults::SecureDefaults(UserDefaults& backing)
    : m_impl(std::make_unique<Impl>(backing)) {}

SecureDefaults::~SecureDefaults() = default;

void SecureDefaults::setSecret(const QString& applicationSecret) {
    QByteArray key, iv;
    if (!applicationSecret.isEmpty()) {
        const QByteArray d =
            crypto::digest(crypto::DigestAlgorithm::Sha384, applicationSecret.toUtf8());
        key = d.left(32);
        iv = d.mid(32, 16);
    }
    std::lock_guard lock(m_impl->mutex);
    m_impl->key = key;
    m_impl->iv = iv;
}

bool SecureDefaults::hasSecret() const {
    std::lock_guard lock(m_impl->mutex);
    return !m_impl->key.isEmpty();
}

UserDefaults& SecureDefaults::backing() const {
    return m_impl->backing;
}

QVariant SecureDefaults::object(const QString& key) const {
    return m_impl->read(key);
}

bool SecureDefaults::contains(const QString& key) const {
    return m_impl->backing.object(key).isValid();
}

Dict SecureDefaults::dictForKey(const QString& key) const {
    const QVariant v = object(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : Dict();
}

QString SecureDefaults::stringForKey(const QString& key) const {
    const QVariant v = object(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

qint64 SecureDefaults::integerForKey(const QString& key) const {
    const QVariant v = object(key);
    return dict::isNumber(v) ? dict::toInt(v) : 0;
}

bool SecureDefaults::boolForKey(const QString& key) const {
    const QVariant v = object(key);
    return dict::isNumber(v) ? dict::toBool(v) : false;
}

List SecureDefaults::arrayForKey(const QString& key) const {
    const QVariant v = object(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : List();
}

Status SecureDefaults::setObject(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        remove(key);
        return {};
    }
    QByteArray k, iv;
    if (!m_impl->keyed(k, iv))
        return noSecret();
    auto cipher = m_impl->encrypt(value, k, iv);
    if (!cipher)
        return cipher.error();
    m_impl->backing.setData(key, *cipher);
    // Gives the error of a write that failed, which the plain store only logs.
    return m_impl->backing.synchronize();
}

void SecureDefaults::remove(const QString& key) {
    m_impl->backing.remove(key);
}

Status SecureDefaults::update(const QStringList& keys, const Change& change) {
    QByteArray k, iv;
    if (!m_impl->keyed(k, iv))
        return noSecret();
    return m_impl->backing.update([&](Dict& stored) -> Status {
        Dict values;
        for (const QString& key : keys) {
            const QVariant value = m_impl->read(key, stored.value(key));
            if (value.isValid())
                values.insert(key, value);
        }
        const Dict before = values;
        if (Status s = change(values); !s)
            return s;
        for (const QString& key : keys) {
            auto it = values.constFind(key);
            if (it == values.constEnd()) {
                // A value that could not be read is kept unless the change removed a read one.
                if (before.contains(key))
                    stored.remove(key);
                continue;
            }
            auto cipher = m_impl->encrypt(*it, k, iv);
            if (!cipher)
                return cipher.error();
            stored.insert(key, *cipher);
        }
        return {};
    });
}

Result<QVariant> SecureDefaults::valueOfStoredForm(const QVariant& stored) const {
    auto bytes = m_impl->decrypt(QStringLiteral("the given value"), stored);
    if (!bytes)
        return bytes.error();
    auto value = archive::decode(*bytes, kSecureArchiveKey);
    if (!value)
        return secureError(
            Undecryptable,
            QStringLiteral("The given value could not be decoded: %1").arg(value.error().message));
    return *value;
}

Result<QByteArray> SecureDefaults::archiveBytes(const QString& key) const {
    return m_impl->decrypt(key);
}

} // namespace sv
