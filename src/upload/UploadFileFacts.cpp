#include "upload/UploadFileFacts.h"

#include "platform/ExtendedAttributes.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/MimeTypes.h"
#include "platform/PropertyList.h"
#include "store/ConnectionKeys.h"
#include "store/ConnectionSecrets.h"
#include "store/services/FilenameTemplate.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace sv {

QString fileExtensionOf(const QString& fileName) {
    return FilenameTemplate::splitExtension(fileName.section(QLatin1Char('/'), -1)).extension;
}

QString fileBaseNameOf(const QString& fileName) {
    return FilenameTemplate::splitExtension(fileName.section(QLatin1Char('/'), -1)).base;
}

FileKind fileKindForExtension(const QString& extension) {
    FileKind kind;
    if (extension.isEmpty())
        return kind;
    const QString type = mime::typeIdentifierForExtension(extension);
    kind.isImage = mime::conformsToImage(type);
    kind.isPDF = mime::conformsToPdf(type);
    kind.isMovie = mime::conformsToMovie(type);
    return kind;
}

static const QSet<QString>& withoutLandingPages() {
    static const QSet<QString> types = {
        QStringLiteral("drive"),   QStringLiteral("drive2"),     QStringLiteral("onedrive"),
        QStringLiteral("wetransfer"), QStringLiteral("box"),     QStringLiteral("flickr"),
        QStringLiteral("pcloud"),  QStringLiteral("nextcloud"),  QStringLiteral("kdrive"),
        QStringLiteral("koofr"),   QStringLiteral("zoho"),       QStringLiteral("horizon"),
        QStringLiteral("dropbox"), QStringLiteral("icloud"),     QStringLiteral("fastmail"),
        QStringLiteral("imgbb"),   QStringLiteral("imgur"),      QStringLiteral("vgy")};
    return types;
}

bool isWithoutLandingPages(const QString& uploadMethod) {
    return withoutLandingPages().contains(uploadMethod);
}

bool isWithoutEncryption(const QString& uploadMethod) {
    return isWithoutLandingPages(uploadMethod) || uploadMethod == QLatin1String("lensdump") ||
           uploadMethod == QLatin1String("api");
}

static QByteArray readAttribute(const QString& path, const QString& name) {
    auto value = ExtendedAttributes::value(name, path, false);
    return value ? *value : QByteArray();
}

QString fileCommentOf(const QString& path) {
    QString comment;
    const QByteArray xdg = readAttribute(path, QStringLiteral("xdg.comment"));
    if (!xdg.isEmpty()) {
        comment = QString::fromUtf8(xdg);
    } else {
        const QByteArray stored = readAttribute(path, QStringLiteral("com.apple.metadata:kMDItemComment"));
        if (stored.isEmpty())
            return {};
        auto decoded = plist::read(stored);
        if (!decoded || decoded->typeId() != QMetaType::QString)
            return {};
        comment = decoded->toString();
    }
    SV_LOG_INFO(QStringLiteral("Read extended attribute: %1").arg(comment));
    if (comment.isEmpty() || comment.size() >= 5000)
        return {};
    return comment;
}

QString fileUrlToPath(const QString& text) {
    if (text.startsWith(QLatin1String("file:")))
        return QUrl(text).toLocalFile();
    return text;
}

bool isSharedTemporaryArchive(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.contains(QLatin1String("var")) && parts.contains(QLatin1String("folders")) &&
        parts.contains(QLatin1String("T")))
        return true;
    auto temporary = paths::temporaryFolder();
    return temporary && paths::isInside(path, *temporary + QStringLiteral("shared"));
}

Dict inProgressRecord(const QString& givenPath, const QString& uploadMethod, qint64 size) {
    const QString name = givenPath.section(QLatin1Char('/'), -1);
    return {{QStringLiteral("filename"), name},
            {QStringLiteral("originalFilename"), name},
            {QStringLiteral("inProgress"), true},
            {QStringLiteral("date"), QDateTime::currentDateTimeUtc()},
            {QStringLiteral("uploadMethod"), uploadMethod},
            {QStringLiteral("size"), size}};
}

static QString secretOf(const QString& account) {
    auto value = Keyring::shared().read(kKeyringService, account);
    if (!value || !value->has_value())
        return {};
    return **value;
}

ConnectionFields readConnectionFields(const Dict& r, const QString& key) {
    return readConnectionFields(r, key, dict::getString(r, connkeys::uploadMethod));
}

ConnectionFields readConnectionFields(const Dict& r, const QString& key, const QString& secretsOf) {
    ConnectionFields f;
    const auto s = [&r](const char* name) { return dict::getString(r, QString::fromLatin1(name)); };
    const auto b = [&r](const char* name) { return dict::getBool(r, QString::fromLatin1(name)); };
    f.hostname = s("hostname");
    f.username = s("username");
    f.savePath = s("savePath");
    f.url = s("url");
    f.s3Bucket = s("s3_bucket").remove(QLatin1Char(' '));
    f.s3AccessKey = s("s3_access_key");
    f.s3Region = s("s3_region");
    f.s3Alias = s("s3_alias");
    f.alias = s("alias");
    f.customs3Server = s("customs3_server");
    f.customs3Region = s("customs3_region");
    f.rackspaceContainer = s("rackspace_container");
    f.rackspaceUsername = s("rackspace_username");
    f.rackspaceAlias = s("rackspace_alias");
    f.rackspaceRegion = s("rackspace_region");
    f.publicKeyBookmarkUrl = s("publicKeyBookmarkUrl");
    f.privateKeyBookmarkUrl = s("privateKeyBookmarkUrl");
    f.s3V2 = b("s3_v2");
    f.s3Acl = b("s3_acl");
    f.s3Multipart = b("s3_multipart");
    f.s3Ssl = b("s3_ssl");
    f.s3ReducedRedundancy = b("s3_reducedRedundancy");
    f.s3IntelligentTiering = b("s3_intelligentTiering");
    f.s3PathStyle = b("s3_pathStyle");
    f.rackspaceSsl = b("rackspace_ssl");
    f.s3Presigned = b("s3_presigned");
    if (f.s3Presigned)
        f.s3Alias.clear();
    // Only the secret of that type: each look-up is a call to the keyring.
    const QString suffix = ConnectionSecrets::suffixForType(secretsOf);
    const QString account = QStringLiteral("connection-%1-%2").arg(key, suffix);
    if (suffix == QLatin1String("scp"))
        f.scpPassword = secretOf(account);
    else if (suffix == QLatin1String("s3"))
        f.s3SecretKey = secretOf(account);
    else if (suffix == QLatin1String("rackspace"))
        f.rackspaceApiKey = secretOf(account);
    return f;
}

} // namespace sv
