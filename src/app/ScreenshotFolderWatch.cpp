#include "app/ScreenshotFolderWatch.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>
#include <sys/stat.h>

namespace sv {

namespace {

// The pictures a screenshot tool saves.
const QSet<QString>& imageSuffixes() {
    static const QSet<QString> suffixes{
        QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
        QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("heic"),
        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp")};
    return suffixes;
}

qint64 mtimeNs(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

ScreenshotFolderWatch::ScreenshotFolderWatch(Upload upload, QObject* parent)
    : QObject(parent)
    , m_upload(std::move(upload))
    , m_settle(new QTimer(this)) {
    connect(m_settle, &QTimer::timeout, this, &ScreenshotFolderWatch::settle);
    setSettleInterval(kDefaultSettleMs);
}

ScreenshotFolderWatch::~ScreenshotFolderWatch() = default;

bool ScreenshotFolderWatch::isImageName(const QString& name) {
    return imageSuffixes().contains(QFileInfo(name).suffix().toLower());
}

void ScreenshotFolderWatch::setSettleInterval(int ms) {
    m_settleMs = std::max(ms, 0);
    // Looked at twice per interval, so a settled file waits at most half an interval more.
    m_settle->setInterval(std::max(m_settleMs / 2, 1));
}

void ScreenshotFolderWatch::watch(const QString& folder) {
    const QString canonical = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
    // The same folder keeps what it knows, unless it went and came back (its watch went with it).
    if (!canonical.isEmpty() && canonical == m_folder && m_watcher &&
        m_watcher->directories().contains(m_folder))
        return;
    stop();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir()) {
        if (!folder.isEmpty())
            SV_LOG_WARNING(
                QStringLiteral("The screenshot folder %1 is not there; nothing is watched")
                    .arg(folder));
        return;
    }
    m_folder = canonical;
    m_watcher = new QFileSystemWatcher(this);
    if (!m_watcher->addPath(m_folder)) {
        SV_LOG_ERROR(QStringLiteral("Could not watch the screenshot folder %1").arg(m_folder));
        stop();
        return;
    }
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ScreenshotFolderWatch::scan);
    // What is there already is not new.
    for (const Entry& entry : entries())
        m_known.insert(entry.id, {entry.name, entry.mtimeNs});
    SV_LOG_INFO(QStringLiteral("Watching %1 for new screenshots").arg(m_folder));
}

void ScreenshotFolderWatch::stop() {
    if (m_watcher) {
        delete m_watcher;
        m_watcher = nullptr;
        SV_LOG_INFO(QStringLiteral("Stopped watching %1 for new screenshots").arg(m_folder));
    }
    m_settle->stop();
    m_folder.clear();
    m_known.clear();
    m_pending.clear();
}

QList<ScreenshotFolderWatch::Entry> ScreenshotFolderWatch::entries() const {
    QList<Entry> out;
    const QDir dir(m_folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        // A link counts by what it points to, and only when that lies in the folder too.
        const QString target = QFileInfo(path).canonicalFilePath();
        if (target.isEmpty() || !paths::isInside(target, m_folder))
            continue;
        struct stat st {};
        if (::stat(QFile::encodeName(target).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        out.append(
            {name, {quint64(st.st_dev), quint64(st.st_ino)}, qint64(st.st_size), mtimeNs(st)});
    }
    return out;
}

void ScreenshotFolderWatch::scan() {
    if (m_folder.isEmpty())
        return;
    const QList<Entry> now = entries();
    QSet<Identity> present;
    for (const Entry& entry : now) {
        present.insert(entry.id);
        if (auto known = m_known.find(entry.id); known != m_known.end()) {
            // The same file under a new name, or touched in place: not new. Another file that
            // took over a freed inode has both another name and another time.
            if (known->mtimeNs == entry.mtimeNs || known->name == entry.name) {
                known->name = entry.name;
                continue;
            }
            m_known.erase(known);
        }
        if (!isImageName(entry.name))
            continue;
        if (auto pending = m_pending.find(entry.id); pending != m_pending.end()) {
            pending->name = entry.name;
            continue;
        }
        Pending fresh;
        fresh.name = entry.name;
        fresh.size = entry.size;
        fresh.mtimeNs = entry.mtimeNs;
        fresh.unchangedFor.start();
        m_pending.insert(entry.id, fresh);
    }
    // Files that went are forgotten, so that their inodes may serve a new file.
    for (auto it = m_known.begin(); it != m_known.end();)
        it = present.contains(it.key()) ? std::next(it) : m_known.erase(it);
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = present.contains(it.key()) ? std::next(it) : m_pending.erase(it);
    if (!m_pending.isEmpty() && !m_settle->isActive())
        m_settle->start();
}

void ScreenshotFolderWatch::settle() {
    // A rename between two changes of the folder shows here first.
    scan();
    QStringList ready;
    for (const Entry& entry : entries()) {
        auto pending = m_pending.find(entry.id);
        if (pending == m_pending.end())
            continue;
        if (entry.size != pending->size || entry.mtimeNs != pending->mtimeNs || entry.size == 0) {
            pending->size = entry.size;
            pending->mtimeNs = entry.mtimeNs;
            pending->unchangedFor.start();
            continue;
        }
        if (pending->unchangedFor.elapsed() < m_settleMs)
            continue;
        m_known.insert(entry.id, {entry.name, entry.mtimeNs});
        m_pending.erase(pending);
        ready << QFileInfo(QDir(m_folder).filePath(entry.name)).canonicalFilePath();
    }
    if (m_pending.isEmpty())
        m_settle->stop();
    for (const QString& path : std::as_const(ready)) {
        SV_LOG_INFO(QStringLiteral("New screenshot in the watched folder: %1").arg(path));
        if (m_upload)
            m_upload(path);
    }
}

} // namespace sv
