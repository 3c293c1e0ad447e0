#include "providers/drives/BoxSignIn.h"

#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "providers/SignInStore.h"
#include "providers/drives/BoxClient.h"
#include "providers/drives/DriveAddresses.h"
#include "store/services/PendingSignIns.h"

#include <QUrl>
#include <memory>

namespace sv::boxsignin {

namespace {

QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString decoded(const Dict& values, const char* key) {
    // A form-encoded "+" is a space in the provider's texts.
    QString raw = dict::getString(values, QString::fromLatin1(key));
    raw.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(raw.toUtf8());
}

Error failure(int code, const QString& message) {
    return Error{kProvider, code, message, {}};
}

void exchange(const QString& connectionKey, const QString& code, const Completion& report) {
    BoxClient::code(code, [connectionKey, report](const BoxClient::Failure& error,
                                                  const QString& access, const QString& refresh) {
        if (error)
            return report(*error);
        if (access.isEmpty() || refresh.isEmpty())
            return report(failure(3, QStringLiteral("Box's token answer held no tokens.")));
        auto client = std::make_shared<BoxClient>(access, refresh);
        client->me([client, connectionKey, report, access, refresh](const BoxClient::Failure& error,
                                                                    const QString& login) {
            if (error)
                return report(*error);
            SV_LOG_INFO(QStringLiteral("Box: %1").arg(login));
            SignInRecord signIn;
            signIn.uploadMethod = kProvider;
            signIn.displayName = QStringLiteral("Box");
            signIn.accountName = login;
            signIn.fields.insert(QStringLiteral("box_email"), login);
            signIn.secrets = {{SecretKind::Primary, access}, {SecretKind::Refresh, refresh}};
            report(storeSignIn(connectionKey, signIn));
        });
    });
}

} // namespace

Result<QString> start(const QString& connectionKey, Completion completion) {
    const QString clientId = BoxClient::clientId();
    if (clientId.isEmpty())
        return failure(4, QStringLiteral("No Box client id is set (the setting %1).")
                              .arg(driveaddresses::kBoxClientId));
    const QString redirectUrl = UserDefaults::standard().stringForKey(kRedirectUrl);
    if (redirectUrl.isEmpty())
        return failure(
            4, QStringLiteral("No Box redirect page is set (the setting %1).").arg(kRedirectUrl));
    const Completion report = [completion](const Result<QString>& result) {
        if (!result)
            SV_LOG_ERROR(QStringLiteral("Box: %1").arg(result.error().message));
        if (completion)
            dispatch::main([completion, result] { completion(result); });
    };
    const QString state =
        PendingSignIns::shared().begin(kProvider, {}, [connectionKey, report](const Dict& values) {
            const QString code = decoded(values, "code");
            if (!code.isEmpty())
                return exchange(connectionKey, code, report);
            const QString description = decoded(values, "error_description");
            if (!description.isEmpty())
                return report(failure(kProviderRefused, description));
            report(failure(2, QStringLiteral("Box's answer to the sign-in held no code.")));
        });
    const QString url =
        driveaddresses::value(driveaddresses::boxAccount()) +
        QStringLiteral("/api/oauth2/authorize?response_type=code&client_id=%1&redirect_uri=%2"
                       "&state=%3")
            .arg(encoded(clientId), encoded(redirectUrl), encoded(state));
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
            QStringLiteral("A Box sign-in redirect without a matching sign-in was ignored"));
        return false;
    }
    if (signIn->completion)
        signIn->completion(values);
    return true;
}

Alert failureAlert(const Error& error) {
    Alert alert;
    alert.identifier = QStringLiteral("box.signInFailed");
    alert.style = AlertStyle::Critical;
    alert.buttons = {QStringLiteral("Close")};
    if (error.domain == kProvider && error.code == kProviderRefused) {
        alert.title = error.message;
    } else {
        alert.title =
            QStringLiteral("Unable to sign in to Box. Please try again or contact the support.");
        alert.text = error.message;
    }
    return alert;
}

} // namespace sv::boxsignin
