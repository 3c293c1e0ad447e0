#include "platform/ExtendedAttributes.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace sv {

namespace {

constexpr std::array<const char*, 4> kNamespaces = {"user.", "trusted.", "security.", "system."};
constexpr int kSizeRetries = 8; // the value may grow between asking for its size and reading it

bool hasNamespace(const QByteArray& name) {
    for (const char* ns : kNamespaces)
        if (name.startsWith(ns))
            return true;
    return false;
}

Error attributeError(int err, const char* function, const QString& message, const QString& path,
                     bool traverseLink, QVariantMap extra = {}) {
    const QString reason = QString::fromLocal8Bit(std::strerror(err));
    extra.insert(QStringLiteral("error"), reason);
    extra.insert(QStringLiteral("function"), QString::fromLatin1(function));
    extra.insert(QStringLiteral(":path"), path);
    extra.insert(QStringLiteral(":traverseLink"), traverseLink);
    return makeError(QStringLiteral("NSPOSIXErrorDomain"), err,
                     message + QStringLiteral(": ") + reason, std::move(extra));
}

} // namespace

QByteArray ExtendedAttributes::systemName(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    return hasNamespace(bytes) ? bytes : QByteArray("user.") + bytes;
}

QString ExtendedAttributes::applicationName(const QByteArray& systemName) {
    if (systemName.startsWith("user.")) {
        const QByteArray rest = systemName.mid(5);
        if (!hasNamespace(rest))
            return QString::fromUtf8(rest);
    }
    return QString::fromUtf8(systemName);
}

Result<QStringList> ExtendedAttributes::names(const QString& path, bool traverseLink) {
    const QByteArray native = QFile::encodeName(path);
    auto list = [&](char* buffer, size_t size) {
        return traverseLink ? ::listxattr(native.constData(), buffer, size)
                            : ::llistxattr(native.constData(), buffer, size);
    };
    const QString message =
        QStringLiteral("Could not list the extended attributes of “%1”").arg(path);
    QByteArray buffer;
    for (int attempt = 0;; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return attributeError(errno, "listxattr", message, path, traverseLink);
        if (size == 0)
            return QStringList();
        buffer.resize(size);
        const ssize_t got = list(buffer.data(), static_cast<size_t>(size));
        if (got >= 0) {
            buffer.truncate(got);
            break;
        }
        if (errno != ERANGE || attempt >= kSizeRetries)
            return attributeError(errno, "listxattr", message, path, traverseLink);
    }
    QStringList names;
    for (const QByteArray& name : buffer.split('\0'))
        if (!name.isEmpty())
            names << applicationName(name);
    return names;
}

Result<QByteArray> ExtendedAttributes::value(const QString& name, const QString& path,
                                             bool traverseLink) {
    const QByteArray native = QFile::encodeName(path);
    const QByteArray attribute = systemName(name);
    auto get = [&](void* buffer, size_t size) {
        return traverseLink ? ::getxattr(native.constData(), attribute.constData(), buffer, size)
                            : ::lgetxattr(native.constData(), attribute.constData(), buffer, size);
    };
    const QString message =
        QStringLiteral("Could not read the extended attribute “%1” of “%2”").arg(name, path);
    const QVariantMap extra{{QStringLiteral(":name"), name}};
    for (int attempt = 0;; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return attributeError(errno, "getxattr", message, path, traverseLink, extra);
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t got = get(value.data(), static_cast<size_t>(size));
        if (got >= 0) {
            value.truncate(got);
            return value;
        }
        if (errno != ERANGE || attempt >= kSizeRetries)
            return attributeError(errno, "getxattr", message, path, traverseLink, extra);
    }
}

Status ExtendedAttributes::setValue(const QString& name, const QByteArray& value,
                                    const QString& path, bool traverseLink, int mode) {
    const QByteArray native = QFile::encodeName(path);
    const QByteArray attribute = systemName(name);
    const int rc = traverseLink ? ::setxattr(native.constData(), attribute.constData(),
                                             value.constData(), value.size(), mode)
                                : ::lsetxattr(native.constData(), attribute.constData(),
                                              value.constData(), value.size(), mode);
    if (rc == 0)
        return {};
    const int err = errno;
    return attributeError(
        err, "setxattr",
        QStringLiteral("Could not set the extended attribute “%1” of “%2”").arg(name, path), path,
        traverseLink,
        {{QStringLiteral(":name"), name},
         {QStringLiteral(":value.length"), static_cast<qulonglong>(value.size())},
         {QStringLiteral(":mode"), mode}});
}

Status ExtendedAttributes::remove(const QString& name, const QString& path, bool traverseLink) {
    const QByteArray native = QFile::encodeName(path);
    const QByteArray attribute = systemName(name);
    const int rc = traverseLink ? ::removexattr(native.constData(), attribute.constData())
                                : ::lremovexattr(native.constData(), attribute.constData());
    if (rc == 0)
        return {};
    const int err = errno;
    return attributeError(
        err, "removexattr",
        QStringLiteral("Could not remove the extended attribute “%1” of “%2”").arg(name, path),
        path, traverseLink, {{QStringLiteral(":name"), name}});
}

} // namespace sv
