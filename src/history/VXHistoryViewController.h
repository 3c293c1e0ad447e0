#pragma once

// The history export: the records as JSON (made before the folder is asked for, so the file
// holds the records as they were when the export started), a folder the user picks, the file
// "Skyvessel History.json" there written atomically and replaced without a question, then shown
// in the file manager. A file that cannot be written shows an alert with the reason, reveals
// nothing and leaves no partial file. Main thread.

#include "history/HistoryJsonWriter.h"
#include "store/HistoryStore.h"

#include <functional>

namespace sv {

class VXHistoryViewController {
public:
    // Hears whether the file was written (false also when the user cancelled).
    using Done = std::function<void(bool written)>;

    static void exportHistoryWithHistory(const QList<HistoryStore::UploadPtr>& history,
                                         Done done = {});
    static void exportHistoryWithHistory(const QList<HistoryStore::UploadSummary>& history,
                                         Done done = {});

    // The records as the file holds them: dates in the locale's long date and long time styles.
    static QList<HistoryExportRecord>
    exportRecords(const QList<HistoryStore::UploadSummary>& history);
    static QString exportFileName() { return QStringLiteral("Skyvessel History.json"); }

private:
    static void writeExport(const QByteArray& json, Done done);
};

} // namespace sv
