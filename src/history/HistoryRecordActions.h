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
    // (thumbnailReady follows). The cache is keyed by record key and keeps the previews used
    // last, up to kThumbnailCacheKiB; one pushed out is decoded again when next asked for.
    std::optional<QImage> thumbnailImage(const UploadPtr& upload);
    // The same, decoded now on the calling thread when not cached.
    QImage thumbnailImageNow(const UploadPtr& upload);
    // The stored preview, else the saved preview file; a null image when neither decodes.
    static QImage decodePreview(const QByteArray& previewImage, const QString& previewFile);
    // The file type's icon of the record ("zip" for a folder), else the blank image.
    static QImage fileTypeImage(const UploadPtr& upload, int size);
    static constexpr qsizetype kThumbnailCacheKiB = 24 * 1024;
    // How many previews are cached now (tests).
    qsizetype cachedThumbnails() const { return m_thumbnails.size(); }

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
    void decodeLater(const UploadPtr& upload);
    void cacheThumbnail(qint64 key, const QImage& image);

    HistoryViewModel& m_model;
    HistoryActionServices m_services;
    QCache<qint64, QImage> m_thumbnails;
    QSet<qint64> m_decoding;
    // Raised by each bulk deletion, so that outcomes of an older one are told apart.
    quint64 m_bulkRun = 0;
};

} // namespace sv
