#pragma once

// The connection types (`uploadMethod` identifiers). "scp" and the empty string are the older
// SSH type.

#include <QString>
#include <QStringList>

namespace sv::conntypes {

inline const QStringList& all() {
    static const QStringList types = {
        QStringLiteral("scp"),        QStringLiteral("scp-new"),   QStringLiteral("sftp"),
        QStringLiteral("ftp"),        QStringLiteral("s3"),        QStringLiteral("customs3"),
        QStringLiteral("filebase"),   QStringLiteral("minio"),     QStringLiteral("scaleway"),
        QStringLiteral("hetzner"),    QStringLiteral("mega"),      QStringLiteral("alibaba"),
        QStringLiteral("idrivee2"),   QStringLiteral("linode"),    QStringLiteral("spaces"),
        QStringLiteral("contabo"),    QStringLiteral("azure"),     QStringLiteral("googlecloud"),
        QStringLiteral("b2"),         QStringLiteral("rackspace"), QStringLiteral("bunny"),
        QStringLiteral("dropbox"),    QStringLiteral("drive"),     QStringLiteral("drive2"),
        QStringLiteral("onedrive"),   QStringLiteral("box"),       QStringLiteral("icloud"),
        QStringLiteral("webdav"),     QStringLiteral("nextcloud"), QStringLiteral("fastmail"),
        QStringLiteral("pcloud"),     QStringLiteral("koofr"),     QStringLiteral("kdrive"),
        QStringLiteral("zoho"),       QStringLiteral("wetransfer"), QStringLiteral("imgbb"),
        QStringLiteral("imgur"),      QStringLiteral("flickr"),    QStringLiteral("vgy"),
        QStringLiteral("lensdump"),   QStringLiteral("horizon"),   QStringLiteral("api"),
        QStringLiteral("svcloud"),
    };
    return types;
}

inline bool isKnown(const QString& type) { return type.isEmpty() || all().contains(type); }

} // namespace sv::conntypes
