#pragma once

// Every text the shell's windows show, in one place: window titles, labels, button titles,
// placeholders, column headers and empty states of the About, What's New, agreement, welcome,
// diagnostics, activity-log and stand-in windows, the popover and the tray. The models hand them
// to the widgets.

#include <QString>
#include <QStringList>

namespace sv::shelltexts {

// Shared button titles.
inline QString close() { return QStringLiteral("Close"); }
inline QString copyToClipboard() { return QStringLiteral("Copy to Clipboard"); }
inline QString copiedToClipboard() { return QStringLiteral("Copied to the clipboard."); }

// About.
inline QString aboutTitle() { return QStringLiteral("About Skyvessel"); }
inline QString acknowledgements() { return QStringLiteral("Acknowledgements"); }
inline QString logFiles() { return QStringLiteral("Log Files"); }
inline QString privacyPolicy() { return QStringLiteral("Privacy Policy"); }
inline QString licence() { return QStringLiteral("Licence"); }
inline QString agreement() { return QStringLiteral("Agreement"); }
inline QStringList aboutLinkTitles() {
    return {QStringLiteral("Website"), QStringLiteral("Twitter"), QStringLiteral("Contact"),
            QStringLiteral("Newsletter"), QStringLiteral("Feature Request"), QStringLiteral("Reddit")};
}
inline QString supportProfile() { return QStringLiteral("Support Profile"); }

// What's New.
inline QString whatsNewTitle() { return QStringLiteral("What's New"); }
inline QString whatsNewSubtitle() {
    return QStringLiteral("Overview of the newest improvements and new features of\nSkyvessel for Linux.");
}
inline QString getStarted() { return QStringLiteral("Get Started"); }
inline QString openChangelog() { return QStringLiteral("Open Changelog"); }

// The licence agreement.
inline QString eulaTitle() { return QStringLiteral("End-User License Agreement"); }
inline QString eulaUnreadable() { return QStringLiteral("The End-User License Agreement could not be loaded."); }
inline QString agree() { return QStringLiteral("Agree"); }
inline QString disagree() { return QStringLiteral("Disagree"); }
inline QString eulaQuitQuestion() {
    return QStringLiteral("Skyvessel cannot be used without agreeing to the End-User License Agreement. "
                          "The application will now quit.");
}
inline QString quit() { return QStringLiteral("Quit"); }
inline QString cancel() { return QStringLiteral("Cancel"); }

// Welcome.
inline QString welcomeTitle() { return QStringLiteral("Welcome to Skyvessel"); }
inline QString welcomeIntroduction() {
    return QStringLiteral("Take a screenshot or pick a file: it is uploaded and the link is copied.");
}
inline QString welcomeHowTo() {
    return QStringLiteral("Skyvessel lives in your panel's tray (or in a window of its own where the desktop has "
                          "no tray). The tray menu's Capture items take a screenshot or a recording, its Upload "
                          "items send a file or what you copied. Hot keys for them are set on the Shortcuts page.");
}
inline QString welcomeShortcuts() { return QStringLiteral("Set Up Hot Keys…"); }
inline QString welcomeFirstConnection() { return QStringLiteral("Continue to set up the first connection."); }
inline QString welcomeConnectionsReady() {
    return QStringLiteral("Your connections are ready: uploads go to the active one. Continue adds another "
                          "connection.");
}
inline QString userGuide() { return QStringLiteral("User Guide"); }
inline QString continueSetup() { return QStringLiteral("Continue"); }

// Diagnostics.
inline QString diagnosticsTitle() { return QStringLiteral("Diagnostics"); }
inline QString diagnosticsSummaryLabel() {
    return QStringLiteral("Summary for a support request (secrets are never included):");
}
inline QString diagnosticsLogFilesLabel() { return QStringLiteral("Log files:"); }
inline QString showLogFiles() { return QStringLiteral("Show Log Files"); }
inline QString diagnosticsCopySettings() { return QStringLiteral("Copy Settings"); }
inline QString diagnosticsSendEmail() { return QStringLiteral("E-mail Support…"); }
inline QString diagnosticsUserGuide() { return QStringLiteral("User Guide"); }
inline QString diagnosticsCommunity() { return QStringLiteral("Community"); }
inline QString diagnosticsTicket() { return QStringLiteral("Support Ticket"); }
inline QString diagnosticsCopyFailed() { return QStringLiteral("Failed to copy app settings!"); }
inline QString diagnosticsClose() { return QStringLiteral("Close"); }
inline QString supportSubject() { return QStringLiteral("Skyvessel Support Request"); }

// Activity log.
inline QString activityLogTitle() { return QStringLiteral("Activity Log"); }
inline QString activitySearchPrompt() { return QStringLiteral("Search for message or URL"); }
inline QString activityDate() { return QStringLiteral("Date"); }
inline QString activityType() { return QStringLiteral("Type"); }
inline QString activityMessage() { return QStringLiteral("Message"); }
inline QString activityShowInHistory() { return QStringLiteral("Show Upload in History"); }
inline QString activityOpenUrl() { return QStringLiteral("Open URL in Browser"); }
inline QString activityClearHelp() { return QStringLiteral("Delete all entries from Activity Log"); }
inline const QString activityClearSymbol = QStringLiteral("trash");
inline const QString activityShowInHistorySymbol = QStringLiteral("magnifyingglass");
inline const QString activityOpenUrlSymbol = QStringLiteral("globe");
inline const QString activityEmptySymbol = QStringLiteral("flag");
inline QString activityEmptyTitle() { return QStringLiteral("No Results"); }
inline QString activityEmptyText() {
    return QStringLiteral("No activity has been logged yet. When you start using Skyvessel, actions like uploading "
                          "or deleting files will be logged here.");
}

// Large type.
inline QString largeTypeTitle() { return QStringLiteral("Skyvessel Large Type"); }

// The popover.
inline QString popoverHeading() { return QStringLiteral("Skyvessel"); }
inline QString popoverMenu() { return QStringLiteral("…"); }
inline QString popoverMenuToolTip() { return QStringLiteral("All actions"); }
inline QString popoverNoUploads() {
    return QStringLiteral("No uploads yet.\nUpload a file or what you copied, and its link lands on your clipboard.");
}
inline QString popoverOlderPreferences() { return QStringLiteral("Connections and preferences of Skyvessel 3 were found."); }
inline QString popoverImport() { return QStringLiteral("Import"); }
inline QString copy() { return QStringLiteral("Copy"); }
inline QString copyLink() { return QStringLiteral("Copy Link"); }
inline QString openLink() { return QStringLiteral("Open Link"); }

// The tray.
inline QString selectFileToUpload() { return QStringLiteral("Select File to Upload"); }
inline QString chooseFolder() { return QStringLiteral("Choose Folder…"); }
inline QString selectImageToAnnotate() {
    return QStringLiteral("Select an existing image file to annotate and upload:");
}
inline QString unableToOpenImage() { return QStringLiteral("Unable to open image file"); }
inline QString unableToOpenImageText() {
    return QStringLiteral("Skyvessel was unable to read the selected image file. Please try again.");
}
inline QString ok() { return QStringLiteral("OK"); }
inline QString noTrayNotice() {
    return QStringLiteral("Skyvessel is running. This desktop shows no tray: run \"skyvessel\" again to open its "
                          "window, or \"skyvessel --action NAME\" for one of its actions.");
}
// The tray menu's window, as the desktop's tools (screen readers, window lists) name it.
inline QString statusMenuWindowTitle() { return QStringLiteral("Skyvessel Menu"); }
// The link of a notification shown in a window of our own (no notification server, no tray), as
// written, whatever it holds.
inline QString noticeLink(const QString& link) {
    return QStringLiteral("<a href=\"#\">%1</a>").arg(link.toHtmlEscaped());
}
// A notification shown by the tray icon itself (no notification server): its title in bold over
// its text, both as written.
inline QString trayBalloon(const QString& title, const QString& body) {
    return QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), body.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
}
// The large-type window opened by name without a link: a short link that fits its width.
inline QString largeTypeSampleLink() { return QStringLiteral("sv.ex/4kZ9"); }

// `skyvessel --grab`.
inline QString applicationName() { return QStringLiteral("Skyvessel"); }
inline QString commandLineError(const QString& message) { return QStringLiteral("skyvessel: %1").arg(message); }
inline QString grabUsage() { return QStringLiteral("usage: skyvessel --grab WINDOW [INPUTS] OUT.png"); }
inline QString grabNoWindow(const QString& name) {
    return QStringLiteral("The window %1 cannot be opened here.").arg(name);
}
inline QString grabNotWritten(const QString& path) {
    return QStringLiteral("The picture could not be written to %1.").arg(path);
}

} // namespace sv::shelltexts
