#pragma once

// The texts and symbols of the upload history window: its record actions, sidebar, list, upload
// menu, tool bar and alerts.

#include <QString>

namespace sv::historytexts {

// Record actions.
inline QString urlCopiedStatus() { return QStringLiteral("URL copied to clipboard!"); }
inline QString urlCopiedNotification() { return QStringLiteral("URL has been copied to clipboard!"); }
inline QString urlsCopiedNotification(qsizetype n) {
    return QString::number(n) + QStringLiteral(" URLs have been copied to clipboard!");
}
inline QString deletedFromHistoryEvent(const QString& name) {
    return name + QStringLiteral(" has been deleted from history");
}

// The window and its sidebar.
inline QString windowTitle() { return QStringLiteral("Upload History"); }
inline QString searchPrompt() { return QStringLiteral("Search for file name or URL"); }
inline QString tagsSection() { return QStringLiteral("TAGS"); }
inline QString devicesSection() { return QStringLiteral("DEVICES"); }
inline QString fileTypesSection() { return QStringLiteral("FILE TYPES"); }
inline QString connectionsSection() { return QStringLiteral("CONNECTIONS"); }

// The list.
inline QString emptyList() { return QStringLiteral("No uploads have been found for the given filter options."); }
inline QString missingName() { return QStringLiteral("-"); }
inline QString copyHelp() { return QStringLiteral("Copy URL to clipboard"); }
inline QString openHelp() { return QStringLiteral("Open URL in browser"); }
inline QString deleteHelp() { return QStringLiteral("Delete from server"); }
inline QString deviceHelp() { return QStringLiteral("Uploaded from this device"); }
inline QString scheduledHelp(bool server) {
    return QStringLiteral("Scheduled for automatic deletion from History ") +
           (server ? QStringLiteral("& Server ") : QString());
}

// The upload menu.
inline QString openUrl() { return QStringLiteral("Open URL"); }
inline QString copyUrl() { return QStringLiteral("Copy URL"); }
inline QString copyDirectUrl() { return QStringLiteral("Copy Direct URL"); }
inline QString copyLongUrl() { return QStringLiteral("Copy Long URL"); }
inline QString encryptedUpload() { return QStringLiteral("Encrypted Upload"); }
inline QString copyDecryptionKey() { return QStringLiteral("Copy Decryption Key"); }
inline QString copyUrlWithoutKey() { return QStringLiteral("Copy URL w/o Decryption Key"); }
inline QString restrictedUrl() { return QStringLiteral("Access-restricted URL"); }
inline QString copyRestrictedUrl() { return QStringLiteral("Copy access-restricted URL"); }
inline QString openTracking() { return QStringLiteral("Open Tracking"); }
inline QString createNewRestrictedUrl() { return QStringLiteral("Create new access-restricted URL"); }
inline QString createRestrictedUrl() { return QStringLiteral("Create access-restricted URL"); }
inline QString tags() { return QStringLiteral("Tags"); }
inline QString noTags() { return QStringLiteral("No tags found."); }
inline QString tagsUnreadable() { return QStringLiteral("Could not read the tags."); }
inline QString deleteFrom(const QString& server) { return QStringLiteral("Delete from ") + server; }
inline QString deleteFromHistory() { return QStringLiteral("Delete from History"); }
inline QString scheduledHeading() { return QStringLiteral("Scheduled Automatic Deletion"); }
inline QString scheduledLine(bool server, const QString& date) {
    return QStringLiteral("History ") + (server ? QStringLiteral("& Server ") : QString()) +
           QStringLiteral("- ") + date;
}
inline QString removeScheduledDeletion() { return QStringLiteral("Remove scheduled deletion"); }
inline QString moreUploads(qsizetype n) { return QString::number(n) + QStringLiteral(" more\u2026"); }
inline QString copyUrls() { return QStringLiteral("Copy URLs"); }
inline QString deleteUploads(qsizetype n) {
    return QStringLiteral("Delete ") + QString::number(n) + QStringLiteral(" uploads\u2026");
}

// The tool bar.
inline QString previewToggleHelp() { return QStringLiteral("Show/hide preview images in the list"); }
inline QString sidebarToggleHelp() { return QStringLiteral("Show/hide the sidebar"); }
inline QString tagsMenuHelp() { return QStringLiteral("Tags"); }
inline QString moreMenuHelp() { return QStringLiteral("More"); }
inline QString addTag() { return QStringLiteral("Add Tag"); }
inline QString manageTags() { return QStringLiteral("Manage Tags"); }
inline QString exportJson() { return QStringLiteral("Export as .json"); }
inline QString deleteHistory() { return QStringLiteral("Delete Upload History"); }
inline QString countHelp() { return QStringLiteral("Uploads shown"); }

// Alerts and tag dialogs.
inline QString deleteHistoryMessage() {
    return QStringLiteral("Are you sure you want to delete all uploads from the upload history? This will "
                          "not automatically delete the files from the servers.");
}
inline QString cancel() { return QStringLiteral("Cancel"); }
inline QString tagNamePlaceholder() { return QStringLiteral("Tag Name"); }
inline QString renameTag() { return QStringLiteral("Rename Tag"); }
inline QString bulkDeleteTitle(qsizetype n) {
    return QStringLiteral("Do you really want to delete %1 uploads?").arg(n);
}
inline QString deleteButton() { return QStringLiteral("Delete"); }
inline QString changeIcon() { return QStringLiteral("Change Icon\u2026"); }
inline QString renameTagEllipsis() { return QStringLiteral("Rename Tag\u2026"); }
inline QString deleteTag() { return QStringLiteral("Delete Tag"); }

} // namespace sv::historytexts
