#include "providers/drives/DropboxSignIn.h"

#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxClient.h"
#include "store/services/PendingSignIns.h"

#include <QUrl>

namespace sv::dropboxsignin {

namespace {

QString decoded(const Dict& values, const char* key) {
    QString raw = dict::getString(values, QString::fromLatin1(key));
    raw.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(raw.toUtf8());
}

void post(const Dict& info) {
    dispatch::main(
        [info] { NotificationCenter::defaultCenter().post(notes::DropboxStatusUpdate, info); });
}

// `fromDropbox`: the text is Dropbox's answer, not a failure before Dropbox was reached.
void postError(const QString& text, bool fromDropbox) {
    post({{QStringLiteral("kind"), Failure},
          {QStringLiteral("error"), text},
          {QStringLiteral("fromDropbox"), fromDropbox}});
}

} // namespace

QStringList scopes() {
    return {QStringLiteral("account_info.read"),   QStringLiteral("files.metadata.write"),
            QStringLiteral("files.metadata.read"), QStringLiteral("files.content.write"),
            QStringLiteral("files.content.read"),  QStringLiteral("sharing.write"),
            QStringLiteral("sharing.read"),        QStringLiteral("file_requests.write"),
            QStringLiteral("file_requests.read"),  QStringLiteral("contacts.write"),
            QStringLiteral("contacts.read")};
}

Result<QString> start() {
    if (DropboxClient::appKey().isEmpty())
        return makeError(kProvider, 4,
                         QStringLiteral("Skyvessel has no Dropbox app key, so it cannot sign in "
                                        "to Dropbox."));
    const QString redirectUrl = UserDefaults::standard().stringForKey(kRedirectUrl);
    if (redirectUrl.isEmpty())
        return makeError(
            kProvider, 4,
            QStringLiteral("No Dropbox redirect page is set (the setting %1).").arg(kRedirectUrl));
    const PendingSignIn pending = PendingSignIns::shared().beginWithCodeVerifier(kProvider);
    const QString url =
        DropboxClient::authorizationUrl(PendingSignIns::codeChallengeFor(pending.codeVerifier),
                                        pending.state, redirectUrl) +
        QStringLiteral("&scope=") +
        QString::fromLatin1(QUrl::toPercentEncoding(scopes().join(QLatin1Char(' '))));
    if (Status opened = browser::openUrl(url); !opened) {
        PendingSignIns::shared().cancel(kProvider);
        return opened.error();
    }
    return url;
}

bool redirect(const Dict& values) {
    auto signIn = PendingSignIns::shared().take(kProvider, decoded(values, "state"));
    if (!signIn) {
        SV_LOG_WARNING(
            QStringLiteral("A Dropbox sign-in redirect without a matching sign-in was ignored"));
        return false;
    }
    const QString error = decoded(values, "error");
    if (error == QLatin1String("access_denied")) {
        post({{QStringLiteral("kind"), Cancelled}});
        return true;
    }
    const QString code = decoded(values, "code");
    if (code.isEmpty()) {
        const QString description = decoded(values, "error_description");
        postError(description.isEmpty() ? error : description, true);
        return true;
    }
    const QString verifier = signIn->codeVerifier;
    const QString redirectUrl = UserDefaults::standard().stringForKey(kRedirectUrl);
    dispatch::global(dispatch::QoS::Default, [code, verifier, redirectUrl] {
        const auto client = DropboxAccounts::shared().signIn(code, verifier, redirectUrl);
        if (!client) {
            SV_LOG_ERROR(QStringLiteral("Dropbox: %1").arg(client.error().message));
            // An answer of Dropbox has its status as the code; 0 is no answer at all.
            const Error& e = client.error();
            return postError(e.message, e.domain == kDropboxErrorDomain && e.code > 0);
        }
        const QString uid = (*client)->tokens().uid;
        QString email;
        if (const auto account = (*client)->currentAccount(); account)
            email = account->email;
        else
            SV_LOG_ERROR(QStringLiteral("Error while getting current Dropbox account: %1")
                             .arg(account.error().message));
        post({{QStringLiteral("kind"), Success},
              {QStringLiteral("uid"), uid},
              {QStringLiteral("email"), email}});
    });
    return true;
}

} // namespace sv::dropboxsignin
