#include "upload/dispatch/ProviderTexts.h"

#include "platform/UserDefaults.h"

#include <QHash>

namespace sv::providertexts {

namespace {

TypeTexts host(const QString& name, const QString& failure, const QString& log) {
    return {name, failure, QStringLiteral("Unable to upload file to %1").arg(name),
            QStringLiteral("Only image files are supported by %1.").arg(name), log};
}

// The WebDAV family's one failure title, whichever of the three types failed.
const QString kWebDavFailure = QStringLiteral("Unable to upload file to WebDAV Server");

const QHash<QString, TypeTexts>& table() {
    static const QHash<QString, TypeTexts> texts = {
        {QStringLiteral("imgbb"),
         host(QStringLiteral("ImgBB"), QStringLiteral("Unable to upload to ImgBB."),
              QStringLiteral("ImgBB Error: Filetype"))},
        {QStringLiteral("vgy"),
         host(QStringLiteral("vgy.me"), QStringLiteral("Unable to upload to vgy.me."),
              QStringLiteral("ImgBB Error: Filetype"))},
        {QStringLiteral("lensdump"),
         host(QStringLiteral("Lensdump"), QStringLiteral("Unable to upload to Lensdump."),
              QStringLiteral("Lensdump Error: Filetype"))},
        {QStringLiteral("imgur"),
         host(QStringLiteral("Imgur"), QStringLiteral("Unable to upload to Imgur."),
              QStringLiteral("Imgur Error: Filetype"))},
        {QStringLiteral("flickr"),
         host(QStringLiteral("Flickr"), QStringLiteral("Unable to upload file to Flickr"),
              QStringLiteral("Flickr Error: Filetype"))},
        {QStringLiteral("api"),
         {QStringLiteral("custom API"), QStringLiteral("Unable to upload to custom API"),
          QStringLiteral("Unable to upload file to custom API"),
          QStringLiteral("You have selected that only image files can be uploaded with the custom "
                         "API, however, the selected file is not an image file (%1)"),
          QStringLiteral("Custom API Error: Filetype (Images only)")}},
        {QStringLiteral("horizon"),
         {QStringLiteral("Horizon"), QStringLiteral("Unable to upload to Horizon."), {}, {}, {}}},
        {QStringLiteral("koofr"),
         {QStringLiteral("Koofr"), QStringLiteral("Unable to upload to Koofr."), {}, {}, {}}},
        {QStringLiteral("kdrive"),
         {QStringLiteral("kDrive"), QStringLiteral("Unable to upload to kDrive."), {}, {}, {}}},
        {QStringLiteral("zoho"),
         {QStringLiteral("Zoho WorkDrive"),
          QStringLiteral("Unable to upload to Zoho WorkDrive."),
          {},
          {},
          {}}},
        {QStringLiteral("pcloud"),
         {QStringLiteral("pCloud"), QStringLiteral("Unable to upload file to pCloud"), {}, {}, {}}},
        {QStringLiteral("onedrive"),
         {QStringLiteral("OneDrive"),
          QStringLiteral("Unable to upload file to OneDrive"),
          {},
          {},
          {}}},
        {QStringLiteral("box"),
         {QStringLiteral("Box"), QStringLiteral("Unable to upload file to Box"), {}, {}, {}}},
        {QStringLiteral("wetransfer"),
         {QStringLiteral("WeTransfer"),
          QStringLiteral("Unable to upload file to WeTransfer"),
          {},
          {},
          {}}},
        {QStringLiteral("dropbox"),
         {QStringLiteral("Dropbox"),
          QStringLiteral("Unable to upload file to Dropbox"),
          {},
          {},
          {}}},
        {QStringLiteral("webdav"),
         {QStringLiteral("WebDAV"), kWebDavFailure, {}, {}, {}}},
        {QStringLiteral("nextcloud"),
         {QStringLiteral("Nextcloud"), kWebDavFailure, {}, {}, {}}},
        {QStringLiteral("fastmail"),
         {QStringLiteral("Fastmail"), kWebDavFailure, {}, {}, {}}},
        {QStringLiteral("drive2"),
         {QStringLiteral("Google Drive"),
          QStringLiteral("Unable to upload file to Google Drive"),
          {},
          {},
          {}}},
        {QStringLiteral("icloud"),
         {QStringLiteral("iCloud Drive"),
          QStringLiteral("Failed to upload file to iCloud Drive"),
          {},
          {},
          {}}},
    };
    return texts;
}

Alert make(const char* id, QString title, QString text,
           QStringList buttons = {QStringLiteral("OK")}) {
    Alert a;
    a.identifier = QString::fromLatin1(id);
    a.title = std::move(title);
    a.text = std::move(text);
    a.buttons = std::move(buttons);
    a.style = AlertStyle::Warning;
    return a;
}

} // namespace

TypeTexts forType(const QString& uploadMethod) {
    return table().value(uploadMethod);
}

Alert refusal(const QString& uploadMethod, const QString& fileName) {
    const TypeTexts t = forType(uploadMethod);
    const QString text =
        t.refusalText.contains(QLatin1String("%1")) ? t.refusalText.arg(fileName) : t.refusalText;
    return make("upload.notAnImage", t.refusalTitle, text,
                {QStringLiteral("Show in File Manager"), QStringLiteral("Dismiss")});
}

Alert imgurSize() {
    return make("upload.imgurSize", QStringLiteral("Unable to upload file to Imgur"),
                QStringLiteral(
                    "Only image files with a maximum filesize of 10 MB are supported by Imgur."));
}

Alert missingCredentials(const QString& uploadMethod) {
    const QString name = forType(uploadMethod).displayName;
    return make("upload.providerCredentialsMissing",
                QStringLiteral("Required %1 credentials missing").arg(name),
                QStringLiteral("Please re-setup the %1 connection in the preferences.").arg(name));
}

Alert dropboxSessionGone() {
    return make(
        "upload.dropboxSession",
        QStringLiteral("The internal Dropbox session does no longer exist"),
        QStringLiteral("Please make sure you are still logged in to Dropbox in the Skyvessel "
                       "connection preferences."));
}

Alert svcloudDiscontinued() {
    return make(
        "upload.svcloudDiscontinued",
        QStringLiteral("Skyvessel Cloud has been discontinued on January 31st, 2024"),
        QStringLiteral("Uploads to and downloads from Skyvessel Cloud are no longer possible, "
                       "since the service has been discontinued on January 31st, 2024. Please "
                       "use any of the other supported file storage providers in the app."));
}

Alert driveDeprecated() {
    return make("upload.driveDeprecated",
                QStringLiteral("This kind of Google Drive connection has been deprecated"),
                QStringLiteral(
                    "Please setup a modern Google Drive connection in the preferences instead."));
}

QString stagingCopyFailed() {
    return QStringLiteral("The file could not be copied to the temporary folder. Please make sure "
                          "there is enough free space and try again.");
}

QString clientUnavailable(const QString& uploadMethod) {
    return QStringLiteral("Uploading to %1 is not available in this version of Skyvessel.")
        .arg(forType(uploadMethod).displayName);
}

QString zohoRefreshFailed() {
    return QStringLiteral(
        "Unable to upload to Zoho WorkDrive: Access token could not be refreshed. "
        "Please try to sign in again.");
}

Alert zohoTokenNotStored(const QString& keyringError) {
    Alert alert;
    alert.identifier = QStringLiteral("upload.zohoTokenNotStored");
    alert.title = QStringLiteral("The renewed Zoho WorkDrive access token could not be saved.");
    alert.text = QStringLiteral("The next upload will renew it again. The keyring said: %1")
                     .arg(keyringError);
    alert.buttons = {QStringLiteral("OK")};
    alert.style = AlertStyle::Warning;
    return alert;
}

QString apiFailure(const QString& failureMessage) {
    return QStringLiteral("Unable to upload to custom API: %1").arg(failureMessage);
}

QString flickrFailureText() {
    return QStringLiteral("Uploading the file has failed. Check log files for details.");
}

QString flickrPhotoPage(const QString& userId, const QString& photoId) {
    QString host = UserDefaults::standard().stringForKey(QStringLiteral("hostFlickrWeb"));
    if (host.isEmpty())
        host = QStringLiteral("www.flickr.com");
    return QStringLiteral("https://%1/photos/%2/%3/").arg(host, userId, photoId);
}

} // namespace sv::providertexts
