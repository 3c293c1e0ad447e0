#pragma once

// The rows of the history list over the view model's live list: one row per upload, newest
// first, each with the look its delegate paints (HistoryRowLook). Rows are read from the list's
// page cache as they are shown; previews arrive from the record actions and repaint their row
// (previewChanged).

#include "history/HistoryRecordActions.h"

#include <QAbstractListModel>
#include <QBitArray>
#include <QHash>
#include <QImage>
#include <optional>

namespace sv {

struct HistoryTagChip {
    QString symbol; // "tag" when the tag names none
    QString name;
};

struct HistoryRowLook {
    qint64 key = 0;
    QString name;        // "-" without one
    QString age;
    QString connectionName; // empty: no connection part
    QString connectionIcon; // bundled image name
    QString connectionType; // the connection's kind: its provider's mark or the kind's symbol
    QString deviceSymbol;   // empty: no device part
    QString deviceName;
    QString deviceHelp;
    QString scheduledDate;  // empty: no scheduled deletion
    QString scheduledHelp;
    QList<HistoryTagChip> tags;
    std::optional<QImage> preview; // none while it is being decoded
    int height = 50;
    // The three buttons: symbol and help text.
    static constexpr int kButtons = 3;
};

class HistoryUploadListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1 };
    static constexpr int kRowHeight = 50;
    static constexpr int kTaggedRowHeight = 75;
    static constexpr int kPreviewSize = 48;

    HistoryUploadListModel(HistoryRecordActions& actions, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    HistoryRowLook look(int row) const;
    // 75 for an upload with a tag, else 50; known without reading the row.
    int rowHeight(int row) const;
    qint64 keyAt(int row) const;
    int rowOfKey(qint64 key) const;
    HistoryStore::UploadPtr uploadAt(int row) const;

    // The symbols and help texts of the row's buttons, in order: copy, open, delete.
    static QStringList buttonSymbols();
    static QStringList buttonHelps();

    // The list was refetched.
    void reload();

Q_SIGNALS:
    // The row's preview has been decoded: its look changed, its height did not.
    void previewChanged(int row);

public:
    // Every row has the same height (no upload of the list has a tag), known without reading
    // the rows; false when it cannot be told.
    bool uniformRows() const;

private:
    void readRowHeights();
    // Waits for the read readRowHeights() started, if any.
    void finishRowHeights() const;

    HistoryRecordActions& m_actions;
    HistoryViewModel& m_model;
    // Filled in from m_heightsRead when first asked for.
    mutable bool m_uniformRows = false;
    mutable bool m_heightsKnown = false; // m_tall holds every row
    mutable QBitArray m_tall;            // the rows of uploads with a tag
    mutable std::shared_ptr<HistoryStore::LinksRead> m_heightsRead;
    // The list's fetch and the store's state the heights were (or are being) read for.
    int m_heightsFetch = -1;
    mutable HistoryStore::ChangeStamp m_heightsStamp;
    mutable bool m_heightsClean = false; // nothing was changed in memory then
    // The rows whose look was asked for last, by key: where a preview that arrives is looked up
    // first, rather than through every key of a long list.
    mutable QHash<qint64, int> m_lookedAt;
};

} // namespace sv
