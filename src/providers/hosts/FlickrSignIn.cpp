#include "providers/hosts/FlickrSignIn.h"

#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "providers/SignInStore.h"
#include "providers/hosts/FlickrApiClient.h"
#include "providers/hosts/ImageHostAddresses.h"
#include "store/services/PendingSignIns.h"

#include <QUrl>
#include <memory>

namespace sv::flickrsignin {

namespace {

const QString kFlickr = QStringLiteral("flickr");

// One sign-in between the browser step and the access token: it listens for the callback of
// its own request token, once.
struct Session : std::enable_shared_from_this<Session> {
    QString connectionKey;
    Completion completion;
    std::shared_ptr<FlickrApiClient> client = std::make_shared<FlickrApiClient>();
    FlickrToken requestToken;
    NotificationCenter::Token observer = 0;

    void report(const Result<QString>& result) {
        if (!result)
            SV_LOG_ERROR(QStringLiteral("Flickr: %1").arg(result.error().message));
        if (completion)
            completion(result);
    }

    void listen() {
        auto self = shared_from_this();
        observer = NotificationCenter::defaultCenter().addObserver(
            notes::FlickrStatusUpdate, [self](const Notification& n) {
                if (dict::getString(n.userInfo, QStringLiteral("token")) !=
                    self->requestToken.token)
                    return;
                NotificationCenter::defaultCenter().removeObserver(self->observer);
                self->exchange(dict::getString(n.userInfo, QStringLiteral("verifier")));
            });
    }

    void exchange(const QString& verifier) {
        auto self = shared_from_this();
        client->fetchAccessToken(
            requestToken.token, requestToken.secret, verifier,
            [self](const Result<FlickrToken>& access) {
                if (!access)
                    return self->report(access.error());
                SignInRecord signIn;
                signIn.uploadMethod = kFlickr;
                signIn.displayName = QStringLiteral("Flickr");
                signIn.accountName = access->userName;
                signIn.fields.insert(QStringLiteral("flickr_username"), access->userName);
                signIn.fields.insert(QStringLiteral("flickr_userid"), access->userId);
                signIn.secrets = {{SecretKind::Primary, access->token},
                                  {SecretKind::TokenSecret, access->secret}};
                const Result<QString> key = storeSignIn(self->connectionKey, signIn);
                if (key)
                    SV_LOG_INFO(QStringLiteral("Flickr Login: %1").arg(access->userName));
                self->report(key);
            });
    }
};

} // namespace

Status start(const QString& connectionKey, Completion completion) {
    if (hostaddresses::setting(hostaddresses::kFlickrApiKey).isEmpty() ||
        hostaddresses::setting(hostaddresses::kFlickrSharedSecret).isEmpty())
        return Error{kFlickr,
                     4,
                     QStringLiteral("No Flickr API key is set (the settings %1 and %2).")
                         .arg(hostaddresses::kFlickrApiKey, hostaddresses::kFlickrSharedSecret),
                     {}};
    auto session = std::make_shared<Session>();
    session->connectionKey = connectionKey;
    session->completion = std::move(completion);
    // Held while the request token is fetched: a cancel meanwhile ends this sign-in too.
    const quint64 reservation = PendingSignIns::shared().reserve(kFlickr);
    session->client->fetchRequestToken([session, reservation](const Result<FlickrToken>& token) {
        if (!token) {
            PendingSignIns::shared().release(reservation);
            return session->report(token.error());
        }
        session->requestToken = *token;
        // On the main queue, where the callback's notification is posted.
        dispatch::main([session, reservation] {
            if (!PendingSignIns::shared().beginReserved(reservation, kFlickr,
                                                        session->requestToken.token, {})) {
                SV_LOG_INFO(QStringLiteral("Flickr: the sign-in was cancelled"));
                if (session->completion)
                    session->completion(Error{
                        kFlickr, kCancelled, QStringLiteral("The sign-in was cancelled."), {}});
                return;
            }
            session->listen();
            const QString url = FlickrApiClient::authorizationUrl(session->requestToken.token);
            SV_LOG_INFO(QStringLiteral("Flickr Auth URL: %1")
                            .arg(QUrl(url).adjusted(QUrl::RemoveQuery).toString()));
            if (Status opened = browser::openUrl(url); !opened) {
                NotificationCenter::defaultCenter().removeObserver(session->observer);
                PendingSignIns::shared().cancel(kFlickr);
                session->report(opened.error());
            }
        });
    });
    return {};
}

} // namespace sv::flickrsignin
