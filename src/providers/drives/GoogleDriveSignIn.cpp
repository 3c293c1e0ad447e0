#include "providers/drives/GoogleDriveSignIn.h"

#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/LoopbackRedirect.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/FormEncoding.h"
#include "providers/drives/GoogleDriveRestClient.h"
#include "providers/drives/ServiceCalls.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "store/services/PendingSignIns.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>
#include <mutex>

namespace sv::googledrivesignin {

namespace {

const QString kProvider = QStringLiteral("drive2");
const QString kPath = QStringLiteral("/oauth2redirect");
constexpr int kWaitSeconds = 60;
const QString kTimedOut =
    QStringLiteral("Skyvessel did not receive an authorization from Google Drive within 60 "
                   "seconds. Please make sure to complete the authorization flow in your browser "
                   "window.");

std::mutex g_mutex;
std::unique_ptr<LoopbackRedirect> g_listener;
quint64 g_generation = 0;

Dict recordOf(const QString& key) {
    return {{QStringLiteral("key"), key}, {QStringLiteral("uploadMethod"), kProvider}};
}

Error failure(const QString& text) {
    return makeError(GoogleDriveRestClient::kErrorDomain, 0, text);
}

void report(const Completion& completion, const Result<QString>& result) {
    if (!result)
        SV_LOG_ERROR(QStringLiteral("Google Drive: %1").arg(result.error().message));
    if (completion)
        dispatch::main([completion, result] { completion(result); });
}

// The listener ends on its own thread; it is released on the main queue, if still the current.
void release(quint64 generation) {
    dispatch::main([generation] {
        std::unique_ptr<LoopbackRedirect> done;
        std::lock_guard lock(g_mutex);
        if (generation == g_generation)
            done = std::move(g_listener);
    });
}

void exchange(const QString& code, const QString& verifier, const QString& redirectUri,
              const QString& key, const Completion& completion) {
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("code"), code},
        {QStringLiteral("client_id"), GoogleDriveRestClient::clientId()}};
    if (const QString secret = GoogleDriveRestClient::clientSecret(); !secret.isEmpty())
        fields.append({QStringLiteral("client_secret"), secret});
    fields.append({QStringLiteral("redirect_uri"), redirectUri});
    fields.append({QStringLiteral("grant_type"), QStringLiteral("authorization_code")});
    fields.append({QStringLiteral("code_verifier"), verifier});
    HttpRequest r("POST", driveaddresses::value(driveaddresses::googleOAuth()) +
                              QStringLiteral("/oauth2/v4/token"));
    r.headers.set("Content-Type", "application/x-www-form-urlencoded");
    r.body = HttpBody::fromData(formencoding::encode(fields));
    auto calls = std::make_shared<ServiceCalls>();
    calls->send(std::move(r), [calls, key, completion](const ServiceAnswer& a) {
        const QString access = a.string(QStringLiteral("access_token"));
        const QString refresh = a.string(QStringLiteral("refresh_token"));
        if (!a.responded || a.status != 200 || access.isEmpty() || refresh.isEmpty())
            return report(completion,
                          failure(a.responded
                                      ? QStringLiteral("Google did not hand out an access key "
                                                       "(HTTP %1). Please try again.")
                                            .arg(a.status)
                                      : a.transportError));
        dispatch::main([key, completion, access, refresh] {
            report(completion, store(key, access, refresh));
        });
    });
}

} // namespace

Result<QString> start(const QString& connectionKey, Completion completion) {
    if (GoogleDriveRestClient::clientId().isEmpty())
        return makeError(kProvider, 4,
                         QStringLiteral("No Google Drive client id is set (the setting %1).")
                             .arg(driveaddresses::kGoogleDriveClientId));
    cancel();
    const PendingSignIn signIn = PendingSignIns::shared().beginWithCodeVerifier(kProvider);
    quint64 generation = 0;
    {
        std::lock_guard lock(g_mutex);
        generation = ++g_generation;
    }
    auto redirectUri = std::make_shared<QString>();
    LoopbackRedirect::Options options;
    options.path = kPath;
    options.answerUrl = driveaddresses::value(driveaddresses::googleDriveAnswerPage());
    options.timeoutSeconds = kWaitSeconds;
    options.accept = [](const QUrlQuery& query) {
        const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        return !state.isEmpty() && PendingSignIns::shared().take(kProvider, state).has_value();
    };
    options.ended = [generation, verifier = signIn.codeVerifier, redirectUri, connectionKey,
                     completion](LoopbackRedirect::End end, const QUrlQuery& query) {
        release(generation);
        if (end != LoopbackRedirect::End::Received) {
            PendingSignIns::shared().cancel(kProvider);
            if (end == LoopbackRedirect::End::TimedOut)
                report(completion,
                       makeError(GoogleDriveRestClient::kErrorDomain, kTimedOutCode, kTimedOut));
            return;
        }
        const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (code.isEmpty())
            return report(completion,
                          failure(QStringLiteral("Google did not allow access to Google Drive: %1")
                                      .arg(query.queryItemValue(QStringLiteral("error"),
                                                                QUrl::FullyDecoded))));
        exchange(code, verifier, *redirectUri, connectionKey, completion);
    };
    auto listener = LoopbackRedirect::open(std::move(options));
    if (!listener) {
        PendingSignIns::shared().cancel(kProvider);
        return listener.error();
    }
    *redirectUri = listener.value()->redirectUri();
    QUrl url(driveaddresses::value(driveaddresses::googleAccounts()) +
             QStringLiteral("/o/oauth2/v2/auth"));
    QUrlQuery q;
    const auto add = [&q](const QString& name, const QString& value) {
        q.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("client_id"), GoogleDriveRestClient::clientId());
    add(QStringLiteral("redirect_uri"), *redirectUri);
    add(QStringLiteral("response_type"), QStringLiteral("code"));
    add(QStringLiteral("scope"), QStringLiteral("https://www.googleapis.com/auth/drive.file"));
    add(QStringLiteral("state"), signIn.state);
    add(QStringLiteral("code_challenge"), PendingSignIns::codeChallengeFor(signIn.codeVerifier));
    add(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    const QString address = QString::fromLatin1(url.toEncoded());
    {
        std::lock_guard lock(g_mutex);
        g_listener = std::move(listener).value();
    }
    if (Status opened = browser::openUrl(address); !opened) {
        cancel();
        return opened.error();
    }
    return address;
}

void cancel() {
    std::unique_ptr<LoopbackRedirect> listener;
    {
        std::lock_guard lock(g_mutex);
        listener = std::move(g_listener);
        ++g_generation;
    }
    // Ends the wait at once; nothing waits for the listener's thread, which ends on its own.
    listener.reset();
    PendingSignIns::shared().cancel(kProvider);
}

bool isWaiting() {
    std::lock_guard lock(g_mutex);
    return g_listener != nullptr;
}

Result<QString> store(const QString& connectionKey, const QString& accessToken,
                      const QString& refreshToken) {
    VXCoreDataService& data = VXCoreDataService::sharedInstance();
    if (!connectionKey.isEmpty() && !data.hasConnectionWithKey(connectionKey))
        return makeError(kProvider, 3,
                         QStringLiteral("No connection has the key %1.").arg(connectionKey));
    const QString key = connectionKey.isEmpty()
                            ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                            : connectionKey;
    ConnectionSecrets secrets = ConnectionSecrets::standard();
    if (Status s = secrets.write(recordOf(key), accessToken); !s)
        return s.error();
    if (Status s = secrets.write(recordOf(key), refreshToken, SecretKind::Refresh); !s)
        return s.error();
    const qint64 sortIndex = data.getNextSortIndexForNewConnection();
    const Status saved = data.updateConnections([&](Dict& connections, QString&) -> Status {
        Dict record = connections.value(key).toMap();
        if (record.isEmpty()) {
            record = recordOf(key);
            record.insert(QStringLiteral("created"), QDateTime::currentDateTimeUtc());
            record.insert(QStringLiteral("sortIndex"), sortIndex);
        }
        record.insert(QStringLiteral("name"), QStringLiteral("Google Drive"));
        connections.insert(key, record);
        return {};
    });
    if (!saved)
        return saved.error();
    return key;
}

} // namespace sv::googledrivesignin
