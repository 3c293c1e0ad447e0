#include "history/HistoryRecordActions.h"

#include "deletion/VXUpload.h"
#include "history/HistoryTexts.h"
#include "links/LinkCopy.h"
#include "platform/Dispatch.h"
#include "platform/LocalImageFile.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"
#include "store/ActivityLog.h"
#include "store/services/AutomaticFileDeletionHelper.h"
#include "store/services/NotificationHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <cmath>

namespace sv {
namespace {

// The upload types whose links are share links of the service: no restricted link for them.
const QSet<QString>& shareLinkTypes() {
    static const QSet<QString> types = {
        QStringLiteral("drive"),     QStringLiteral("drive2"), QStringLiteral("onedrive"),
        QStringLiteral("wetransfer"), QStringLiteral("box"),    QStringLiteral("flickr"),
        QStringLiteral("pcloud"),    QStringLiteral("nextcloud"), QStringLiteral("horizon"),
        QStringLiteral("zoho"),      QStringLiteral("kdrive"), QStringLiteral("koofr"),
    };
    return types;
}

const QHash<QString, QString>& typeNames() {
    static const QHash<QString, QString> names = {
        {QStringLiteral("s3"), QStringLiteral("S3")},
        {QStringLiteral("rackspace"), QStringLiteral("Cloud Files")},
        {QStringLiteral("drive"), QStringLiteral("Google Drive")},
        {QStringLiteral("drive2"), QStringLiteral("Google Drive")},
        {QStringLiteral("dropbox"), QStringLiteral("Dropbox")},
        {QStringLiteral("svcloud"), QStringLiteral("Skyvessel Cloud")},
        {QStringLiteral("b2"), QStringLiteral("Backblaze B2")},
        {QStringLiteral("azure"), QStringLiteral("Azure")},
        {QStringLiteral("onedrive"), QStringLiteral("OneDrive")},
        {QStringLiteral("minio"), QStringLiteral("MinIO")},
        {QStringLiteral("googlecloud"), QStringLiteral("Google Cloud")},
        {QStringLiteral("alibaba"), QStringLiteral("Alibaba")},
        {QStringLiteral("idrivee2"), QStringLiteral("IDrive e2")},
        {QStringLiteral("spaces"), QStringLiteral("Spaces")},
        {QStringLiteral("contabo"), QStringLiteral("Contabo")},
        {QStringLiteral("scaleway"), QStringLiteral("Scaleway")},
        {QStringLiteral("box"), QStringLiteral("Box")},
        {QStringLiteral("flickr"), QStringLiteral("Flickr")},
        {QStringLiteral("imgbb"), QStringLiteral("ImgBB")},
        {QStringLiteral("vgy"), QStringLiteral("vgy.me")},
        {QStringLiteral("horizon"), QStringLiteral("Horizon")},
        {QStringLiteral("koofr"), QStringLiteral("Koofr")},
        {QStringLiteral("kdrive"), QStringLiteral("kDrive")},
        {QStringLiteral("zoho"), QStringLiteral("Zoho WorkDrive")},
        {QStringLiteral("lensdump"), QStringLiteral("Lensdump")},
        {QStringLiteral("imgur"), QStringLiteral("Imgur")},
        {QStringLiteral("linode"), QStringLiteral("Linode")},
        {QStringLiteral("pcloud"), QStringLiteral("pCloud")},
        {QStringLiteral("nextcloud"), QStringLiteral("Nextcloud")},
        {QStringLiteral("icloud"), QStringLiteral("iCloud Drive")},
        {QStringLiteral("hetzner"), QStringLiteral("Hetzner")},
    };
    return names;
}

const QString kKeyMarker = QStringLiteral("#dec=");

} // namespace

HistoryActionServices HistoryActionServices::standard() {
    HistoryActionServices s;
    s.copyThenShorten = [](const QString& text, LinkCopyOptions options) {
        LinkCopy::copyThenShorten(text, std::move(options));
    };
    s.copy = [](const QString& text) { LinkCopy::copy(text); };
    s.notify = [](const QString& title) { NotificationHelper::notifyWithTitle(title); };
    s.deleteRemote = [](const HistoryStore::UploadPtr& upload, bool unattended,
                        std::function<void(bool)> done) {
        std::shared_ptr<VXUpload> wrapper = VXUpload::initWith(upload);
        wrapper->setOmitDeletionNotification(unattended);
        wrapper->deleteFromServer(unattended, [wrapper, done](const DeletionOutcome& outcome) {
            done(outcome.removeFromHistory);
        });
    };
    s.openUrl = [](const QUrl& url) { UrlOpener::shared()->openLink(url.toString()); };
    s.openRestrictedUrlWindow = [](const HistoryStore::UploadPtr& upload) {
        HistoryHelper::openRestrictedUrlWindow(upload);
    };
    if (const Result<QString> folder = paths::applicationFolder())
        s.previewFolder = folder.value();
    return s;
}

HistoryRecordActions::HistoryRecordActions(HistoryViewModel& model, HistoryActionServices services,
                                           QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_services(std::move(services)) {
    if (!m_services.post)
        m_services.post = [center = &model.center()](const QString& name, const Dict& info) {
            center->post(name, info);
        };
    if (!m_services.removeAutomaticDeletion)
        m_services.removeAutomaticDeletion = [store = &model.store()](const QString& identifier) {
            AutomaticFileDeletionHelper::removeAutomaticDeletionForUpload(*store, identifier);
        };
}

// Copies.

void HistoryRecordActions::copyToClipboard(const QString& text, bool longLink,
                                           std::function<void(const QString&)> done) {
    if (longLink) {
        m_services.copy(text);
        if (done)
            done(text);
    } else {
        LinkCopyOptions options;
        options.done = std::move(done);
        m_services.copyThenShorten(text, std::move(options));
    }
    m_services.post(notes::setStatus, Dict{{QStringLiteral("text"), historytexts::urlCopiedStatus()}});
    m_services.notify(historytexts::urlCopiedNotification());
}

void HistoryRecordActions::copyUrl(const UploadPtr& upload, bool direct, bool longLink,
                                   std::function<void(const QString&)> done) {
    if (!upload || upload->url.isNull() || upload->originalFilename.isNull())
        return;
    const QString text = direct && !upload->directUrl.isNull() ? upload->directUrl : upload->url;
    copyToClipboard(text, longLink, std::move(done));
}

void HistoryRecordActions::copyUrlWithoutKey(const UploadPtr& upload) {
    if (!upload || upload->url.isNull())
        return;
    const qsizetype at = upload->url.indexOf(kKeyMarker);
    if (at < 0)
        return;
    copyToClipboard(upload->url.left(at), true);
}

void HistoryRecordActions::copyDecryptionKey(const UploadPtr& upload) {
    if (!upload || upload->url.isNull())
        return;
    const qsizetype at = upload->url.indexOf(kKeyMarker);
    if (at < 0)
        return;
    copyToClipboard(upload->url.mid(at + kKeyMarker.size()), true);
}

void HistoryRecordActions::copyRestrictedUrl(const UploadPtr& upload) {
    if (!upload || upload->restrictedUrl.isNull() || upload->originalFilename.isNull())
        return;
    copyToClipboard(upload->restrictedUrl, false);
}

void HistoryRecordActions::copyUrls(const QList<UploadPtr>& uploads) {
    QString text;
    for (const UploadPtr& upload : uploads)
        if (upload && !upload->directUrl.isNull())
            text += upload->directUrl + QLatin1Char('\n');
    m_services.copy(text);
    m_services.notify(historytexts::urlsCopiedNotification(uploads.size()));
}

// Previews.

QImage HistoryRecordActions::decodePreview(const QByteArray& previewImage, const QString& previewFile) {
    if (!previewImage.isEmpty()) {
        const QImage stored = QImage::fromData(previewImage);
        if (!stored.isNull())
            return stored;
    }
    if (!previewFile.isEmpty())
        if (const Result<QImage> saved = localimage::read(previewFile))
            return *saved;
    return {};
}

QImage HistoryRecordActions::fileTypeImage(const UploadPtr& upload, int size) {
    QString extension;
    if (upload && !upload->originalFilename.isNull())
        extension = upload->isDirectory ? QStringLiteral("zip")
                                        : QFileInfo(upload->originalFilename).suffix().toLower();
    // A file-type item gives the desktop's icon, else a bundled image of that name, else "_blank".
    const HistoryFilterItemPtr item =
        HistoryFilterItem::make(HistoryFilterItem::FileType, extension, extension, extension);
    return item->getIcon().pixmap(size, size).toImage();
}

quint64 HistoryRecordActions::previewStamp(const Upload& upload) {
    // The bytes are not hashed on every paint: their length, the preview file's name and what the
    // icon is chosen by tell a new version of the preview apart well enough.
    size_t seed = qHash(upload.identifier);
    seed =
        qHashMulti(seed, upload.previewImage.size(), upload.originalFilename, upload.isDirectory);
    if (!upload.previewImage.isEmpty())
        seed = qHashMulti(seed,
                          qHash(QByteArrayView(upload.previewImage)
                                    .first(std::min<qsizetype>(upload.previewImage.size(), 256))));
    return quint64(seed);
}

void HistoryRecordActions::fitThumbnailCache(int rowHeight, int previewSize) {
    QList<int> heights;
    qreal scale = 1;
    for (const QScreen* screen : QGuiApplication::screens()) {
        heights.append(screen->availableGeometry().height());
        scale = std::max(scale, screen->devicePixelRatio());
    }
    fitThumbnailCache(rowHeight, previewSize, heights, scale);
}

void HistoryRecordActions::fitThumbnailCache(int rowHeight, int previewSize,
                                             const QList<int>& screenHeights, qreal scale) {
    int tallest = 0;
    for (const int height : screenHeights)
        tallest = std::max(tallest, height);
    const int rows = tallest / std::max(1, rowHeight) + 2;
    m_thumbnails.setMaxCost(std::max(kMinThumbnailRows, 2 * rows));
    const int side = int(std::ceil(previewSize * std::max<qreal>(1, scale)));
    if (side != m_thumbnailSide) {
        m_thumbnailSide = side;
        // Pictures of the other size are made again as they are asked for.
        m_thumbnails.clear();
    }
}

QImage HistoryRecordActions::fitted(QImage image) const {
    if (image.isNull())
        return image;
    // Drawn filling a square: only its centre is kept, no larger than the square at this scale.
    const int side = m_thumbnailSide;
    if (image.width() > side || image.height() > side) {
        const QSize scaled = image.size().scaled(side, side, Qt::KeepAspectRatioByExpanding);
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image = image.copy((image.width() - std::min(side, image.width())) / 2,
                           (image.height() - std::min(side, image.height())) / 2,
                           std::min(side, image.width()), std::min(side, image.height()));
    }
    // Sixteen-bit and float pictures are drawn (and kept) at eight bits a channel.
    if (image.format() != QImage::Format_ARGB32_Premultiplied &&
        image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

std::optional<QImage> HistoryRecordActions::thumbnailImage(const UploadPtr& upload) {
    if (!upload)
        return std::nullopt;
    const qint64 key = upload->rowId;
    const quint64 stamp = previewStamp(*upload);
    if (const Thumbnail* cached = m_thumbnails.object(key); cached && cached->stamp == stamp)
        return cached->image;
    if (const auto failed = m_failed.constFind(key);
        failed != m_failed.constEnd() && *failed == stamp) {
        // Nothing to decode: the icon again, drawn here (the theme is read on this thread).
        const QImage icon = fitted(fileTypeImage(upload, 96));
        cacheThumbnail(key, stamp, icon);
        return icon;
    }
    decodeLater(upload, stamp);
    return std::nullopt;
}

QImage HistoryRecordActions::thumbnailImageNow(const UploadPtr& upload) {
    if (!upload)
        return fitted(fileTypeImage(upload, 96));
    const qint64 key = upload->rowId;
    const quint64 stamp = previewStamp(*upload);
    if (const Thumbnail* cached = m_thumbnails.object(key); cached && cached->stamp == stamp)
        return cached->image;
    QImage image;
    if (m_failed.value(key, ~stamp) != stamp) {
        const QString file =
            upload->identifier.isEmpty()
                ? QString()
                : m_services.previewFolder + upload->identifier + QStringLiteral("-medium.png");
        ++m_decodes;
        image = fitted(decodePreview(upload->previewImage, file));
    }
    if (image.isNull()) {
        m_failed.insert(key, stamp);
        image = fitted(fileTypeImage(upload, 96));
    }
    cacheThumbnail(key, stamp, image);
    return image;
}

void HistoryRecordActions::cacheThumbnail(qint64 key, quint64 stamp, const QImage& image) {
    // One a row: every picture is at most thumbnailSide() square, so the cache's size in rows
    // bounds its memory.
    m_thumbnails.insert(key, new Thumbnail{image, stamp}, 1);
}

void HistoryRecordActions::decodeLater(const UploadPtr& upload, quint64 stamp) {
    const qint64 key = upload->rowId;
    if (const auto running = m_decoding.constFind(key);
        running != m_decoding.constEnd() && *running == stamp)
        return;
    m_decoding.insert(key, stamp);
    ++m_decodes;
    const QByteArray bytes = upload->previewImage;
    const QString file =
        upload->identifier.isEmpty()
            ? QString()
            : m_services.previewFolder + upload->identifier + QStringLiteral("-medium.png");
    // The icon of the file type comes from the theme, which is read on the main thread only. It
    // needs the name alone: the record itself is not held while the preview is decoded.
    const auto record = std::make_shared<Upload>();
    record->originalFilename = upload->originalFilename;
    record->isDirectory = upload->isDirectory;
    const QPointer<HistoryRecordActions> weak(this);
    const int side = m_thumbnailSide;
    dispatch::global(dispatch::QoS::Low, [weak, key, stamp, bytes, file, record, side] {
        // Made to the cache's size here, so that painting a row never scales a large picture.
        QImage image = decodePreview(bytes, file);
        if (!image.isNull() && (image.width() > side || image.height() > side))
            image =
                image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        dispatch::main([weak, key, stamp, image, record] {
            if (!weak)
                return;
            // A decode for an older version of the record: the newer one's answer counts.
            if (weak->m_decoding.value(key) != stamp)
                return;
            weak->m_decoding.remove(key);
            if (image.isNull())
                weak->m_failed.insert(key, stamp);
            weak->cacheThumbnail(key, stamp,
                                 weak->fitted(image.isNull() ? fileTypeImage(record, 96) : image));
            Q_EMIT weak->thumbnailReady(key);
        });
    });
}

bool HistoryRecordActions::uploadsHaveTag(const QList<UploadPtr>& uploads,
                                          const HistoryStore::TagPtr& tag) const {
    if (!tag)
        return false;
    return std::any_of(uploads.cbegin(), uploads.cend(), [&](const UploadPtr& upload) {
        return upload && upload->tags.contains(tag->identifier);
    });
}

// Deletions.

void HistoryRecordActions::deleteFromHistory(const UploadPtr& upload, bool silent) {
    if (!upload)
        return;
    QSet<qint64> selection = m_model.selectedUploads();
    selection.remove(upload->rowId);
    m_model.setSelectedUploads(selection);
    const QString name =
        upload->originalFilename.isNull() ? QStringLiteral("<unknown>") : upload->originalFilename;
    ActivityLog::sharedInstance().addEventWithDate(QDateTime::currentDateTimeUtc(), 3,
                                                   historytexts::deletedFromHistoryEvent(name));
    m_thumbnails.remove(upload->rowId);
    m_failed.remove(upload->rowId);
    HistoryStore& store = m_model.store();
    store.deleteUpload(upload);
    (void)store.save();
    if (silent)
        return;
    m_model.reapplyFilter();
    m_services.post(notes::uploadEndDone, {});
}

void HistoryRecordActions::deleteFromServer(const UploadPtr& upload) {
    if (!upload)
        return;
    const QPointer<HistoryRecordActions> weak(this);
    m_services.deleteRemote(upload, false, [weak, upload](bool remove) {
        if (weak && remove)
            weak->deleteFromHistory(upload, false);
    });
}

void HistoryRecordActions::deleteSelectedFromServer(const QList<UploadPtr>& uploads,
                                                    std::function<void()> done) {
    QList<UploadPtr> list;
    for (const UploadPtr& upload : uploads)
        if (upload)
            list.append(upload);
    if (list.isEmpty())
        return;
    // The deletions run side by side and their outcomes come in any order: the list is
    // refetched and the others told once, after the last of them.
    auto left = std::make_shared<qsizetype>(list.size());
    const QPointer<HistoryRecordActions> weak(this);
    for (const UploadPtr& upload : std::as_const(list)) {
        m_services.deleteRemote(upload, true, [weak, upload, left, done](bool remove) {
            if (!weak)
                return;
            if (remove)
                weak->deleteFromHistory(upload, true);
            if (--*left > 0)
                return;
            weak->m_model.reapplyFilter();
            weak->m_services.post(notes::uploadEndDone, {});
            if (done)
                done();
        });
    }
}

void HistoryRecordActions::clearHistory() {
    HistoryStore& store = m_model.store();
    if (const Status cleared = store.clearDatabase(); !cleared)
        SV_LOG_ERROR(cleared.error().toString());
    (void)store.save();
    m_thumbnails.clear();
    m_failed.clear();
    // Nothing may point at the records that are gone.
    m_model.setSelectedUploads({});
    m_model.reapplyFilter();
    m_services.post(notes::uploadEndDone, {});
    m_services.post(notes::reloadHistory, {});
}

void HistoryRecordActions::removeScheduledDeletion(const UploadPtr& upload) {
    if (!upload)
        return;
    m_services.removeAutomaticDeletion(upload->identifier);
    m_services.post(notes::reloadHistory, {});
    m_services.post(notes::historyReload, {});
}

// Per record.

QString HistoryRecordActions::uploadTypeName(const QString& uploadType) {
    return typeNames().value(uploadType, QStringLiteral("Server"));
}

bool HistoryRecordActions::hasRestrictedUrl(const UploadPtr& upload) {
    return upload && !upload->restrictedUrl.isEmpty();
}

bool HistoryRecordActions::hasTrackingUrl(const UploadPtr& upload) {
    return upload && !upload->trackingUrl.isEmpty();
}

bool HistoryRecordActions::supportsRestrictedUrl(const UploadPtr& upload) {
    return upload && !upload->uploadType.isNull() && !shareLinkTypes().contains(upload->uploadType);
}

UploadDevice HistoryRecordActions::uploadDevice(const UploadPtr& upload) {
    UploadDevice device;
    if (!upload)
        return device;
    device.type = upload->upload_device_type == 0 ? UploadDeviceType::macos : UploadDeviceType::ios;
    if (!upload->upload_device_name.isNull())
        device.name = upload->upload_device_name;
    return device;
}

bool HistoryRecordActions::isEncryptedUpload(const UploadPtr& upload) const {
    if (!upload)
        return false;
    const VXUpload wrapper(m_model.store(), upload);
    return dict::getBool(wrapper.payload(), QStringLiteral("encryptedUpload"));
}

void HistoryRecordActions::openTrackingUrl(const UploadPtr& upload) {
    if (!hasTrackingUrl(upload))
        return;
    const QUrl url(upload->trackingUrl, QUrl::StrictMode);
    // Only web links leave the application.
    if (const QString why = UrlOpener::refusal(url, false); !why.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Not opening %1: %2").arg(upload->trackingUrl, why));
        return;
    }
    m_services.openUrl(url);
}

void HistoryRecordActions::openRestrictedUrlWindow(const UploadPtr& upload) {
    if (!upload)
        return;
    if (m_services.openRestrictedUrlWindow)
        m_services.openRestrictedUrlWindow(upload);
    m_services.post(notes::closePopover, {});
}

} // namespace sv
