#include "history/HistoryUploadListModel.h"

#include "platform/DateText.h"
#include "history/HistoryTexts.h"

namespace sv {

HistoryUploadListModel::HistoryUploadListModel(HistoryRecordActions& actions, QObject* parent)
    : QAbstractListModel(parent)
    , m_actions(actions)
    , m_model(actions.model()) {
    m_actions.fitThumbnailCache(kRowHeight, kPreviewSize);
    // Every fetch (a filter, a search, a save of the store) gives new rows.
    connect(&m_model, &HistoryViewModel::countChanged, this, &HistoryUploadListModel::reload);
    m_model.list().didChange = [this] { reload(); };
    reload();
    connect(&m_actions, &HistoryRecordActions::thumbnailReady, this, [this](qint64 key) {
        const int row = rowOfKey(key);
        // Not dataChanged: a list view places all its rows again on any change of data, and a
        // preview leaves the row's height as it is.
        if (row >= 0)
            Q_EMIT previewChanged(row);
    });
}

void HistoryUploadListModel::reload() {
    beginResetModel();
    m_lookedAt.clear();
    readRowHeights();
    endResetModel();
}

void HistoryUploadListModel::readRowHeights() {
    // Each row's height from the tag links alone, so that the list can be placed (and its length
    // known) without reading the rows; when the links cannot be read, from the rows themselves.
    // The same keys over the same saved history, with nothing changed in memory, have the
    // heights they had (or will have).
    HistoryStore& store = m_model.store();
    const int fetch = m_model.list().fetchCount();
    const HistoryStore::ChangeStamp stamp = store.changeStamp();
    const bool unchanged = !store.hasChanges();
    if ((m_heightsKnown || m_heightsRead) && m_heightsClean && unchanged && fetch == m_heightsFetch &&
        stamp == m_heightsStamp)
        return;
    m_tall.clear();
    m_heightsKnown = false;
    m_uniformRows = false;
    m_heightsFetch = fetch;
    m_heightsStamp = stamp;
    m_heightsClean = unchanged;
    // Read beside whatever comes next (the window being built), and waited for when first needed.
    m_heightsRead = store.startTaggedRows();
    if (!m_heightsRead)
        m_heightsStamp = {};
}

void HistoryUploadListModel::finishRowHeights() const {
    if (!m_heightsRead)
        return;
    const std::shared_ptr<HistoryStore::LinksRead> read = std::move(m_heightsRead);
    m_heightsRead.reset();
    HistoryStore& store = m_model.store();
    const QList<qint64>& keys = m_model.list().keys();
    std::optional<QBitArray> tall = store.finishTaggedRows(read, keys);
    // What memory holds now counts as well: the heights stay only while it is unchanged.
    m_heightsClean = m_heightsClean && !store.hasChanges();
    if (!tall) {
        // Written meanwhile: read now, as of now.
        m_heightsStamp = store.changeStamp();
        m_heightsClean = !store.hasChanges();
        tall = store.taggedRows(keys);
    }
    if (!tall) {
        m_heightsStamp = {};
        return;
    }
    m_tall = std::move(*tall);
    m_heightsKnown = true;
    m_uniformRows = m_tall.count(true) == 0;
}

int HistoryUploadListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_model.list().count());
}

QVariant HistoryUploadListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case KeyRole:
        return keyAt(index.row());
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const HistoryStore::UploadPtr upload = uploadAt(index.row());
        return upload && !upload->originalFilename.isNull() ? upload->originalFilename
                                                             : historytexts::missingName();
    }
    case Qt::SizeHintRole:
        return QSize(0, rowHeight(index.row()));
    default:
        return {};
    }
}

bool HistoryUploadListModel::uniformRows() const {
    finishRowHeights();
    return m_uniformRows;
}

int HistoryUploadListModel::rowHeight(int row) const {
    finishRowHeights();
    if (m_heightsKnown)
        return row >= 0 && row < m_tall.size() && m_tall.testBit(row) ? kTaggedRowHeight : kRowHeight;
    const HistoryStore::UploadPtr upload = uploadAt(row);
    return upload && !upload->tags.isEmpty() ? kTaggedRowHeight : kRowHeight;
}

qint64 HistoryUploadListModel::keyAt(int row) const {
    const QList<qint64>& keys = m_model.list().keys();
    return row >= 0 && row < keys.size() ? keys.at(row) : 0;
}

int HistoryUploadListModel::rowOfKey(qint64 key) const {
    const QList<qint64>& keys = m_model.list().keys();
    if (const auto it = m_lookedAt.constFind(key);
        it != m_lookedAt.constEnd() && *it < keys.size() && keys.at(*it) == key)
        return *it;
    return int(keys.indexOf(key));
}

HistoryStore::UploadPtr HistoryUploadListModel::uploadAt(int row) const {
    return m_model.list().at(row);
}

QStringList HistoryUploadListModel::buttonSymbols() {
    return {QStringLiteral("link"), QStringLiteral("globe"), QStringLiteral("trash")};
}

QStringList HistoryUploadListModel::buttonHelps() {
    return {historytexts::copyHelp(), historytexts::openHelp(), historytexts::deleteHelp()};
}

HistoryRowLook HistoryUploadListModel::look(int row) const {
    HistoryRowLook look;
    const HistoryStore::UploadPtr upload = uploadAt(row);
    if (!upload)
        return look;
    look.key = upload->rowId;
    look.name = upload->originalFilename.isNull() ? historytexts::missingName() : upload->originalFilename;
    look.age = HistoryViewModel::relativeDate(upload);
    if (const std::optional<Connection> connection = m_model.connectionOf(upload)) {
        look.connectionName = connection->name;
        look.connectionIcon = connection->icon;
        look.connectionType = connection->type;
    }
    const UploadDevice device = HistoryRecordActions::uploadDevice(upload);
    if (device.name) {
        look.deviceName = *device.name;
        look.deviceSymbol = device.type == UploadDeviceType::macos ? QStringLiteral("macbook")
                                                                    : QStringLiteral("iphone");
        look.deviceHelp = historytexts::deviceHelp();
    }
    if (upload->autodeleteDate.isValid()) {
        look.scheduledDate = datetext::dateTime(upload->autodeleteDate);
        look.scheduledHelp = historytexts::scheduledHelp(upload->autodeleteType == 2);
    }
    for (const HistoryStore::TagPtr& tag : m_model.tagsOfUpload(upload))
        look.tags.append({tag->color.isEmpty() ? QStringLiteral("tag") : tag->color, tag->name});
    look.height = upload->tags.isEmpty() ? kRowHeight : kTaggedRowHeight;
    look.preview = m_actions.thumbnailImage(upload);
    if (m_lookedAt.size() >= 1024)
        m_lookedAt.clear();
    m_lookedAt.insert(look.key, row);
    return look;
}

} // namespace sv
