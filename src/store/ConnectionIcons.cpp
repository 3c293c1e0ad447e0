#include "store/ConnectionIcons.h"

#include <QHash>

namespace sv::connectionicons {

QString providerMark(const QString& type) {
    static const QHash<QString, QString> marks = {
        {QStringLiteral("dropbox"), QStringLiteral("dropbox")},
        {QStringLiteral("drive"), QStringLiteral("googledrive")},
        {QStringLiteral("drive2"), QStringLiteral("googledrive")},
        {QStringLiteral("box"), QStringLiteral("box")},
        {QStringLiteral("icloud"), QStringLiteral("icloud")},
        {QStringLiteral("nextcloud"), QStringLiteral("nextcloud")},
        {QStringLiteral("kdrive"), QStringLiteral("infomaniak")},
        {QStringLiteral("zoho"), QStringLiteral("zoho")},
        {QStringLiteral("wetransfer"), QStringLiteral("wetransfer")},
        {QStringLiteral("imgur"), QStringLiteral("imgur")},
        {QStringLiteral("flickr"), QStringLiteral("flickr")},
        {QStringLiteral("mega"), QStringLiteral("mega")},
        {QStringLiteral("alibaba"), QStringLiteral("alibabacloud")},
        {QStringLiteral("hetzner"), QStringLiteral("hetzner")},
        {QStringLiteral("scaleway"), QStringLiteral("scaleway")},
        {QStringLiteral("linode"), QStringLiteral("akamai")},
        {QStringLiteral("spaces"), QStringLiteral("digitalocean")},
        {QStringLiteral("b2"), QStringLiteral("backblaze")},
        {QStringLiteral("googlecloud"), QStringLiteral("googlecloud")},
        {QStringLiteral("bunny"), QStringLiteral("bunnydotnet")},
        {QStringLiteral("minio"), QStringLiteral("minio")},
        {QStringLiteral("contabo"), QStringLiteral("contabo")},
    };
    return marks.value(type);
}

QString typeSymbol(const QString& type) {
    static const QHash<QString, QString> kinds = {
        // Servers one signs in to.
        {QString(), QStringLiteral("network-server-symbolic")},
        {QStringLiteral("scp"), QStringLiteral("network-server-symbolic")},
        {QStringLiteral("scp-new"), QStringLiteral("network-server-symbolic")},
        {QStringLiteral("sftp"), QStringLiteral("network-server-symbolic")},
        {QStringLiteral("ftp"), QStringLiteral("network-server-symbolic")},
        {QStringLiteral("webdav"), QStringLiteral("network-server-symbolic")},
        // A folder on this computer.
        {QStringLiteral("local"), QStringLiteral("folder-symbolic")},
        // Cloud drives and file shares.
        {QStringLiteral("dropbox"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("drive"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("drive2"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("onedrive"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("box"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("icloud"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("nextcloud"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("fastmail"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("pcloud"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("koofr"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("kdrive"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("zoho"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("wetransfer"), QStringLiteral("folder-remote-symbolic")},
        {QStringLiteral("mega"), QStringLiteral("folder-remote-symbolic")},
        // Image hosts.
        {QStringLiteral("imgbb"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("imgur"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("flickr"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("vgy"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("lensdump"), QStringLiteral("image-x-generic-symbolic")},
        {QStringLiteral("horizon"), QStringLiteral("image-x-generic-symbolic")},
        // An address of one's own, the maker's service.
        {QStringLiteral("api"), QStringLiteral("network-transmit-symbolic")},
        {QStringLiteral("svcloud"), QStringLiteral("network-transmit-symbolic")},
    };
    // Everything else keeps objects in buckets or containers.
    return kinds.value(type, QStringLiteral("drive-harddisk-symbolic"));
}

} // namespace sv::connectionicons
