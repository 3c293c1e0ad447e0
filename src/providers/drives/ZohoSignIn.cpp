#include "providers/drives/ZohoSignIn.h"

#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "providers/SignInStore.h"
#include "providers/drives/DriveAddresses.h"
#include "store/ConnectionEditor.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "store/services/PendingSignIns.h"

#include <QUrl>

namespace sv::zohosignin {

namespace {

const QString kZoho = QStringLiteral("zoho");

QStringList allowedHosts() {
    QStringList hosts;
    for (const QString& origin : driveaddresses::zohoAllowedOrigins())
        if (const QUrl u(origin); u.scheme() == QLatin1String("https") && !u.host().isEmpty())
            hosts << u.host();
    return hosts;
}

} // namespace

Result<QString> finish(const QString& connectionKey, const ZohoTokens& tokens) {
    const Dict fields{{QStringLiteral("zoho_domain"), tokens.domain},
                      {QStringLiteral("zoho_apiDomain"), tokens.apiDomain},
                      {QStringLiteral("zoho_expiry"), tokens.expiry.toUTC()}};
    SignInRecord signIn;
    signIn.uploadMethod = kZoho;
    signIn.displayName = QStringLiteral("Zoho WorkDrive"); // a Zoho connection's name, always
    signIn.fields = fields;
    signIn.secrets = {{SecretKind::Primary, tokens.accessToken},
                      {SecretKind::Refresh, tokens.refreshToken}};
    const Result<QString> key = storeSignIn(connectionKey, signIn);
    if (!key)
        return key.error();
    SV_LOG_INFO(QStringLiteral("Zoho WorkDrive: signed in at %1").arg(tokens.domain));
    return *key;
}

Result<QString> start(const QString& connectionKey, Completion completion) {
    if (ZohoWorkDriveService::clientId().isEmpty())
        return makeError(kZoho, 4,
                         QStringLiteral("No Zoho client id is set (the setting %1).")
                             .arg(driveaddresses::kZohoClientId));
    const auto report = [completion](const Result<QString>& result) {
        if (!result)
            SV_LOG_ERROR(QStringLiteral("Zoho WorkDrive: %1").arg(result.error().message));
        if (completion)
            dispatch::main([completion, result] { completion(result); });
    };
    const QString state = PendingSignIns::shared().begin(
        kZoho, allowedHosts(), [connectionKey, report](const Dict& redirect) {
            const QString server = dict::getString(redirect, QStringLiteral("accounts-server"));
            const QString code = dict::getString(redirect, QStringLiteral("code"));
            if (code.isEmpty())
                return report(makeError(
                    kZoho, 5, QStringLiteral("Zoho's answer to the sign-in held no code.")));
            ZohoWorkDriveService::getAccessAndRefreshTokenWithServer(
                server, code,
                [connectionKey, report](const std::optional<ZohoTokens>& tokens,
                                        const QString& error) {
                    if (!tokens)
                        return report(makeError(kZoho, 6, error));
                    dispatch::main([connectionKey, report, tokens] {
                        report(finish(connectionKey, *tokens));
                    });
                });
        });
    const QString url = ZohoWorkDriveService::authorizationUrl(state);
    if (Status opened = browser::openUrl(url); !opened) {
        PendingSignIns::shared().cancel(kZoho);
        return opened.error();
    }
    return url;
}

} // namespace sv::zohosignin
