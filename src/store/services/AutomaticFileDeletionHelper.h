#pragma once

// Schedules and cancels the automatic deletion of an upload: the dates live on the history
// record (autodeleteDate, autodeleteType), so a schedule survives restarts.

#include "store/HistoryStore.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace sv {

// What a due schedule does; 0 (no case) is an unscheduled record.
enum class AutomaticFileDeletionType : qint64 {
    historyOnly = 1,      // remove the record, keep the file on the server
    serverAndHistory = 2, // delete the file from the server, then remove the record
};
// 1 and 2; every other raw value gives none.
std::optional<AutomaticFileDeletionType> automaticFileDeletionType(qint64 rawValue);

class AutomaticFileDeletionHelper {
public:
    AutomaticFileDeletionHelper() = delete;

    // Day counts beyond this are taken as this (about 10,000 years), so the due date stays a
    // date; negative counts likewise.
    static constexpr qint64 kMaximumDays = 3'650'000;

    // Type 1 removes the record only, 2 deletes from the server as well; due `days` × 86,400
    // seconds from now.
    static void addAutomaticDeletionForUpload(HistoryStore& store, const QString& identifier,
                                              qint64 type, qint64 days);
    static void removeAutomaticDeletionForUpload(HistoryStore& store, const QString& identifier);
    // Every scheduled upload, and those due at `now`, soonest first.
    static QList<HistoryStore::UploadPtr> getAutomaticDeletions(HistoryStore& store);
    static QList<HistoryStore::UploadPtr>
    getExpiredAutomaticDeletions(HistoryStore& store,
                                 const QDateTime& now = QDateTime::currentDateTimeUtc());
};

} // namespace sv
