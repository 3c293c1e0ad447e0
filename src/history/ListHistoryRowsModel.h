#pragma once

// The rows of the list-style history window, newest first, over a live list of the history (the
// keys of the matching uploads and the pages of rows read so far). Each row has the look its
// delegate (VXHistoryTableImageCellView) paints: preview, file name, relative date, connection
// name and icon, and whether the delete button shows. Previews are decoded when a row is first
// shown and kept by record key.

#include "history/HistoryFetchedResultList.h"
#include "platform/Dict.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <functional>
#include <memory>

namespace sv {

struct ListHistoryRowLook {
    int rowId = -1;
    qint64 key = 0;
    QString filename;           // empty without one
    QString date;               // relative within two days, "-" without a date
    QString connectionName;     // "-" when the connection is not known
    QString connectionIcon;     // bundled image name: the connection's, else "failedUpload"
    QString connectionType;     // its `uploadMethod` when the connection is known
    bool deleteVisible = false; // the record has a remote path
    QString directUrl;          // image and screenshot records only
    QString localUrl;
};

class ListHistoryRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 56;
    static constexpr int kPreviewSize = 44;

    // `connection` answers a connection key with its record (empty when unknown); `previewFolder`
    // is where "<identifier>-medium.png" files lie (ends with "/").
    ListHistoryRowsModel(HistoryStore& store, std::function<Dict(const QString&)> connection,
                         QString previewFolder, QObject* parent = nullptr);
    ~ListHistoryRowsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Fetches again with this request; the rows are reset.
    void setRequest(const HistoryFetchRequest& request);
    HistoryFetchedResultList& list() { return *m_list; }
    // Runs after every refetch, also one the store's saves start.
    std::function<void()> didRefetch;

    HistoryStore::UploadPtr uploadAt(int row) const;
    ListHistoryRowLook look(int row) const;
    // The row's preview (previewFor), decoded once per record; needs a QGuiApplication.
    QImage preview(int row) const;
    // The preview of a record: its saved preview file when it has an identifier and the file
    // exists, else its stored preview image, else the image of its file type ("zip" for a
    // folder), else "_blank".
    static QImage previewFor(const Upload& upload, const QString& previewFolder, int size);

private:
    HistoryStore& m_store;
    std::function<Dict(const QString&)> m_connection;
    QString m_previewFolder;
    std::unique_ptr<HistoryFetchedResultList> m_list;
    mutable QHash<qint64, QImage> m_previews;
};

} // namespace sv
