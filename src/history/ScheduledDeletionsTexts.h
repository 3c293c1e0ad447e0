#pragma once

// The texts and symbols of the "Scheduled Automatic File Deletions" window.

#include <QString>

namespace sv::scheduledtexts {

inline QString windowTitle() { return QStringLiteral("Scheduled Automatic File Deletions"); }
inline QString searchPrompt() { return QStringLiteral("Search for filename or URL"); }

// Columns.
inline QString dateColumn() { return QStringLiteral("Deletion Date"); }
inline QString typeColumn() { return QStringLiteral("Type"); }
inline QString connectionColumn() { return QStringLiteral("Connection"); }
inline QString fileColumn() { return QStringLiteral("File"); }
inline QString missing() { return QStringLiteral("-"); }
inline QString dateHelp() { return QStringLiteral("approx. +-15 minutes, only if app is running"); }
inline QString historyType() { return QStringLiteral("History"); }
inline QString historyTypeHelp() { return QStringLiteral("File will be deleted from upload history"); }
inline QString serverType() { return QStringLiteral("History & Server"); }
inline QString serverTypeHelp() {
    return QStringLiteral("File will be deleted from upload history and server, if possible");
}

// Row buttons and the row's menu.
inline QString showInHistoryHelp() { return QStringLiteral("Show Upload in History"); }
inline QString openUrlHelp() { return QStringLiteral("Open URL in Browser"); }
inline QString removeScheduledDeletion() { return QStringLiteral("Remove scheduled deletion"); }
inline const QString showInHistorySymbol = QStringLiteral("magnifyingglass");
inline const QString openUrlSymbol = QStringLiteral("globe");
inline const QString menuSymbol = QStringLiteral("ellipsis");

// Nothing scheduled.
inline const QString emptySymbol = QStringLiteral("alarm");
inline QString emptyTitle() { return QStringLiteral("No Results"); }
inline QString emptyText() {
    return QStringLiteral("No uploaded files are currently scheduled for automatic deletion.");
}

} // namespace sv::scheduledtexts
