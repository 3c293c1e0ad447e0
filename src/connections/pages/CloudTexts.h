#pragma once

// The texts of the cloud service's account pages.

#include <QString>

namespace sv::cloudtexts {

inline QString title() {
    return QStringLiteral("Skyvessel Cloud");
}
inline QString statusError() {
    return QStringLiteral("Error while loading subscription status");
}
inline QString trial() {
    return QStringLiteral("Trial");
}
inline QString expires(const QString& date) {
    return QStringLiteral("Expires %1").arg(date);
}
inline QString renews(const QString& date) {
    return QStringLiteral("Renews %1").arg(date);
}
inline QString noSubscription() {
    return QStringLiteral("No active subscription");
}
inline QString manageAccount() {
    return QStringLiteral("Manage Account…");
}
inline QString loginFailed() {
    return QStringLiteral("Unable to log in to Skyvessel Cloud account");
}

inline QString email() {
    return QStringLiteral("E-mail");
}
inline QString password() {
    return QStringLiteral("Password");
}
inline QString signIn() {
    return QStringLiteral("Sign In");
}
inline QString signUp() {
    return QStringLiteral("Create an Account…");
}
inline QString signInSubtitle() {
    return QStringLiteral("Sign in with the e-mail address and password of your Skyvessel Cloud "
                          "account.");
}

} // namespace sv::cloudtexts
