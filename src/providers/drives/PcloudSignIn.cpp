#include "providers/drives/PcloudSignIn.h"

#include "platform/BrowserService.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "providers/SignInStore.h"
#include "providers/drives/PcloudApiClient.h"
#include "store/services/PendingSignIns.h"

#include <QUrl>
#include <memory>

namespace sv::pcloudsignin {

namespace {

const QString kPcloud = QStringLiteral("pcloud");

QString decoded(const Dict& redirect, const char* key) {
    return QUrl::fromPercentEncoding(dict::getString(redirect, QString::fromLatin1(key)).toUtf8());
}

Error signInError(int code, const QString& message) {
    return Error{kPcloud, code, message, {}};
}

} // namespace

void finish(const QString& connectionKey, const Dict& redirect, Completion completion) {
    const auto report = [completion](const Result<QString>& result) {
        if (!result)
            SV_LOG_ERROR(QStringLiteral("pCloud: %1").arg(result.error().message));
        if (completion)
            completion(result);
    };
    const QString token = decoded(redirect, "access_token");
    const QString hostname = decoded(redirect, "hostname");
    if (token.isEmpty())
        return report(
            signInError(1, QStringLiteral("pCloud's answer to the sign-in held no token.")));
    if (!pcloud::isApiHost(hostname))
        return report(signInError(
            2, QStringLiteral("pCloud named the API host \"%1\", which is not one of pCloud's; "
                              "the sign-in was refused.")
                   .arg(hostname)));
    auto client = std::make_shared<PcloudApiClient>(token, hostname);
    client->updateUserInfoWithCompletionHandler([client, connectionKey, token, hostname,
                                                 report](const QString& email) {
        SV_LOG_INFO(QStringLiteral("pCloud email: %1").arg(email));
        if (email.isEmpty())
            return report(signInError(3, QStringLiteral("Failed to load userinfo from pCloud")));
        SignInRecord signIn;
        signIn.uploadMethod = kPcloud;
        signIn.displayName = QStringLiteral("pCloud");
        signIn.accountName = email;
        signIn.fields.insert(QStringLiteral("pcloud_userid"), email);
        signIn.fields.insert(QStringLiteral("pcloud_hostname"), hostname);
        signIn.secrets = {{SecretKind::Primary, token}};
        const Result<QString> key = storeSignIn(connectionKey, signIn);
        if (key)
            SV_LOG_INFO(QStringLiteral("pCloud Login: %1").arg(email));
        report(key);
    });
}

Result<QString> start(const QString& connectionKey, Completion completion) {
    const QString clientId = UserDefaults::standard().stringForKey(pcloud::kClientIdKey);
    if (clientId.isEmpty())
        return signInError(4, QStringLiteral("No pCloud client id is set (the setting %1).")
                                  .arg(pcloud::kClientIdKey));
    const QString state = PendingSignIns::shared().begin(kPcloud, pcloud::apiHosts());
    // The redirect of this sign-in, once: the handler posts it only for this state.
    auto observer = std::make_shared<NotificationCenter::Token>(0);
    *observer = NotificationCenter::defaultCenter().addObserver(
        notes::PcloudStatusUpdate,
        [observer, state, connectionKey, completion](const Notification& n) {
            if (dict::getString(n.userInfo, QStringLiteral("state")) != state)
                return;
            NotificationCenter::defaultCenter().removeObserver(*observer);
            finish(connectionKey, n.userInfo, completion);
        });
    const QString url =
        pcloud::signInHost() +
        QStringLiteral("/oauth2/authorize?client_id=%1&response_type=token&redirect_uri=skyvessel-"
                       "pcloud://&force_reapprove=true&state=%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(clientId)),
                 QString::fromLatin1(QUrl::toPercentEncoding(state)));
    if (Status opened = browser::openUrl(url); !opened) {
        NotificationCenter::defaultCenter().removeObserver(*observer);
        PendingSignIns::shared().cancel(kPcloud);
        return opened.error();
    }
    return url;
}

} // namespace sv::pcloudsignin
