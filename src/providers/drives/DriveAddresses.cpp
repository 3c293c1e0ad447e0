#include "providers/drives/DriveAddresses.h"

#include "platform/UserDefaults.h"

#include <QRegularExpression>

namespace sv::driveaddresses {

namespace {
Address address(const char* key, const char* value) {
    return {QString::fromLatin1(key), QString::fromLatin1(value)};
}
} // namespace

const Address& koofrApi() {
    static const Address a = address("hostKoofrApi", "https://app.koofr.net");
    return a;
}
const Address& kdriveApi() {
    static const Address a = address("hostKdriveApi", "https://api.infomaniak.com");
    return a;
}
const Address& boxApi() {
    static const Address a = address("hostBoxApi", "https://api.box.com");
    return a;
}
const Address& boxUpload() {
    static const Address a = address("hostBoxUpload", "https://upload.box.com");
    return a;
}
const Address& weTransferApi() {
    static const Address a = address("hostWeTransferApi", "https://dev.wetransfer.com/v2");
    return a;
}
const Address& zohoAccounts() {
    static const Address a = address("hostZohoAccounts", "https://accounts.zoho.com");
    return a;
}
const Address& boxAccount() {
    static const Address a = address("hostBoxAccount", "https://account.box.com");
    return a;
}
const Address& dropboxApi() {
    static const Address a = address("hostDropboxApi", "https://api.dropboxapi.com");
    return a;
}
const Address& dropboxContent() {
    static const Address a = address("hostDropboxContent", "https://content.dropboxapi.com");
    return a;
}
const Address& dropboxOAuth() {
    static const Address a = address("hostDropboxOAuth", "https://www.dropbox.com");
    return a;
}
const Address& microsoftLogin() {
    static const Address a = address("hostMicrosoftLogin", "https://login.microsoftonline.com");
    return a;
}
const Address& microsoftGraph() {
    static const Address a = address("hostMicrosoftGraph", "https://graph.microsoft.com");
    return a;
}
const Address& oneDriveRedirect() {
    static const Address a = address("onedriveRedirectUrl", "skyvessel5:///onedrive");
    return a;
}
const Address& googleAccounts() {
    static const Address a = address("hostGoogleAccounts", "https://accounts.google.com");
    return a;
}
const Address& googleOAuth() {
    static const Address a = address("hostGoogleOAuth", "https://www.googleapis.com");
    return a;
}
const Address& googleDriveApi() {
    static const Address a = address("hostGoogleDriveApi", "https://www.googleapis.com");
    return a;
}
const Address& googleDriveWeb() {
    static const Address a = address("hostGoogleDriveWeb", "https://drive.google.com");
    return a;
}
const Address& googleDriveAnswerPage() {
    static const Address a = address("googleDriveAnswerUrl", "https://skyvessel.app/drive");
    return a;
}
const Address& googleDriveUpload() {
    static const Address a = address("hostGoogleDriveUpload", "https://www.googleapis.com");
    return a;
}
const Address& zohoApiHostPart() {
    static const Address a = address("zohoApiHostPart", "www.zohoapis");
    return a;
}
const Address& zohoUploadHostPart() {
    static const Address a = address("zohoUploadHostPart", "upload.zoho");
    return a;
}

QString setting(const QString& key) {
    return UserDefaults::standard().stringForKey(key);
}

QStringList zohoAllowedOrigins() {
    QStringList origins;
    const UserDefaults& defaults = UserDefaults::standard();
    QStringList entries;
    for (const QVariant& v : defaults.arrayForKey(kZohoAllowedOrigins))
        entries << v.toString();
    if (entries.isEmpty())
        entries = defaults.stringForKey(kZohoAllowedOrigins)
                      .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    for (const QString& entry : entries)
        if (const QString s = entry.trimmed(); !s.isEmpty())
            origins << s;
    if (!origins.isEmpty())
        return origins;
    for (const char* suffix : {"com", "eu", "in", "com.au", "com.cn", "jp", "ca", "sa", "uk"})
        origins << QStringLiteral("https://accounts.zoho.%1").arg(QLatin1String(suffix))
                << QStringLiteral("https://www.zohoapis.%1").arg(QLatin1String(suffix));
    return origins;
}

} // namespace sv::driveaddresses
