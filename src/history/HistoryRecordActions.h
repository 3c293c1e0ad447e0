#pragma once

// What the history window does with one record, a selection or the whole history: the copies of
// a link in its several forms, the deletions (from the history, from the server, in bulk), the
// access-restricted link and its tracking page, and the small per-record questions the rows and
// menus ask (preview, device, server name, what can be offered). Main thread; the services it
// reaches the rest of the application through are injected.

#include "history/HistoryViewModel.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

namespace sv {

struct LinkCopyOptions;

enum class UploadDeviceType { macos, ios };

struct UploadDevice {
    UploadDeviceType type = UploadDeviceType::macos;
    std::optional<QString> name;
};

struct HistoryActionServices {
    // Copies at once; the short form follows on a global queue while the clipboard still holds
    // the text (LinkCopy).
    std::function<void(const QString& text, LinkCopyOptions options)> copyThenShorten;
    std::function<void(const QString& text)> copy;
    std::function<void(const QString& name, const Dict& userInfo)> post;
    std::function<void(const QString& title)> notify;
    // Deletes the record's remote objects; `done` (main thread) hears whether the record leaves
    // the history. Unattended: no alert asks and no per-file notification is shown.
    std::function<void(const HistoryStore::UploadPtr& upload, bool unattended,
                       std::function<void(bool remove)> done)>
        deleteRemote;
    std::function<void(const QUrl& url)> openUrl;
    // Opens the window that makes an access-restricted link for the record.
    std::function<void(const HistoryStore::UploadPtr& upload)> openRestrictedUrlWindow;
    std::function<void(const QString& identifier)> removeAutomaticDeletion;
    // Where the saved preview files lie ("<folder>/<identifier>-medium.png"); ends with "/".
    QString previewFolder;

    static HistoryActionServices standard();
};

class HistoryRecordActions : public QObject {
    Q_OBJECT
public:
    using UploadPtr = HistoryStore::UploadPtr;

    explicit HistoryRecordActions(HistoryViewModel& model,
                                  HistoryActionServices services = HistoryActionServices::standard(),
                                  QObject* parent = nullptr);

    HistoryViewModel& model() const { return m_model; }
    HistoryActionServices& services() { return m_services; }

    // Copies: every single link ends in copyToClipboard.
    void copyToClipboard(const QString& text, bool longLink,
                         std::function<void(const QString& onClipboard)> done = {});
    void copyUrl(const UploadPtr& upload, bool direct, bool longLink,
                 std::function<void(const QString& onClipboard)> done = {});
    void copyUrlWithoutKey(const UploadPtr& upload);
    void copyDecryptionKey(const UploadPtr& upload);
    void copyRestrictedUrl(const UploadPtr& upload);
    // Every direct link, one a line; the notification counts every upload.
    void copyUrls(const QList<UploadPtr>& uploads);

    // The preview of a row: the cached image, or none while it is decoded off the main thread
    // (thumbnailReady follows). The cache is keyed by record key and holds the previews of
    // thumbnailCacheRows() rows, each at most thumbnailSide() pixels square. A record's preview
    // is decoded once for each version of the record: a decode that found nothing gives the file
    // type's icon and is not tried again, and one is only asked again when its picture was pushed
    // out of the cache (a cache that holds twice the rows of the tallest screen, so that the rows
    // in view never push out each other's pictures).
    std::optional<QImage> thumbnailImage(const UploadPtr& upload);
    // The same, decoded now on the calling thread when not cached.
    QImage thumbnailImageNow(const UploadPtr& upload);
    // The stored preview, else the saved preview file; a null image when neither decodes.
    static QImage decodePreview(const QByteArray& previewImage, const QString& previewFile);
    // The file type's icon of the record ("zip" for a folder), else the blank image.
    static QImage fileTypeImage(const UploadPtr& upload, int size);
    // Sizes the cache for rows of `rowHeight` showing `previewSize` previews on the screens there
    // are now: twice the rows of the tallest, at least kMinThumbnailRows, at the largest scale.
    void fitThumbnailCache(int rowHeight, int previewSize);
    // The same from the screens' available heights and the largest scale (tests, other screens).
    void fitThumbnailCache(int rowHeight, int previewSize, const QList<int>& screenHeights,
                           qreal scale);
    static constexpr int kMinThumbnailRows = 32;
    int thumbnailCacheRows() const { return int(m_thumbnails.maxCost()); }
    int thumbnailSide() const { return m_thumbnailSide; }
    // How many previews are cached now, and how many decodes were asked in all (tests).
    qsizetype cachedThumbnails() const { return m_thumbnails.size(); }
    qint64 thumbnailDecodes() const { return m_decodes; }

    bool uploadsHaveTag(const QList<UploadPtr>& uploads, const HistoryStore::TagPtr& tag) const;

    // Deletions.
    void deleteFromHistory(const UploadPtr& upload, bool silent);
    void deleteFromServer(const UploadPtr& upload);
    // Unattended, each record leaving the history silently when its own deletion allows it;
    // one refetch and one "uploadEndDone" once the last outcome has arrived. `done` follows them.
    void deleteSelectedFromServer(const QList<UploadPtr>& uploads, std::function<void()> done = {});
    // Empties the history and the selection, refetches, and tells the other windows.
    void clearHistory();
    // Clears the record's scheduled deletion and tells the windows.
    void removeScheduledDeletion(const UploadPtr& upload);

    // Per record.
    static QString uploadTypeName(const QString& uploadType);
    static bool hasRestrictedUrl(const UploadPtr& upload);
    static bool hasTrackingUrl(const UploadPtr& upload);
    static bool supportsRestrictedUrl(const UploadPtr& upload);
    static UploadDevice uploadDevice(const UploadPtr& upload);
    // The payload's "encryptedUpload".
    bool isEncryptedUpload(const UploadPtr& upload) const;
    void openTrackingUrl(const UploadPtr& upload);
    void openRestrictedUrlWindow(const UploadPtr& upload);

Q_SIGNALS:
    void thumbnailReady(qint64 key);

private:
    // What a preview is made from: a new stamp is a new version of the record's preview.
    static quint64 previewStamp(const Upload& upload);
    struct Thumbnail {
        QImage image;
        quint64 stamp = 0;
    };
    void decodeLater(const UploadPtr& upload, quint64 stamp);
    void cacheThumbnail(qint64 key, quint64 stamp, const QImage& image);
    // A picture as the cache keeps it: 8 bits a channel, its centre at most thumbnailSide() square.
    QImage fitted(QImage image) const;

    HistoryViewModel& m_model;
    HistoryActionServices m_services;
    QCache<qint64, Thumbnail> m_thumbnails{kMinThumbnailRows};
    int m_thumbnailSide = 192;
    // The version of the record each decode under way is for.
    QHash<qint64, quint64> m_decoding;
    // The records (with their version) whose preview did not decode: their icon is shown.
    QHash<qint64, quint64> m_failed;
    qint64 m_decodes = 0;
    // Raised by each bulk deletion, so that outcomes of an older one are told apart.
    quint64 m_bulkRun = 0;
};

} // namespace sv
