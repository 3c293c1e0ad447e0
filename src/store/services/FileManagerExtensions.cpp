#include "store/services/FileManagerExtensions.h"

#include "platform/ExtendedAttributes.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace sv {

namespace {

std::optional<QString> userFolder(SearchPathDirectory directory) {
    auto standard = [](QStandardPaths::StandardLocation location) -> std::optional<QString> {
        const QString path = QStandardPaths::writableLocation(location);
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    switch (directory) {
    case SearchPathDirectory::ApplicationSupport:
        return paths::xdgDataHome();
    case SearchPathDirectory::Caches:
        return paths::xdgCacheHome();
    case SearchPathDirectory::Trash:
        return paths::xdgDataHome() + QStringLiteral("/Trash");
    case SearchPathDirectory::Document:
        return standard(QStandardPaths::DocumentsLocation);
    case SearchPathDirectory::Desktop:
        return standard(QStandardPaths::DesktopLocation);
    case SearchPathDirectory::Downloads:
        return standard(QStandardPaths::DownloadLocation);
    case SearchPathDirectory::Pictures:
        return standard(QStandardPaths::PicturesLocation);
    case SearchPathDirectory::Movies:
        return standard(QStandardPaths::MoviesLocation);
    case SearchPathDirectory::Music:
        return standard(QStandardPaths::MusicLocation);
    case SearchPathDirectory::Application:
    case SearchPathDirectory::Library:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> sharedFolder(SearchPathDirectory directory, int domain) {
    if (directory == SearchPathDirectory::ApplicationSupport)
        return domain == SearchPathDomain::Local ? QStringLiteral("/usr/local/share")
                                                 : QStringLiteral("/usr/share");
    if (directory == SearchPathDirectory::Caches)
        return QStringLiteral("/var/cache");
    return std::nullopt;
}

std::optional<QString> searchPath(SearchPathDirectory directory, int domainMask) {
    if (domainMask & SearchPathDomain::User)
        if (auto path = userFolder(directory))
            return path;
    for (int domain : {SearchPathDomain::Local, SearchPathDomain::System})
        if (domainMask & domain)
            if (auto path = sharedFolder(directory, domain))
                return path;
    return std::nullopt;
}

// Creates the missing folders of `path` one by one with mode 0700; existing ones are left as
// they are (a user's Documents folder keeps its mode).
Status createFolders(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = clean.split(QLatin1Char('/'));
    QString current = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (!current.isEmpty() && !current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += part;
        const QByteArray native = QFile::encodeName(current);
        if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) {
            struct stat st {};
            if (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;
            errno = ENOTDIR;
        }
        const int err = errno;
        return makeError(QStringLiteral("NSPOSIXErrorDomain"), err,
                         QStringLiteral("Could not create the folder “%1”: %2")
                             .arg(current, QString::fromLocal8Bit(std::strerror(err))),
                         {{QStringLiteral("path"), current}});
    }
    return {};
}

} // namespace

Result<QString> FileManagerExtensions::findOrCreateDirectory(SearchPathDirectory directory,
                                                             int domainMask,
                                                             const QString& appendPathComponent) {
    std::optional<QString> base = searchPath(directory, domainMask);
    if (!base)
        return makeError(kDirectoryLocationDomain, 0,
                         QStringLiteral("No path found for directory in domain."),
                         {{QStringLiteral("NSSearchPathDirectory"), static_cast<int>(directory)},
                          {QStringLiteral("NSSearchPathDomainMask"), domainMask}});
    QString path = *base;
    if (path.startsWith(QLatin1Char('~')))
        path = paths::home() + path.mid(1);
    if (!appendPathComponent.isEmpty())
        path = QDir::cleanPath(path + QLatin1Char('/') + appendPathComponent);
    if (Status s = createFolders(path); !s)
        return s.error();
    return path;
}

Result<QString> FileManagerExtensions::applicationSupportDirectory() {
    Result<QString> folder = paths::applicationFolder();
    if (!folder) {
        SV_LOG_ERROR(QStringLiteral("Unable to find or create application support directory:\n%1")
                         .arg(folder.error().toString()));
        return folder;
    }
    QString path = *folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

Result<QStringList> FileManagerExtensions::extendedAttributeNamesAtPath(const QString& path,
                                                                        bool traverseLink) {
    return ExtendedAttributes::names(path, traverseLink);
}

Result<bool> FileManagerExtensions::hasExtendedAttribute(const QString& name, const QString& path,
                                                         bool traverseLink) {
    Result<QStringList> names = ExtendedAttributes::names(path, traverseLink);
    if (!names)
        return names.error();
    const QByteArray wanted = ExtendedAttributes::systemName(name);
    for (const QString& n : *names)
        if (ExtendedAttributes::systemName(n) == wanted)
            return true;
    return false;
}

Result<QByteArray> FileManagerExtensions::extendedAttribute(const QString& name,
                                                            const QString& path,
                                                            bool traverseLink) {
    return ExtendedAttributes::value(name, path, traverseLink);
}

Result<ExtendedAttributeMap> FileManagerExtensions::extendedAttributesAtPath(const QString& path,
                                                                             bool traverseLink) {
    Result<QStringList> names = ExtendedAttributes::names(path, traverseLink);
    if (!names)
        return names.error();
    ExtendedAttributeMap attributes;
    for (const QString& name : *names) {
        if (name == kResourceForkName)
            continue;
        Result<QByteArray> value = ExtendedAttributes::value(name, path, traverseLink);
        if (!value)
            return value.error();
        attributes.insert(name, *value);
    }
    return attributes;
}

Status FileManagerExtensions::setExtendedAttribute(const QString& name, const QByteArray& value,
                                                   const QString& path, bool traverseLink,
                                                   int mode) {
    return ExtendedAttributes::setValue(name, value, path, traverseLink, mode);
}

Status FileManagerExtensions::removeExtendedAttribute(const QString& name, const QString& path,
                                                      bool traverseLink) {
    return ExtendedAttributes::remove(name, path, traverseLink);
}

Status FileManagerExtensions::setExtendedAttributes(const ExtendedAttributeMap& attributes,
                                                    const QString& path, bool traverseLink,
                                                    bool overwrite) {
    Result<QStringList> current = ExtendedAttributes::names(path, traverseLink);
    if (!current)
        return current.error();
    std::optional<Error> firstError;
    if (overwrite) {
        QList<QByteArray> wanted;
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            wanted << ExtendedAttributes::systemName(it.key());
        for (const QString& name : *current) {
            if (name == kResourceForkName || wanted.contains(ExtendedAttributes::systemName(name)))
                continue;
            if (Status s = ExtendedAttributes::remove(name, path, traverseLink); !s && !firstError)
                firstError = s.error();
        }
        if (firstError)
            return *firstError;
    }
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        if (Status s = ExtendedAttributes::setValue(it.key(), it.value(), path, traverseLink, 0);
            !s && !firstError)
            firstError = s.error();
    if (firstError)
        return *firstError;
    return {};
}

} // namespace sv
