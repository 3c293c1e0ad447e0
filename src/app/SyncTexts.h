#pragma once

// The texts of the settings and landing-page synchronisation through the sync folder: its alerts,
// their buttons, and the dates they show. The Sync and Landing Page pages take them from here.

#include "platform/DateText.h"

#include <QDateTime>
#include <QString>

namespace sv::synctexts {

inline QString close() {
    return QStringLiteral("Close");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}

inline QString notSignedIn() {
    return QStringLiteral("The sync folder is not available on this computer. Choose it in the "
                          "Sync settings first.");
}
// The sync folder's store could not be read or written; the reason is the informative text.
inline QString folderUnreadable() {
    return QStringLiteral("The sync folder could not be read.");
}
inline QString folderUnwritable() {
    return QStringLiteral("The synchronized settings could not be written to the sync folder.");
}

// Settings.
inline QString noPreferences() {
    return QStringLiteral("No preferences have been synchronized.");
}
inline QString loadPreferencesQuestion(const QString& when) {
    return QStringLiteral("Do you want to load the synchronized preferences from %1?").arg(when);
}
inline QString loadPreferencesWarning() {
    return QStringLiteral("Your local preferences will be overwritten with the synchronized "
                          "preferences if you continue. Data loss may occur.");
}
inline QString loadPreferences() {
    return QStringLiteral("Load Preferences");
}

// Landing pages.
inline QString noCustomLandingPage() {
    return QStringLiteral("No custom landing page has been set up yet.");
}
inline QString landingPageNotWritten() {
    return QStringLiteral(
        "The custom landing page file could not be written to the sync folder. Please try again.");
}
inline QString landingPageSynchronized(const QString& name) {
    return QStringLiteral("The custom landing page \"%1\" has been successfully synchronized to "
                          "the sync folder.")
        .arg(name);
}
inline QString noLandingPageSynchronized() {
    return QStringLiteral("No custom landing page has been synchronized.");
}
inline QString landingPageMissing() {
    return QStringLiteral("The custom landing page file could not be read from the sync folder.");
}
inline QString landingPageMissingHint() {
    return QStringLiteral("Have you synchronized it to the sync folder before? If so, please try again.");
}
inline QString landingPageUnreadable() {
    return QStringLiteral(
        "The custom landing page file could not be read from the sync folder. Please try again.");
}
// The file is in the sync folder but is refused: it is a symbolic link, or no regular file.
inline QString landingPageIsLink() {
    return QStringLiteral("The custom landing page file in the sync folder is a symbolic link, "
                          "so it was not read.");
}
inline QString landingPageNotRegular() {
    return QStringLiteral("The custom landing page file in the sync folder is not a regular "
                          "file, so it was not read.");
}
inline QString landingPageRefusedHint() {
    return QStringLiteral("Synchronize the custom landing page to the sync folder again from "
                          "the computer that made it.");
}
inline QString loadNamedLandingPageQuestion(const QString& name, const QString& when) {
    return QStringLiteral(
               "Do you want to load the synchronized custom landing page \"%1\" from %2?")
        .arg(name, when);
}
inline QString loadLandingPageQuestion(const QString& when) {
    return QStringLiteral("Do you want to load the synchronized custom landing page from %1?")
        .arg(when);
}
inline QString loadLandingPageWarning() {
    return QStringLiteral("Your local custom landing page will be overwritten with the "
                          "synchronized version if you continue. Data loss may occur.");
}
inline QString loadCustomLandingPage() {
    return QStringLiteral("Load Custom Landing Page");
}
// The loaded design could not be saved here; the reason is the informative text.
inline QString landingPageNotSaved() {
    return QStringLiteral("The synchronized custom landing page could not be saved.");
}

// A time of synchronisation in the short date and short time of the user's locale.
inline QString dateText(const QDateTime& date) {
    return datetext::dateTime(date);
}

} // namespace sv::synctexts
