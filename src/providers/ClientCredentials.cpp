#include "providers/ClientCredentials.h"

#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/hosts/ImageHostAddresses.h"

#include <QList>

namespace sv::clientcredentials {

namespace {

const QList<Provider>& table() {
    static const QList<Provider> providers = {
        {QStringLiteral("dropbox"),
         QStringLiteral("Dropbox"),
         driveaddresses::kDropboxAppKey,
         QString(),
         SecretNeed::None,
         {QStringLiteral("dropboxDeveloperConsole"),
          QStringLiteral("https://www.dropbox.com/developers/apps")},
         QStringLiteral("dropboxRedirectUrl")},
        {QStringLiteral("drive2"),
         QStringLiteral("Google Drive"),
         driveaddresses::kGoogleDriveClientId,
         driveaddresses::kGoogleDriveClientSecret,
         SecretNeed::Required,
         {QStringLiteral("googleDeveloperConsole"),
          QStringLiteral("https://console.cloud.google.com/apis/credentials")},
         QString()},
        {QStringLiteral("onedrive"),
         QStringLiteral("OneDrive"),
         driveaddresses::kOneDriveClientId,
         driveaddresses::kOneDriveClientSecret,
         SecretNeed::None,
         {QStringLiteral("microsoftDeveloperConsole"),
          QStringLiteral("https://entra.microsoft.com/#view/Microsoft_AAD_RegisteredApps/"
                         "ApplicationsListBlade")},
         QString()},
        {QStringLiteral("box"),
         QStringLiteral("Box"),
         driveaddresses::kBoxClientId,
         driveaddresses::kBoxClientSecret,
         SecretNeed::Required,
         {QStringLiteral("boxDeveloperConsole"),
          QStringLiteral("https://app.box.com/developers/console")},
         QStringLiteral("boxRedirectUrl")},
        {QStringLiteral("imgur"),
         QStringLiteral("Imgur"),
         hostaddresses::kImgurClientId,
         hostaddresses::kImgurClientSecret,
         SecretNeed::Required,
         {QStringLiteral("imgurDeveloperConsole"),
          QStringLiteral("https://api.imgur.com/oauth2/addclient")},
         QString()},
    };
    return providers;
}

QString setting(const QString& key) {
    return key.isEmpty() ? QString() : UserDefaults::standard().stringForKey(key).trimmed();
}

} // namespace

const Provider* find(const QString& id) {
    for (const Provider& p : table())
        if (p.id == id)
            return &p;
    return nullptr;
}

QStringList providers() {
    QStringList ids;
    for (const Provider& p : table())
        ids << p.id;
    return ids;
}

QString secretAccount(const QString& id) {
    return QStringLiteral("oauth-client-%1-secret").arg(id);
}

QString clientId(const QString& id) {
    const Provider* p = find(id);
    return p ? setting(p->idSetting) : QString();
}

QString clientSecret(const QString& id) {
    const Provider* p = find(id);
    if (!p)
        return {};
    const auto stored = Keyring::shared().read(kKeyringService, secretAccount(id));
    if (!stored)
        SV_LOG_WARNING(QStringLiteral("The %1 client secret could not be read from the keyring: %2")
                           .arg(p->displayName, stored.error().message));
    else if (stored->has_value() && !(*stored)->isEmpty())
        return **stored;
    return setting(p->secretSetting);
}

QString redirectAddress(const QString& id) {
    const Provider* p = find(id);
    if (!p)
        return {};
    if (!p->redirectSetting.isEmpty())
        return setting(p->redirectSetting);
    if (id == QLatin1String("onedrive"))
        return driveaddresses::value(driveaddresses::oneDriveRedirect());
    if (id == QLatin1String("drive2"))
        return QStringLiteral("http://127.0.0.1"); // a loopback address, on any port
    if (id == QLatin1String("imgur"))
        return QStringLiteral("skyvessel-imgur://oauth");
    return {};
}

QString consoleAddress(const QString& id) {
    const Provider* p = find(id);
    return p ? providerhosts::value(p->console) : QString();
}

bool isComplete(const QString& id) {
    const Provider* p = find(id);
    if (!p)
        return true; // a provider without an application of its own needs nothing
    if (clientId(id).isEmpty())
        return false;
    if (p->secret == SecretNeed::Required && clientSecret(id).isEmpty())
        return false;
    return p->redirectSetting.isEmpty() || !setting(p->redirectSetting).isEmpty();
}

Status store(const QString& id, const QString& clientId, const QString& secret,
             const QString& redirectPage) {
    const Provider* p = find(id);
    if (!p)
        return makeError(kAppErrorDomain, -1, QStringLiteral("No sign-in is known as %1.").arg(id));
    // The keyring first: a client id without its secret would be a sign-in that cannot finish.
    if (!secret.isEmpty() && p->secret != SecretNeed::None)
        if (Status saved = Keyring::shared().write(kKeyringService, secretAccount(id), secret);
            !saved)
            return saved;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(p->idSetting, clientId.trimmed());
    if (!p->redirectSetting.isEmpty() && !redirectPage.trimmed().isEmpty())
        defaults.setString(p->redirectSetting, redirectPage.trimmed());
    SV_LOG_INFO(QStringLiteral("The %1 application's client id was set").arg(p->displayName));
    return {};
}

} // namespace sv::clientcredentials
