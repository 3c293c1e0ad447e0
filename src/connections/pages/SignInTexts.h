#pragma once

// The texts of the pages that sign in to an account in the browser.

#include <QString>

namespace sv::signintexts {

inline QString continueInBrowser() {
    return QStringLiteral("Please continue in browser…");
}
inline QString loggedInAs(const QString& account) {
    return QStringLiteral("Logged in as: %1").arg(account);
}
inline QString successfullyLoggedIn() {
    return QStringLiteral("Successfully logged in");
}
inline QString loginFailed() {
    return QStringLiteral("Login request did fail.");
}
inline QString signIn() {
    return QStringLiteral("Sign in");
}
inline QString signOut() {
    return QStringLiteral("Sign out");
}
inline QString imgurSignInFailed() {
    return QStringLiteral("Unable to sign in to Imgur.");
}
inline QString ok() {
    return QStringLiteral("OK");
}
inline QString copyImageLink() {
    return QStringLiteral("Use the image's direct link");
}

inline QString dropboxDirectLink() {
    return QStringLiteral("Use direct links (the file itself instead of Dropbox's page)");
}
inline QString cancelSignIn() {
    return QStringLiteral("Cancel Sign-In");
}
inline QString subtitle(const QString& provider) {
    return QStringLiteral("Sign in to your %1 account in your browser. Skyvessel keeps the "
                          "sign-in in your keyring.")
        .arg(provider);
}

} // namespace sv::signintexts
