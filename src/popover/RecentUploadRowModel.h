#pragma once

// One row of the popover's list: a finished upload of the history, the upload running now, a
// file waiting in the queue or an aborted upload (and the settings pane's sample). The model
// decides the kind from its flags, writes the file name, the subtitle (when it was uploaded, the
// running upload's progress line, "Click to retry"), picks the picture, follows the progress
// notifications and says what a click does. The widget applies `look()` and the properties.

#include "platform/Dict.h"
#include "platform/NotificationCenter.h"
#include "popover/RowActions.h"
#include "store/Upload.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

// What the row shows at rest and under the pointer; the widget applies it.
struct RecentUploadLook {
    bool trashButton = false;
    bool connectionLabel = false; // with its image
    bool timestamp = true;        // the subtitle
    bool menuView = false;
    bool copyButton = true;
    bool progress = false;
    int trailingMargin = 10;
    bool operator==(const RecentUploadLook&) const = default;
};

struct RecentUploadDrag {
    enum Kind { None, Image, Text } kind = None;
    QImage image;    // Image: the picture (null while it is still being read), with
    QString fileUrl; // its local file
    QString text;    // Text: the direct link
};

// Where the row's picture came from, for the widget and for tests.
struct RecentUploadPicture {
    QString source; // "previewImage", "medium", "icon", "resource", "_blank", "ic-retry"
    QString name;   // the file type ("zip", "pdf") for "icon" and "resource"
    QImage image;
};

// What the creator of a row gives it.
struct RecentUploadRowInput {
    std::optional<Upload> upload; // finished rows and the sample: the history entry
    Dict tmpDict;                 // the other kinds: their dictionary
    QString filenameStr;
    bool inProgress = false;
    bool inQueue = false;
    bool isAborted = false;
    bool condensed = false;
    bool preview = false; // the settings sample: shown, never acted on
    QDateTime startDate;
    double uploadPercentage = 0; // percent; −1 for queued and aborted rows
};

// The row's ties to the rest of the application; empty members do nothing.
struct RecentUploadRowServices {
    std::function<QDateTime()> now;
    // The stored connections, by key.
    std::function<Dict()> connections;
    // Opens a link from the history in the browser.
    std::function<void(const QString&)> openUrl;
    // The desktop's icon for a file type ("zip", "pdf"); a null image when it has none.
    std::function<QImage(const QString&)> fileTypeIcon;
    // The thumbnail file of an upload (empty when there is none).
    std::function<QString(const QString& identifier)> mediumPreviewPath;
    // The row menu's actions (abort, remove from queue with the queued row's dictionary, retry,
    // the menu itself beside the row's own `menuRequested`).
    std::function<void()> abortUpload;
    std::function<void(const Dict& queued)> removeFromQueue;
    std::function<void(const Dict& aborted)> retry;
    std::function<void()> showMenu;
    // What the entries of the row menu reach; unset: RowActionServices::standard().
    std::function<RowActionServices()> rowActions;
    // Whether a shortener is chosen for every upload, read as each row is made (unset: no).
    std::function<bool()> shortenerEnabled;

    static RecentUploadRowServices standard();
};

class RecentUploadRowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(double progressValue READ progressValue NOTIFY progressValueChanged)
    Q_PROPERTY(bool progressIndeterminate READ progressIndeterminate CONSTANT)
    Q_PROPERTY(QString toolTip READ toolTip CONSTANT)
    Q_PROPERTY(QString connectionLabel READ connectionLabel CONSTANT)
    Q_PROPERTY(QString connectionIcon READ connectionIcon CONSTANT)
    Q_PROPERTY(QString menuSymbol READ menuSymbol CONSTANT)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
public:
    enum class Kind { Finished, Running, Queued, Aborted };
    static constexpr int kDragDelayMs = 200;

    explicit RecentUploadRowModel(
        RecentUploadRowInput input,
        RecentUploadRowServices services = RecentUploadRowServices::standard(),
        QObject* parent = nullptr);
    ~RecentUploadRowModel() override;

    // The flags in their order: running, then queued, then aborted; none is a finished row.
    Kind kind() const { return m_kind; }
    static QString kindName(Kind kind);
    bool isSample() const { return m_in.preview; }
    bool condensed() const { return m_in.condensed; }
    const RecentUploadRowInput& input() const { return m_in; }

    QString originalFilename() const;
    QDateTime date() const;
    QString connectionKey() const;

    QString title() const { return m_in.filenameStr; }
    QString subtitle() const { return m_subtitle; }
    double progressValue() const { return m_progressValue; }
    bool progressIndeterminate() const { return m_kind == Kind::Queued; }
    QString toolTip() const;
    QString connectionLabel() const { return m_connectionLabel; }
    QString connectionIcon() const { return m_connectionIcon; }
    // "trash" for the running and queued rows (abort, remove), "ellipsis" for the others.
    QString menuSymbol() const;
    int menuSymbolSize() const { return m_in.condensed ? 14 : 18; }
    RecentUploadPicture picture() const;

    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    RecentUploadLook look() const;

    // The long relative text of a distance in seconds ("Just now", "3 minutes ago").
    static QString relativeText(double seconds);
    // The short form ("45s", "2m", "3h").
    static QString shortRelativeText(double seconds);
    // Byte counts in the decimal file style: "Zero KB", "1 byte", "512 bytes", "500 KB", "1.5 MB".
    static QString byteCount(qint64 bytes);
    // The running row's line for S bytes at fraction p, `elapsed` seconds after its start
    // (none: no start known).
    static QString progressText(qint64 size, double fraction, std::optional<double> elapsed);

    // The entry's date as relative text, "" when there is none.
    QString uploadTimeAgo() const;
    // Writes the progress line; the creator calls it once for a running row.
    void setUploadFilesize(qint64 size, double fraction);
    qint64 filesize() const { return m_filesize; }
    // A `setUploadPercentage` heard on any thread (percent).
    void changeUploadPercentage(double percent);
    double uploadPercentage() const;

    Q_INVOKABLE void click();
    Q_INVOKABLE void menu();
    // The row menu as it would open now (none for a running or queued row or the sample).
    QList<RowMenuItem> menuItems() const;
    // Runs an entry of the row menu by its action name; false when the row has no such action.
    Q_INVOKABLE bool perform(const QString& action);
    RowTarget rowTarget() const;
    // Right click: the row menu for an upload that was sent somewhere.
    bool hasContextMenu() const;

    // Drag out of a finished row: the local image when it still exists, else the direct link.
    // The press starts reading the picture on a worker (LocalImageFile.h); a drag that starts
    // before it has been read carries the file without the picture's data.
    bool mouseDown();
    void mouseUp();
    // A drag went out: the button's coming up is no click.
    void dragEnded();
    bool dragStartDue() const { return m_dragPending && !m_abortDrag; }
    RecentUploadDrag dragContent() const;

    // The link a click opens: the entry's `url`, escaped when it holds a space.
    static QString escapedLink(const QString& url);

Q_SIGNALS:
    void subtitleChanged();
    void progressValueChanged();
    void hoveredChanged();
    // The menu button of a finished or aborted row: the widget opens the row menu.
    void menuRequested();

private:
    void prepareConnection();
    void applyProgress(double percent);
    // The local file a drag carries: its path, or "" when the row drags no picture.
    QString dragFile() const;

    RecentUploadRowInput m_in;
    RecentUploadRowServices m_services;
    Kind m_kind = Kind::Finished;
    QString m_subtitle;
    double m_progressValue = 0;
    QString m_connectionLabel;
    QString m_connectionIcon;
    bool m_shortenerEnabled = false;
    bool m_hovered = false;
    bool m_abortDrag = false;
    bool m_dragPending = false;
    QImage m_dragPicture; // read for a drag since the last press
    bool m_dragPictureRefused = false;
    quint64 m_presses = 0;
    qint64 m_filesize = 0;
    // Shared with the progress observer, which runs on the transfer's threads.
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<ScopedObserver> m_observer;
};

} // namespace sv
