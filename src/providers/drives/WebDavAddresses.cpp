#include "providers/drives/WebDavAddresses.h"

namespace sv::webdavaddresses {

const Address& fastmailFilesHost() {
    static const Address a{QStringLiteral("fastmailFilesHost"),
                           QStringLiteral("myfiles.fastmail.com")};
    return a;
}

const Address& helpSite() {
    static const Address a{QStringLiteral("connectionHelpSite"),
                           QStringLiteral("https://help.skyvessel.app")};
    return a;
}

QString helpArticle(const QString& uploadMethod) {
    QString article;
    if (uploadMethod == QLatin1String("webdav"))
        article = QStringLiteral("how-to-set-up-a-webdav-connection.html");
    else if (uploadMethod == QLatin1String("fastmail"))
        article = QStringLiteral("how-to-set-up-a-fastmail-files-connection.html");
    else if (uploadMethod == QLatin1String("nextcloud"))
        article = QStringLiteral("how-to-set-up-a-nextcloud-connection.html");
    if (article.isEmpty())
        return {};
    return providerhosts::value(helpSite()) + QStringLiteral("/set-up-an-upload-connection/") +
           article;
}

} // namespace sv::webdavaddresses
