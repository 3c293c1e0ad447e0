#include "providers/hosts/ImgurSignIn.h"

#include "platform/BrowserService.h"
#include "platform/Log.h"
#include "providers/SignInStore.h"
#include "providers/hosts/ImageHostAddresses.h"
#include "store/services/PendingSignIns.h"

#include <QUrl>

namespace sv::imgursignin {

namespace {

const QString kImgur = QStringLiteral("imgur");

QString decoded(const Dict& redirect, const char* key) {
    return QUrl::fromPercentEncoding(dict::getString(redirect, QString::fromLatin1(key)).toUtf8());
}

} // namespace

Result<QString> finish(const QString& connectionKey, const Dict& redirect) {
    if (redirect.contains(QStringLiteral("error")))
        return Error{
            kImgur,
            1,
            QStringLiteral("Imgur refused the sign-in: %1").arg(decoded(redirect, "error")),
            {}};
    const QString access = decoded(redirect, "access_token");
    const QString refresh = decoded(redirect, "refresh_token");
    const QString user = decoded(redirect, "account_username");
    if (access.isEmpty() || refresh.isEmpty())
        return Error{
            kImgur, 2, QStringLiteral("Imgur's answer to the sign-in held no tokens."), {}};
    SignInRecord signIn;
    signIn.uploadMethod = kImgur;
    signIn.displayName = QStringLiteral("Imgur");
    signIn.accountName = user;
    signIn.fields.insert(QStringLiteral("imgur_username"), user);
    signIn.secrets = {{SecretKind::Primary, access}, {SecretKind::Refresh, refresh}};
    const Result<QString> key = storeSignIn(connectionKey, signIn);
    if (!key)
        return key;
    SV_LOG_INFO(QStringLiteral("Imgur Login: %1").arg(user));
    return *key;
}

Result<QString> start(const QString& connectionKey, Completion completion) {
    const QString clientId = hostaddresses::setting(hostaddresses::kImgurClientId);
    if (clientId.isEmpty())
        return Error{kImgur,
                     4,
                     QStringLiteral("No Imgur client id is set (the setting %1).")
                         .arg(hostaddresses::kImgurClientId),
                     {}};
    const QString state = PendingSignIns::shared().begin(
        kImgur, {}, [connectionKey, completion](const Dict& redirect) {
            const Result<QString> result = finish(connectionKey, redirect);
            if (!result)
                SV_LOG_ERROR(QStringLiteral("Imgur: %1").arg(result.error().message));
            if (completion)
                completion(result);
        });
    const QString url =
        hostaddresses::value(hostaddresses::imgurApi()) +
        QStringLiteral("/oauth2/authorize?client_id=%1&response_type=token&state=%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(clientId)),
                 QString::fromLatin1(QUrl::toPercentEncoding(state)));
    if (Status opened = browser::openUrl(url); !opened) {
        PendingSignIns::shared().cancel(kImgur);
        return opened.error();
    }
    return url;
}

} // namespace sv::imgursignin
