#include "providers/drives/OneDriveSignIn.h"

#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/OneDriveClient.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "store/services/PendingSignIns.h"

#include <QDateTime>
#include <QHash>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <mutex>

namespace sv::onedrivesignin {

namespace {

const QString kProvider = QStringLiteral("onedrive");

// What each waiting sign-in was started for, by state.
struct Waiting {
    QString connectionKey;
    Completion completion;
};
std::mutex g_mutex;
QHash<QString, Waiting> g_waiting;

Dict recordOf(const QString& key) {
    return {{QStringLiteral("key"), key}, {QStringLiteral("uploadMethod"), kProvider}};
}

void report(const Completion& completion, const Result<QString>& result) {
    if (!result)
        SV_LOG_ERROR(QStringLiteral("OneDrive: %1").arg(result.error().message));
    if (completion)
        dispatch::main([completion, result] { completion(result); });
}

// The page's alert has its own title ("Unable to sign in to Microsoft OneDrive…"); the error
// carries the reason.
Error failure(const QString& detail) {
    return makeError(OneDriveClient::kErrorDomain, 0,
                     detail.isEmpty() ? QStringLiteral("Microsoft gave no reason.") : detail);
}

} // namespace

QString authorizationUrl(const QString& state, const QString& codeChallenge) {
    QUrl url(driveaddresses::value(driveaddresses::microsoftLogin()) +
             QStringLiteral("/common/oauth2/v2.0/authorize"));
    QUrlQuery q;
    const auto add = [&q](const QString& name, const QString& value) {
        q.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("client_id"), OneDriveClient::clientId());
    add(QStringLiteral("scope"), QStringLiteral("files.readwrite User.Read offline_access"));
    add(QStringLiteral("response_type"), QStringLiteral("code"));
    add(QStringLiteral("redirect_uri"), OneDriveClient::redirectUri());
    add(QStringLiteral("state"), state);
    add(QStringLiteral("code_challenge"), codeChallenge);
    add(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return QString::fromLatin1(url.toEncoded());
}

Result<QString> start(const QString& connectionKey, Completion completion) {
    if (OneDriveClient::clientId().isEmpty())
        return makeError(kProvider, 4,
                         QStringLiteral("No OneDrive client id is set (the setting %1).")
                             .arg(driveaddresses::kOneDriveClientId));
    const PendingSignIn signIn = PendingSignIns::shared().beginWithCodeVerifier(kProvider);
    {
        std::lock_guard lock(g_mutex);
        g_waiting.insert(signIn.state, {connectionKey, std::move(completion)});
    }
    const QString url =
        authorizationUrl(signIn.state, PendingSignIns::codeChallengeFor(signIn.codeVerifier));
    if (Status opened = browser::openUrl(url); !opened) {
        PendingSignIns::shared().cancel(kProvider);
        std::lock_guard lock(g_mutex);
        g_waiting.remove(signIn.state);
        return opened.error();
    }
    return url;
}

void cancel() {
    PendingSignIns::shared().cancel(kProvider);
    std::lock_guard lock(g_mutex);
    g_waiting.clear();
}

bool handleRedirect(const QString& code, const QString& state, const QString& errorDescription) {
    auto signIn = PendingSignIns::shared().take(kProvider, state);
    if (!signIn) {
        SV_LOG_WARNING(
            QStringLiteral("A OneDrive sign-in redirect without a matching sign-in was ignored"));
        return false;
    }
    Waiting waiting;
    {
        std::lock_guard lock(g_mutex);
        waiting = g_waiting.take(state);
    }
    const Completion completion = waiting.completion;
    if (code.isEmpty()) {
        report(completion, failure(errorDescription));
        return true;
    }
    const QString key = waiting.connectionKey;
    OneDriveClient::code(
        code, signIn->codeVerifier,
        [key, completion](const OneDriveClient::Failure& error, const QString& access,
                          const QString& refresh) {
            if (error)
                return report(completion, failure(describedError(*error)));
            auto client = std::make_shared<OneDriveClient>(access, refresh);
            client->me([client, key, completion, access,
                        refresh](const OneDriveClient::Failure& error, const QString& email) {
                if (error)
                    return report(completion, failure(describedError(*error)));
                SV_LOG_INFO(QStringLiteral("OneDrive: %1").arg(email));
                dispatch::main([key, completion, email, access, refresh] {
                    report(completion, store(key, email, access, refresh));
                });
            });
        });
    return true;
}

Result<QString> store(const QString& connectionKey, const QString& email,
                      const QString& accessToken, const QString& refreshToken) {
    const QString key = connectionKey.isEmpty()
                            ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                            : connectionKey;
    if (!connectionKey.isEmpty() &&
        !VXCoreDataService::sharedInstance().hasConnectionWithKey(connectionKey))
        return makeError(kProvider, 3, QStringLiteral("No connection has the key %1.").arg(key));
    // The keyring first: a record without its tokens would be a connection that cannot upload.
    ConnectionSecrets secrets = ConnectionSecrets::standard();
    if (Status s = secrets.write(recordOf(key), accessToken); !s)
        return s.error();
    if (Status s = secrets.write(recordOf(key), refreshToken, SecretKind::Refresh); !s)
        return s.error();
    VXCoreDataService& store = VXCoreDataService::sharedInstance();
    const qint64 sortIndex = store.getNextSortIndexForNewConnection();
    const Status saved = store.updateConnections([&](Dict& connections, QString&) -> Status {
        Dict record = connections.value(key).toMap();
        if (record.isEmpty()) {
            if (!connectionKey.isEmpty())
                return makeError(kProvider, 3,
                                 QStringLiteral("No connection has the key %1.").arg(key));
            record = recordOf(key);
            record.insert(QStringLiteral("name"),
                          email.isEmpty() ? QStringLiteral("OneDrive") : email);
            record.insert(QStringLiteral("created"), QDateTime::currentDateTimeUtc());
            record.insert(QStringLiteral("sortIndex"), sortIndex);
        }
        record.insert(QStringLiteral("onedrive_email"), email);
        connections.insert(key, record);
        return {};
    });
    if (!saved)
        return saved.error();
    return key;
}

Status signOut(const QString& connectionKey) {
    ConnectionSecrets secrets = ConnectionSecrets::standard();
    return secrets.removeAll(recordOf(connectionKey));
}

} // namespace sv::onedrivesignin
