#pragma once

// The texts of the two sync-service account panes (the older window's "Sync" pane and the
// settings window's scene of the same form).

#include <QString>
#include <QStringList>

namespace sv::syncservicetexts {

// ---- sign-in results (the legacy pane puts "Unable to log in: " before the first two)

inline QString invalidOrUnavailable() {
    return QStringLiteral("Invalid credentials or service temporarily unavailable.");
}
inline QString invalidCredentials() {
    return QStringLiteral("Invalid credentials.");
}
inline QString legacyPrefix() {
    return QStringLiteral("Unable to log in: ");
}
inline QString loggedOut() {
    return QStringLiteral("You have been logged out.");
}

// ---- the form

inline QString paneTitle() {
    return QStringLiteral("Sync");
}
inline QString heading() {
    return QStringLiteral("Skyvessel Sync");
}
inline QString explanation() {
    return QStringLiteral("Sign in to your sync account to keep your custom landing pages and their "
                          "preview images the same on all your computers.");
}
inline QString emailLabel() {
    return QStringLiteral("E-mail address:");
}
inline QString emailPlaceholder() {
    return QStringLiteral("name@example.com");
}
inline QString passwordLabel() {
    return QStringLiteral("Password:");
}
inline QString signIn() {
    return QStringLiteral("Sign In");
}
inline QString signUp() {
    return QStringLiteral("Create an Account…");
}
inline QString learnMore() {
    return QStringLiteral("Learn More…");
}
inline QString signedInAs() {
    return QStringLiteral("Signed in as:");
}
inline QString signOut() {
    return QStringLiteral("Sign Out");
}
inline QString lastStatus() {
    return QStringLiteral("Last status:");
}
inline QString noStatus() {
    return QStringLiteral("—");
}
inline QString intervalLabel() {
    return QStringLiteral("Check for changes every:");
}
inline QString syncLandingPage() {
    return QStringLiteral("Sync custom landing pages");
}
inline QString syncPreviewImages() {
    return QStringLiteral("Sync preview images");
}
inline QString signingIn() {
    return QStringLiteral("Signing in");
}

// The interval menus' items, in menu order.
inline QStringList intervalItems(const QList<int>& seconds) {
    QStringList items;
    for (const int s : seconds) {
        if (s < 60)
            items << QStringLiteral("%1 seconds").arg(s);
        else if (s == 60)
            items << QStringLiteral("1 minute");
        else
            items << QStringLiteral("%1 minutes").arg(s / 60);
    }
    return items;
}

} // namespace sv::syncservicetexts
