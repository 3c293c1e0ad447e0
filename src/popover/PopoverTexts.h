#pragma once

// Every text the popover's list and status area show: the window title, the relative dates of
// the rows in their long and short forms, the progress line of a running upload, the aborted
// row's subtitle, the footer's entries and tooltip and the empty states.

#include <QString>
#include <QStringList>

namespace sv::popovertexts {

// The popover's heading, and its "…" button (the status menu's rows).
inline QString heading() {
    return QStringLiteral("Skyvessel");
}
inline QString menuTitle() {
    return QStringLiteral("…");
}
inline QString menuToolTip() {
    return QStringLiteral("All actions");
}

// Window managers and tests find the popover by this title.
inline QString windowTitle() {
    return QStringLiteral("Skyvessel Popover");
}
// On a desktop without a tray the popover is an ordinary window of this title, with the tray
// menu's items under a menu of this name.
inline QString standaloneWindowTitle() {
    return QStringLiteral("Skyvessel");
}
inline QString standaloneMenuTitle() {
    return QStringLiteral("&Skyvessel");
}

// Long relative dates ("3 minutes ago").
inline QString justNow() {
    return QStringLiteral("Just now");
}
inline QString secondsAgo(qint64 n) {
    return QStringLiteral("%1 seconds ago").arg(n);
}
inline QString aMinuteAgo() {
    return QStringLiteral("A minute ago");
}
inline QString minutesAgo(qint64 n) {
    return QStringLiteral("%1 minutes ago").arg(n);
}
inline QString anHourAgo() {
    return QStringLiteral("An hour ago");
}
inline QString hoursAgo(qint64 n) {
    return QStringLiteral("%1 hours ago").arg(n);
}
inline QString yesterday() {
    return QStringLiteral("Yesterday");
}
inline QString daysAgo(qint64 n) {
    return QStringLiteral("%1 days ago").arg(n);
}
inline QString lastWeek() {
    return QStringLiteral("Last week");
}
inline QString weeksAgo(qint64 n) {
    return QStringLiteral("%1 weeks ago").arg(n);
}
inline QString lastMonth() {
    return QStringLiteral("Last month");
}
inline QString monthsAgo(qint64 n) {
    return QStringLiteral("%1 months ago").arg(n);
}
inline QString lastYear() {
    return QStringLiteral("Last year");
}
inline QString yearsAgo(qint64 n) {
    return QStringLiteral("%1 years ago").arg(n);
}

// Short forms ("2m"): the count and the unit.
inline QString shortForm(qint64 n, const char* unit) {
    return QString::number(n) + QLatin1String(unit);
}

// The running row's progress line.
inline QString doneOfTotal(const QString& done, const QString& total) {
    return QStringLiteral("%1 / %2").arg(done, total);
}
inline QString calculating(const QString& sizes) {
    return QStringLiteral("%1 - calculating…").arg(sizes);
}
inline QString finishing(const QString& sizes) {
    return QStringLiteral("%1 - finishing…").arg(sizes);
}
inline QString remaining(const QString& sizes, const QString& left) {
    return QStringLiteral("%1 - %2 remaining").arg(sizes, left);
}

inline QString clickToRetry() {
    return QStringLiteral("Click to retry");
}

// The footer of the list.
inline QString moreUploadsInHistory() {
    return QStringLiteral("Show All Uploads in History…");
}
inline QString numberOfUploadsToolTip() {
    return QStringLiteral("Number of uploads visible in history");
}
inline QStringList numberOfUploadsEntries() {
    return {QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50"),
            QStringLiteral("100")};
}

// The empty states.
inline QString noUploadsTitle() {
    return QStringLiteral("No Uploads Yet");
}
inline QString noConnectionText() {
    return QStringLiteral("Add a connection to a server or a cloud service to start uploading.");
}
inline QString addConnection() {
    return QStringLiteral("Add Connection…");
}
inline QString noUploadsText() {
    return QStringLiteral(
        "Drop a file on the tray icon or take a screenshot; its link lands on "
        "your clipboard.");
}
inline QString userGuide() {
    return QStringLiteral("Open User Guide");
}
inline QString olderPreferencesText() {
    return QStringLiteral("Connections and preferences of Skyvessel 3 were found.");
}
inline QString importOlderPreferences() {
    return QStringLiteral("Import");
}

// The status area.
inline QString stopRecording() {
    return QStringLiteral("Stop Recording");
}
inline QString rowMenu() {
    return QStringLiteral("More");
}
inline QString copy() {
    return QStringLiteral("Copy");
}
inline QString copyLink() {
    return QStringLiteral("Copy Link");
}
inline QString openLink() {
    return QStringLiteral("Open Link");
}

} // namespace sv::popovertexts
