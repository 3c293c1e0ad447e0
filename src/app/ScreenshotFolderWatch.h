#pragma once

// The watch of the legacy screenshot mode: a folder where another tool saves screenshots,
// watched for new image files, each handed to `upload` once. A file counts as new when it was
// not in the folder as the watch began; it is handed over only when its size and modification
// time have not changed for the settle interval (so never while it is still being written), and
// only when it lies in the folder itself (a link pointing out of it, a sub-folder's file and a
// hidden file, such as a tool's temporary one, are not taken). A file is known by its device and
// inode: renaming it (a write under a temporary name, then a rename) does not make it new again.
// Main thread.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QFileSystemWatcher;
class QTimer;

namespace sv {

class ScreenshotFolderWatch : public QObject {
    Q_OBJECT
public:
    using Upload = std::function<void(const QString& path)>;
    static constexpr int kDefaultSettleMs = 1000;

    explicit ScreenshotFolderWatch(Upload upload, QObject* parent = nullptr);
    ~ScreenshotFolderWatch() override;

    // Watches `folder` from now on; the folder already watched keeps its state, another one
    // starts afresh. An empty or missing folder watches nothing.
    void watch(const QString& folder);
    void stop();
    // The canonical folder watched now; empty when none.
    QString folder() const { return m_folder; }
    bool isWatching() const { return !m_folder.isEmpty(); }
    // How long a new file must stay unchanged before it is handed over.
    void setSettleInterval(int ms);
    // Whether the name is one of a picture the watch takes (by its suffix).
    static bool isImageName(const QString& name);

    // Looks at the folder now (the file-system watcher calls it on every change).
    void scan();
    // Looks again at the new files waiting for their size to settle and hands over those that
    // have (a timer calls it while any waits).
    void settle();
    // New files waiting to settle.
    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity&) const = default;
    };
    friend size_t qHash(const Identity& id, size_t seed) {
        return qHashMulti(seed, id.device, id.inode);
    }
    struct Seen {
        QString name;
        qint64 mtimeNs = 0;
    };
    struct Pending {
        QString name;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        QElapsedTimer unchangedFor;
    };
    struct Entry {
        QString name;
        Identity id;
        qint64 size = 0;
        qint64 mtimeNs = 0;
    };
    // The plain files of the folder (links into it resolved), hidden ones left out.
    QList<Entry> entries() const;

    Upload m_upload;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_settle;
    int m_settleMs = kDefaultSettleMs;
    QString m_folder;
    QHash<Identity, Seen> m_known;
    QHash<Identity, Pending> m_pending;
};

} // namespace sv
