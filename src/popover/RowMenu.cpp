#include "popover/RowMenu.h"
#include "platform/DateText.h"

#include <QFileInfo>
#include <QHash>

namespace sv {

RowMenuItem RowMenuItem::separatorItem() {
    RowMenuItem item;
    item.separator = true;
    item.enabled = false;
    return item;
}

namespace rowmenu {

namespace {

RowMenuItem entry(const QString& title, const QString& action, const QString& toolTip = {}) {
    RowMenuItem item;
    item.title = title;
    item.action = action;
    item.toolTip = toolTip;
    item.enabled = !action.isEmpty();
    return item;
}

RowMenuItem disabled(const QString& title, const QString& toolTip = {}) {
    return entry(title, {}, toolTip);
}

RowMenuItem parent(const QString& title, QList<RowMenuItem> submenu) {
    RowMenuItem item;
    item.title = title;
    item.submenu = std::move(submenu);
    return item;
}

RowMenuItem accessRestriction(const Upload& e, bool encrypted) {
    if (!e.restrictedUrl.isEmpty()) {
        QList<RowMenuItem> sub{entry(QStringLiteral("Copy access-restricted URL"),
                                     QStringLiteral("copyAccessRestrictedURL"))};
        if (!e.trackingUrl.isEmpty())
            sub << entry(QStringLiteral("Open Tracking"), QStringLiteral("openTracking"));
        sub << entry(QStringLiteral("Create new access-restricted URL"),
                     QStringLiteral("createAccessRestrictedURL"));
        return parent(QStringLiteral("Access-restricted URL"), sub);
    }
    const QString title = QStringLiteral("Create access-restricted URL");
    if (encrypted || unrestrictableTypes().contains(e.uploadType))
        return disabled(title);
    return entry(title, QStringLiteral("createAccessRestrictedURL"));
}

RowMenuItem shareUrl() {
    RowMenuItem item = parent(QStringLiteral("Share URL"), {});
    item.shareServices = true;
    return item;
}

RowMenuItem scheduledDeletion(const Upload& e) {
    QString kind;
    switch (e.autodeleteType) {
    case 1:
        kind = QStringLiteral("History");
        break;
    case 2:
        kind = QStringLiteral("History & Server");
        break;
    default:
        kind = QStringLiteral("-");
    }
    return parent(
        QStringLiteral("Scheduled Automatic Deletion"),
        {entry(QStringLiteral("Remove scheduled deletion"), QStringLiteral("removeAutoDeletion")),
         disabled(kind + QStringLiteral(" - %1").arg(
                             datetext::dateTime(e.autodeleteDate)))});
}

} // namespace

const QStringList& unrestrictableTypes() {
    static const QStringList types{
        QStringLiteral("drive"),      QStringLiteral("drive2"),    QStringLiteral("onedrive"),
        QStringLiteral("wetransfer"), QStringLiteral("box"),       QStringLiteral("flickr"),
        QStringLiteral("pcloud"),     QStringLiteral("nextcloud"), QStringLiteral("kdrive"),
        QStringLiteral("koofr"),      QStringLiteral("zoho"),      QStringLiteral("horizon"),
        QStringLiteral("dropbox"),    QStringLiteral("icloud"),    QStringLiteral("fastmail"),
        QStringLiteral("imgbb"),      QStringLiteral("imgur"),     QStringLiteral("vgy")};
    return types;
}

bool imageLike(const Upload& e) {
    if (e.isImage)
        return true;
    const QString ext = QFileInfo(e.originalFilename).suffix();
    return ext == QLatin1String("mov") || ext == QLatin1String("mp4") ||
           ext == QLatin1String("pdf");
}

QString deleteTitle(const QString& type) {
    static const QHash<QString, QString> titles{
        {QStringLiteral("s3"), QStringLiteral("S3")},
        {QStringLiteral("rackspace"), QStringLiteral("Cloud Files")},
        {QStringLiteral("drive"), QStringLiteral("Google Drive")},
        {QStringLiteral("drive2"), QStringLiteral("Google Drive")},
        {QStringLiteral("dropbox"), QStringLiteral("Dropbox")},
        {QStringLiteral("svcloud"), QStringLiteral("Skyvessel Cloud")},
        {QStringLiteral("b2"), QStringLiteral("Backblaze B2")},
        {QStringLiteral("azure"), QStringLiteral("Azure")},
        {QStringLiteral("onedrive"), QStringLiteral("OneDrive")},
        {QStringLiteral("box"), QStringLiteral("Box")},
        {QStringLiteral("flickr"), QStringLiteral("Flickr")},
        {QStringLiteral("imgur"), QStringLiteral("Imgur")},
        {QStringLiteral("imgbb"), QStringLiteral("ImgBB")},
        {QStringLiteral("vgy"), QStringLiteral("vgy.me")},
        {QStringLiteral("horizon"), QStringLiteral("Horizon")},
        {QStringLiteral("koofr"), QStringLiteral("Koofr")},
        {QStringLiteral("kdrive"), QStringLiteral("kDrive")},
        {QStringLiteral("zoho"), QStringLiteral("Zoho WorkDrive")},
        {QStringLiteral("minio"), QStringLiteral("Minio")},
        {QStringLiteral("googlecloud"), QStringLiteral("Google Cloud")},
        {QStringLiteral("alibaba"), QStringLiteral("Alibaba")},
        {QStringLiteral("idrivee2"), QStringLiteral("IDrive e2")},
        {QStringLiteral("spaces"), QStringLiteral("Spaces")},
        {QStringLiteral("contabo"), QStringLiteral("Contabo")},
        {QStringLiteral("scaleway"), QStringLiteral("Scaleway")},
        {QStringLiteral("hetzner"), QStringLiteral("Hetzner")},
        {QStringLiteral("mega"), QStringLiteral("MEGA")},
        {QStringLiteral("bunny"), QStringLiteral("Bunny")},
        {QStringLiteral("linode"), QStringLiteral("Linode")},
        {QStringLiteral("pcloud"), QStringLiteral("pCloud")},
        {QStringLiteral("icloud"), QStringLiteral("iCloud Drive")},
        {QStringLiteral("nextcloud"), QStringLiteral("Nextcloud")},
        {QStringLiteral("fastmail"), QStringLiteral("Fastmail Files")},
        {QStringLiteral("wetransfer"), QStringLiteral("History")},
        {QStringLiteral("lensdump"), QStringLiteral("History")},
    };
    return QStringLiteral("Delete from %1").arg(titles.value(type, QStringLiteral("Server")));
}

QList<RowMenuItem> build(const Upload& e, const RowMenuFacts& facts) {
    using Kind = RowMenuFacts::Kind;
    if (facts.kind == Kind::Running || facts.kind == Kind::Queued)
        return {};
    if (facts.kind == Kind::Aborted)
        return {entry(QStringLiteral("Show in File Manager"), QStringLiteral("openRecoveredFile")),
                entry(QStringLiteral("Cancel Upload"), QStringLiteral("removeFromRetries"))};

    QList<RowMenuItem> menu;
    const RowMenuItem copyUrl = entry(QStringLiteral("Copy URL"), QStringLiteral("pbCopy"));
    const RowMenuItem longUrl = entry(QStringLiteral("Copy Long URL"), QStringLiteral("pbCopyLong"),
                                      QStringLiteral("Copies unshortened URL to clipboard"));
    const RowMenuItem remove = entry(deleteTitle(e.uploadType), QStringLiteral("deleteFromServer"));
    if (facts.encrypted) {
        menu << disabled(QStringLiteral("Encrypted Upload"),
                         QStringLiteral("Since the upload was encrypted, not all features are "
                                        "available for it."))
             << entry(QStringLiteral("Copy Decryption Key"), QStringLiteral("copyEncKey"))
             << entry(QStringLiteral("Copy URL w/o Decryption Key"),
                      QStringLiteral("copyUrlWOEncKey"))
             << RowMenuItem::separatorItem() << copyUrl;
        if (facts.shortenerEnabled)
            menu << longUrl;
        menu << accessRestriction(e, true) << shareUrl() << RowMenuItem::separatorItem() << remove;
    } else {
        menu << copyUrl;
        if (!e.landingPageFolder.isEmpty())
            menu << entry(QStringLiteral("Copy Direct URL"), QStringLiteral("pbCopyDirect"),
                          QStringLiteral("Copies direct link (without landing page) to clipboard"));
        if (facts.shortenerEnabled)
            menu << longUrl;
        menu << entry(QStringLiteral("Copy Markdown"), QStringLiteral("pbCopyMarkdown"));
        if (imageLike(e) && !e.localUrl.isEmpty() && facts.localFileExists)
            menu << entry(QStringLiteral("Show in File Manager"), QStringLiteral("showInFinder"))
                 << entry(QStringLiteral("Copy Image to Clipboard"), QStringLiteral("pbCopyBinary"))
                 << entry(QStringLiteral("Annotate…"), QStringLiteral("annotate"));
        menu << accessRestriction(e, false) << shareUrl() << RowMenuItem::separatorItem() << remove;
    }
    if (e.autodeleteDate.isValid())
        menu << scheduledDeletion(e);
    return menu;
}

} // namespace rowmenu

} // namespace sv
