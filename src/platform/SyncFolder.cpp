#include "platform/SyncFolder.h"

#include "platform/FileLock.h"
#include "platform/FolderBelow.h"
#include "platform/OutsideFile.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

Error folderError(int code, const QString& message, const QString& path = {}) {
    QVariantMap info;
    if (!path.isEmpty())
        info.insert(QStringLiteral("path"), path);
    return makeError(kSyncFolderErrorDomain, code, message, info);
}

bool isWritableFolder(const QString& path) {
    return QFileInfo(path).isDir() &&
           ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

// A name of a file directly inside the document folder.
bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The descriptor of the lock file, closed when the lock is gone.
struct LockFile {
    explicit LockFile(const QString& path)
        : fd(openLockFile(path)) {}
    ~LockFile() {
        if (fd >= 0)
            ::close(fd);
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    int fd;
};

// Takes the lock file's lock, waiting at most `waitMs` for another holder to let go; 0, or the
// errno of the failure (EWOULDBLOCK when the wait ran out). The lock goes with the descriptor.
int lockWithin(int fd, int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err != EWOULDBLOCK || deadline.hasExpired())
            return err;
        QThread::msleep(20);
    }
}

} // namespace

SyncFolder& SyncFolder::shared() {
    static SyncFolder folder(UserDefaults::standard());
    return folder;
}

SyncFolder::SyncFolder(UserDefaults& settings)
    : m_settings(settings) {}

std::optional<QString> SyncFolder::folder() const {
    const QString chosen = m_settings.stringForKey(kFolderKey);
    if (chosen.isEmpty() || !QDir::isAbsolutePath(chosen) || !isWritableFolder(chosen))
        return std::nullopt;
    return QFileInfo(chosen).canonicalFilePath();
}

Status SyncFolder::setFolder(const QString& path) {
    if (path.isEmpty()) {
        m_settings.remove(kFolderKey);
        return m_settings.synchronize();
    }
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!isWritableFolder(absolute))
        return folderError(
            NotSignedIn,
            QStringLiteral("The folder “%1” does not exist or cannot be written.").arg(absolute),
            absolute);
    m_settings.setString(kFolderKey, absolute);
    return m_settings.synchronize();
}

Result<QString> SyncFolder::signedInFolder() const {
    if (auto root = folder())
        return *root;
    return folderError(NotSignedIn, QStringLiteral("No sync folder is set, or the folder it names "
                                                   "does not exist or cannot be written."));
}

QString SyncFolder::storePath() const {
    const auto root = folder();
    return root ? *root + QLatin1Char('/') + kStoreFileName : QString();
}

Result<Dict> SyncFolder::readStore(const QString& root) {
    const QString path = root + QLatin1Char('/') + kStoreFileName;
    const Result<QByteArray> bytes = outsidefile::read(root, kStoreFileName, kMaxStoreBytes);
    if (!bytes) {
        if (bytes.error().code == outsidefile::Missing)
            return Dict();
        return folderError(Unreadable,
                           QStringLiteral("The sync folder’s %1 cannot be read: %2")
                               .arg(kStoreFileName, bytes.error().message),
                           path);
    }
    const auto list = plist::read(*bytes);
    QString reason;
    if (!list)
        reason = list.error().message;
    else if (list->typeId() != QMetaType::QVariantMap)
        reason = QStringLiteral("its top level is no dictionary");
    if (!reason.isEmpty())
        return folderError(Damaged,
                           QStringLiteral("The sync folder’s %1 is damaged (%2); it is left as it "
                                          "is: remove it, or restore it from the sync tool’s "
                                          "history, to synchronize again.")
                               .arg(kStoreFileName, reason),
                           path);
    return list->toMap();
}

Result<Dict> SyncFolder::values() const {
    const auto root = signedInFolder();
    if (!root)
        return root.error();
    return readStore(*root);
}

Status SyncFolder::update(const Change& change) {
    const auto root = signedInFolder();
    if (!root)
        return root.error();
    const QString path = *root + QLatin1Char('/') + kStoreFileName;
    std::lock_guard guard(m_mutex);
    const LockFile lockFile(*root + QLatin1Char('/') + lockFileName());
    if (lockFile.fd < 0)
        return folderError(NotLocked,
                           QStringLiteral("The sync folder cannot be locked for a change: %1")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))),
                           *root);
    // Whoever else holds the lock (another of the user's processes, or anyone the folder is
    // shared with) makes a change wait a while, never for ever.
    if (const int err = lockWithin(lockFile.fd, kLockWaitMs); err != 0)
        return folderError(
            NotLocked,
            err == EWOULDBLOCK
                ? QStringLiteral("The sync folder cannot be locked for a change: another "
                                 "Skyvessel or another program is changing it right now. "
                                 "Please try again in a moment.")
                : QStringLiteral("The sync folder cannot be locked for a change: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(err))),
            *root);
    auto stored = readStore(*root);
    if (!stored)
        return stored.error();
    Dict values = *stored;
    if (Status changed = change(values); !changed)
        return changed;
    const Result<FolderBelow> folder = FolderBelow::open(*root, {}, false);
    if (!folder)
        return folderError(Unwritable, folder.error().message, path);
    return folder->writeFile(kStoreFileName, plist::write(values, plist::Format::Xml));
}

QString SyncFolder::documentPath(const QString& name) const {
    const auto root = folder();
    if (!root || !isPlainName(name))
        return {};
    return *root + QLatin1Char('/') + kDocumentsFolderName + QLatin1Char('/') + name;
}

bool SyncFolder::hasDocument(const QString& name) const {
    const auto root = folder();
    return root && isPlainName(name) &&
           outsidefile::isRegularFile(*root, kDocumentsFolderName + QLatin1Char('/') + name);
}

SyncFolder::DocumentKind SyncFolder::documentKind(const QString& name) const {
    if (hasDocument(name))
        return DocumentKind::Regular;
    const auto root = folder();
    if (!root || !isPlainName(name))
        return DocumentKind::Missing;
    struct stat st {};
    const QByteArray documents = QFile::encodeName(*root + QLatin1Char('/') + kDocumentsFolderName);
    if (::lstat(documents.constData(), &st) != 0)
        return DocumentKind::Missing;
    if (S_ISLNK(st.st_mode))
        return DocumentKind::Link;
    if (::lstat((documents + '/' + QFile::encodeName(name)).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? DocumentKind::Missing
                                                   : DocumentKind::NotRegular;
    return S_ISLNK(st.st_mode) ? DocumentKind::Link : DocumentKind::NotRegular;
}

Result<QByteArray> SyncFolder::readDocument(const QString& name, qint64 maxBytes) const {
    if (!isPlainName(name))
        return folderError(BadName, QStringLiteral("“%1” is no name of a document.").arg(name));
    const auto root = signedInFolder();
    if (!root)
        return root.error();
    const QString path = documentPath(name);
    const Result<QByteArray> bytes =
        outsidefile::read(*root, kDocumentsFolderName + QLatin1Char('/') + name, maxBytes);
    if (bytes)
        return *bytes;
    if (bytes.error().code == outsidefile::Missing)
        return folderError(Missing,
                           QStringLiteral("The file “%1” couldn’t be opened because there is no "
                                          "such file.")
                               .arg(name),
                           path);
    return folderError(
        Unreadable,
        QStringLiteral("The file “%1” couldn’t be read: %2").arg(name, bytes.error().message),
        path);
}

Status SyncFolder::writeDocument(const QString& name, const QByteArray& bytes) {
    if (!isPlainName(name))
        return folderError(BadName, QStringLiteral("“%1” is no name of a document.").arg(name));
    const auto root = signedInFolder();
    if (!root)
        return root.error();
    const Result<FolderBelow> documents = FolderBelow::open(*root, kDocumentsFolderName, true);
    if (!documents)
        return folderError(Unwritable, documents.error().message,
                           *root + QLatin1Char('/') + kDocumentsFolderName);
    return documents->writeFile(name, bytes);
}

Status SyncFolder::removeDocument(const QString& name) {
    if (!isPlainName(name))
        return folderError(BadName, QStringLiteral("“%1” is no name of a document.").arg(name));
    const auto root = signedInFolder();
    if (!root)
        return root.error();
    const Result<FolderBelow> documents = FolderBelow::open(*root, kDocumentsFolderName, false);
    if (!documents) {
        if (documents.error().code == FolderBelow::Missing)
            return {};
        return folderError(Unwritable, documents.error().message,
                           *root + QLatin1Char('/') + kDocumentsFolderName);
    }
    return documents->removeFile(name);
}

} // namespace sv
