#pragma once

// Schedules and cancels the automatic deletion of an upload: the dates live on the history
// record (autodeleteDate, autodeleteType), so a schedule survives restarts.

#include <QString>

namespace sv {

class HistoryStore;

class AutomaticFileDeletionHelper {
public:
    AutomaticFileDeletionHelper() = delete;

    // Type 1 removes the record only, 2 deletes from the server as well; due after `days` days.
    static void addAutomaticDeletionForUpload(HistoryStore& store, const QString& identifier,
                                              qint64 type, qint64 days);
    static void removeAutomaticDeletionForUpload(HistoryStore& store, const QString& identifier);
};

} // namespace sv
