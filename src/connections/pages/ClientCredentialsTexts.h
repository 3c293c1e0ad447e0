#pragma once

// The texts of the part of a sign-in page that asks for the provider's application.

#include <QString>

namespace sv::credentialtexts {

// `idName` is what the provider calls the application's public identifier, as the field's label
// has it ("client ID", "app key").
inline QString explanation(const QString& provider, const QString& idName, bool withSecret,
                           bool withRedirectPage) {
    QString text =
        QStringLiteral("Skyvessel signs in to %1 as an application that you register with %1 "
                       "yourself, and none is set up yet. Create an application in the %1 "
                       "developer console, add the redirect address below to it, then enter its "
                       "%2")
            .arg(provider, idName);
    text += withSecret ? QStringLiteral(" and client secret here.") : QStringLiteral(" here.");
    if (withRedirectPage)
        text += QStringLiteral(" The redirect address is a web page of yours that passes the "
                               "browser on to Skyvessel.");
    return text;
}
inline QString openConsole(const QString& provider) {
    return QStringLiteral("Open the %1 Developer Console").arg(provider);
}
inline QString redirect() {
    return QStringLiteral("Redirect address:");
}
inline QString redirectPagePlaceholder() {
    return QStringLiteral("https://example.com/skyvessel-redirect");
}
inline QString copy() {
    return QStringLiteral("Copy");
}
inline QString clientId() {
    return QStringLiteral("Client ID:");
}
inline QString clientIdName() {
    return QStringLiteral("client ID");
}
inline QString appKey() {
    return QStringLiteral("App key:");
}
inline QString appKeyName() {
    return QStringLiteral("app key");
}
inline QString clientSecret() {
    return QStringLiteral("Client secret:");
}
inline QString secretPlaceholder() {
    return QStringLiteral("Kept in your keyring");
}
inline QString notStoredTitle() {
    return QStringLiteral("The application could not be saved");
}

} // namespace sv::credentialtexts
