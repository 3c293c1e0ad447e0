#include "history/ListHistoryRowsModel.h"

#include "history/HistoryDateFormat.h"
#include "history/HistoryFilterItem.h"
#include "history/ListHistoryTexts.h"
#include "platform/LocalImageFile.h"
#include "popover/PopoverLook.h"

#include <QFileInfo>

namespace sv {
namespace {

namespace t = listhistorytexts;

// Previews kept at most; the list shows a few dozen at a time.
constexpr qsizetype kPreviewCache = 500;

} // namespace

ListHistoryRowsModel::ListHistoryRowsModel(HistoryStore& store,
                                           std::function<Dict(const QString&)> connection,
                                           QString previewFolder, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_connection(std::move(connection))
    , m_previewFolder(std::move(previewFolder)) {}

ListHistoryRowsModel::~ListHistoryRowsModel() = default;

void ListHistoryRowsModel::setRequest(const HistoryFetchRequest& request) {
    beginResetModel();
    m_previews.clear();
    if (!m_list) {
        m_list = std::make_unique<HistoryFetchedResultList>(m_store, request.predicate, request);
        m_list->willChange = [this] { beginResetModel(); };
        m_list->didChange = [this] {
            m_previews.clear();
            endResetModel();
            if (didRefetch)
                didRefetch();
        };
    } else {
        m_list->setFetchPredicate(request.predicate);
    }
    endResetModel();
    if (didRefetch)
        didRefetch();
}

int ListHistoryRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_list ? 0 : int(m_list->count());
}

QVariant ListHistoryRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return look(index.row()).filename;
    if (role == Qt::SizeHintRole)
        return QSize(0, kRowHeight);
    return {};
}

HistoryStore::UploadPtr ListHistoryRowsModel::uploadAt(int row) const {
    return m_list ? m_list->at(row) : nullptr;
}

ListHistoryRowLook ListHistoryRowsModel::look(int row) const {
    ListHistoryRowLook look;
    const HistoryStore::UploadPtr upload = uploadAt(row);
    if (!upload)
        return look;
    const Upload& u = *upload;
    look.rowId = row;
    look.key = u.rowId;
    look.filename = u.originalFilename;
    look.date = HistoryDateFormat::relative(u.date, QDateTime::currentDateTime(), 172800);
    const Dict connection = m_connection ? m_connection(u.connectionKey) : Dict();
    if (!connection.isEmpty()) {
        look.connectionName = dict::getString(connection, QStringLiteral("name"));
        look.connectionIcon = popoverlook::smallImageNameForConnection(connection);
        look.connectionType = dict::getString(connection, QStringLiteral("uploadMethod"));
    } else {
        look.connectionName = t::missingValue();
        look.connectionIcon = t::failedUploadImage();
    }
    look.deleteVisible = !u.uploadedTo.isEmpty();
    look.directUrl = u.isImage || u.isScreenshot ? u.directUrl : QString();
    look.localUrl = u.localUrl;
    return look;
}

QImage ListHistoryRowsModel::preview(int row) const {
    const HistoryStore::UploadPtr upload = uploadAt(row);
    if (!upload)
        return {};
    auto cached = m_previews.constFind(upload->rowId);
    if (cached == m_previews.constEnd()) {
        if (m_previews.size() >= kPreviewCache)
            m_previews.clear();
        cached = m_previews.insert(upload->rowId,
                                   previewFor(*upload, m_previewFolder, kPreviewSize * 2));
    }
    return *cached;
}

QImage ListHistoryRowsModel::previewFor(const Upload& upload, const QString& previewFolder,
                                        int size) {
    if (!upload.identifier.isEmpty()) {
        // The name comes from the record (which may have come from another computer): the
        // file is read only when it is a regular file of its own.
        const QString file = previewFolder + upload.identifier + QStringLiteral("-medium.png");
        if (const Result<QImage> image = localimage::read(file))
            return *image;
    }
    if (!upload.previewImage.isEmpty()) {
        const QImage image = QImage::fromData(upload.previewImage);
        if (!image.isNull())
            return image;
    }
    const QString extension = upload.isDirectory
                                  ? t::folderImage()
                                  : QFileInfo(upload.originalFilename).suffix().toLower();
    // A file-type item gives the desktop's icon, else a bundled image of that name, else "_blank".
    const HistoryFilterItemPtr item =
        HistoryFilterItem::make(HistoryFilterItem::FileType, extension, extension, extension);
    return item->getIcon().pixmap(size, size).toImage();
}

} // namespace sv
