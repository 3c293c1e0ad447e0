#include "history/VXHistoryViewController.h"

#include "history/HistoryDateFormat.h"
#include "platform/AlertService.h"
#include "platform/FileReveal.h"
#include "platform/FolderPanel.h"
#include "platform/Log.h"

#include <QDir>
#include <QSaveFile>

namespace sv {
namespace {

const QString kPanelMessage =
    QStringLiteral("Select where to save your upload history as JSON file:");
const QString kFailedTitle = QStringLiteral("The upload history could not be exported.");
const QString kFailedText = QStringLiteral("Skyvessel could not write \u201C%1\u201D: %2");

HistoryStore::UploadSummary summaryOf(const Upload& u) {
    return {u.rowId,
            u.date,
            u.directUrl,
            u.originalFilename,
            u.upload_device_name,
            u.upload_device_type};
}

} // namespace

QList<HistoryExportRecord>
VXHistoryViewController::exportRecords(const QList<HistoryStore::UploadSummary>& history) {
    // One formatter serves every record.
    const HistoryDateFormat format(HistoryDateFormat::Style::Long, HistoryDateFormat::Style::Long);
    QList<HistoryExportRecord> records;
    records.reserve(history.size());
    for (const HistoryStore::UploadSummary& u : history)
        records.append({u.date.isValid() ? format.format(u.date) : QString(), u.directUrl,
                        u.originalFilename});
    return records;
}

void VXHistoryViewController::exportHistoryWithHistory(
    const QList<HistoryStore::UploadSummary>& history, Done done) {
    writeExport(historyExportJson(exportRecords(history)), std::move(done));
}

void VXHistoryViewController::exportHistoryWithHistory(
    const QList<HistoryStore::UploadPtr>& history, Done done) {
    QList<HistoryStore::UploadSummary> summaries;
    summaries.reserve(history.size());
    for (const HistoryStore::UploadPtr& u : history)
        if (u)
            summaries.append(summaryOf(*u));
    exportHistoryWithHistory(summaries, std::move(done));
}

void VXHistoryViewController::writeExport(const QByteArray& json, Done done) {
    FolderPanel::shared()->chooseFolder(
        kPanelMessage, QDir::homePath(), [json, done](const QString& folder) {
            if (folder.isEmpty()) {
                if (done)
                    done(false);
                return;
            }
            const QString path = QDir(folder).filePath(exportFileName());
            QSaveFile file(path);
            const bool written =
                file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit();
            if (!written) {
                const QString reason = file.errorString();
                file.cancelWriting();
                SV_LOG_ERROR(QStringLiteral("Error while saving json: %1").arg(reason));
                AlertService::shared()->show(Alert{kFailedTitle,
                                                   kFailedText.arg(path, reason),
                                                   {},
                                                   AlertStyle::Warning,
                                                   {},
                                                   QStringLiteral("history-export-failed")});
                if (done)
                    done(false);
                return;
            }
            revealInFileManager(path);
            if (done)
                done(true);
        });
}

} // namespace sv
