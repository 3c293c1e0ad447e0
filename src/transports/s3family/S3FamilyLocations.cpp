#include "transports/s3family/S3FamilyLocations.h"

#include "store/services/FilenameTemplate.h"

namespace sv {

namespace {

const QLatin1String kHtml(".html");

QString joined(const QString& folder, const QString& name) {
    return folder.isEmpty() ? name : QStringLiteral("%1/%2").arg(folder, name);
}

QString withoutHtml(const QString& text) {
    return text.endsWith(kHtml) ? text.chopped(kHtml.size()) : text;
}

// Minio and MEGA pages name the file through the alias when the alias already ends in the
// bucket ("https://cdn.example/bucket/").
QString aliasRoot(const S3FamilySetup& s) {
    if (s.alias.isEmpty() || s.bucket.isEmpty())
        return {};
    if (s.alias.endsWith(s.bucket) || s.alias.endsWith(s.bucket + QLatin1Char('/')))
        return s.alias.endsWith(QLatin1Char('/')) ? s.alias.chopped(1) : s.alias;
    return {};
}

// The folder of the file as the landing page sees it.
QString pageFolder(const S3FamilySetup& s, const QString& lp) {
    using P = S3FamilyType::PageLocation;
    switch (s.type.pageLocation) {
    case P::Minio:
        return aliasRoot(s) + QLatin1Char('/') +
               (s.alias.isEmpty() ? QStringLiteral("%1/%2").arg(s.bucket, lp) : lp);
    case P::Mega: {
        // No empty segment: "//bucket" would name another host.
        QString alias = s.alias;
        while (alias.endsWith(QLatin1Char('/')))
            alias.chop(1);
        const QString root = aliasRoot(s);
        return root + (alias.isEmpty() ? QString() : QLatin1Char('/') + alias) +
               QStringLiteral("/%1/%2.html").arg(s.bucket, lp);
    }
    case P::Contabo:
        // Contabo serves buckets under a tenant path that only the alias knows; without one
        // the bucket path is what the store answers to.
        if (s.alias.isEmpty())
            return QStringLiteral("/%1/%2").arg(s.bucket, lp);
        return QStringLiteral("%1/%2").arg(s.linkBase, lp);
    case P::Relative:
        return lp;
    case P::Standard:
        break;
    }
    if (!s.pathStyle)
        return QLatin1Char('/') + lp;
    if (!s.alias.isEmpty())
        return QStringLiteral("%1/%2").arg(s.linkBase, lp);
    return QStringLiteral("/%1/%2").arg(s.bucket, lp);
}

} // namespace

S3FamilyLocations S3FamilyLocations::make(const S3FamilySetup& s, const S3FamilyNames& n) {
    S3FamilyLocations l;
    l.fileName = FilenameTemplate::withExtension(n.baseName, n.extension);
    l.objectKey = joined(s.prefix, l.fileName);
    l.landingPath = joined(s.prefix, n.pageName);
    l.pageKey = s.type.pageWithHtml ? l.landingPath + kHtml : l.landingPath;
    // Minio keeps the file beside its page object; MEGA inside a folder named like the page.
    const QString fileFolder = s.type.pageLocation == S3FamilyType::PageLocation::Minio
                                   ? withoutHtml(l.pageKey)
                                   : l.pageKey;
    l.fileKeyWithPage = QStringLiteral("%1/%2").arg(fileFolder, l.fileName);

    l.pageLinkPlain = QStringLiteral("%1/%2").arg(s.linkBase, l.landingPath);
    if (n.landingPage && s.type.pageWithHtml)
        l.pageLinkPlain += kHtml;
    l.pageLink = l.pageLinkPlain;
    if (!n.encryptionKey.isEmpty() && !l.pageLink.contains(QLatin1String("#dec=")))
        l.pageLink += QStringLiteral("#dec=%1").arg(n.encryptionKey);
    const QString fileBase = s.type.pageLocation == S3FamilyType::PageLocation::Minio
                                 ? withoutHtml(l.pageLinkPlain)
                                 : l.pageLinkPlain;
    l.directLink = QStringLiteral("%1/%2").arg(fileBase, l.fileName);
    l.plainLink = QStringLiteral("%1/%2").arg(s.linkBase, l.objectKey);
    l.pagePath = QStringLiteral("%1/%2").arg(pageFolder(s, l.landingPath), l.fileName);
    return l;
}

} // namespace sv
