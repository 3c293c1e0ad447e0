#include "platform/RotatingLogFile.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

Error fileError(const QString& what, const QString& path, int err) {
    return makeError(
        QStringLiteral("NSPOSIXErrorDomain"), err,
        QStringLiteral("%1 “%2”: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(err))),
        {{QStringLiteral("path"), path}});
}

} // namespace

RotatingLogFile::RotatingLogFile(Options options)
    : m_options(std::move(options)) {
    m_options.maximumFiles = std::max(1, m_options.maximumFiles);
}

RotatingLogFile::~RotatingLogFile() {
    close();
}

QDateTime RotatingLogFile::now() const {
    return m_options.clock ? m_options.clock().toUTC() : QDateTime::currentDateTimeUtc();
}

QDateTime RotatingLogFile::creationTimeOf(const QString& fileName) const {
    const QString prefix = m_options.baseName + QLatin1Char('-');
    if (!fileName.startsWith(prefix) || !fileName.endsWith(QLatin1String(".log")))
        return {};
    const QString stamp =
        fileName.mid(prefix.size(), fileName.size() - prefix.size() - 4 /* ".log" */);
    if (stamp.size() != kStampFormat.size())
        return {};
    QDateTime t = QDateTime::fromString(stamp, kStampFormat);
    if (!t.isValid())
        return {};
    t.setTimeSpec(Qt::UTC);
    return t;
}

QStringList RotatingLogFile::logFiles() const {
    QDir dir(m_options.folder);
    struct Entry {
        QDateTime created;
        QString path;
    };
    std::vector<Entry> entries;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (info.isSymLink())
            continue;
        const QDateTime created = creationTimeOf(info.fileName());
        if (created.isValid())
            entries.push_back({created, info.absoluteFilePath()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.created != b.created ? a.created < b.created : a.path < b.path;
    });
    QStringList paths;
    for (const Entry& e : entries)
        paths << e.path;
    return paths;
}

void RotatingLogFile::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_size = 0;
}

Status RotatingLogFile::openExisting(const QString& path, const QDateTime& created) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fileError(QStringLiteral("Could not open the log file"), path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        ::close(fd);
        return fileError(QStringLiteral("Could not use the log file"), path, EPERM);
    }
    ::fchmod(fd, 0600);
    m_fd = fd;
    m_path = path;
    m_created = created;
    m_size = st.st_size;
    return {};
}

Status RotatingLogFile::openNew() {
    QDateTime created = now();
    // Two rolls within one millisecond (or a clock that went back) must not reuse a name.
    for (int attempt = 0; attempt < 1000; ++attempt, created = created.addMSecs(1)) {
        const QString path = m_options.folder + QLatin1Char('/') + m_options.baseName +
                             QLatin1Char('-') + created.toString(kStampFormat) +
                             QStringLiteral(".log");
        const int fd =
            ::open(QFile::encodeName(path).constData(),
                   O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fileError(QStringLiteral("Could not create the log file"), path, errno);
        ::fchmod(fd, 0600); // the umask may have taken bits away, never added any
        m_fd = fd;
        m_path = path;
        m_created = created;
        m_size = 0;
        return {};
    }
    return fileError(QStringLiteral("Could not create the log file"), m_options.folder, EEXIST);
}

Status RotatingLogFile::ensureOpen() {
    if (m_fd >= 0) {
        struct stat st {};
        // A file removed behind our back would swallow every later line: start a new one.
        const bool gone = ::fstat(m_fd, &st) != 0 || st.st_nlink == 0;
        const qint64 age = m_created.secsTo(now());
        if (!gone && age < m_options.rollIntervalSeconds && m_size < m_options.maximumFileSize)
            return {};
        close();
        if (Status s = openNew(); !s)
            return s;
        prune();
        return {};
    }
    if (Status s = paths::makeFolder(m_options.folder, 0700); !s)
        return s;
    const QStringList existing = logFiles();
    if (!existing.isEmpty()) {
        const QString newest = existing.last();
        const QDateTime created = creationTimeOf(QFileInfo(newest).fileName());
        const qint64 age = created.secsTo(now());
        if (age >= 0 && age < m_options.rollIntervalSeconds &&
            QFileInfo(newest).size() < m_options.maximumFileSize &&
            openExisting(newest, created).ok()) {
            prune();
            return {};
        }
    }
    if (Status s = openNew(); !s)
        return s;
    prune();
    return {};
}

void RotatingLogFile::prune() {
    QStringList files = logFiles();
    files.removeAll(m_path);
    // The current file counts as one of the kept files.
    while (files.size() > m_options.maximumFiles - 1)
        QFile::remove(files.takeFirst());
}

Status RotatingLogFile::append(const QByteArray& bytes) {
    if (Status s = ensureOpen(); !s)
        return s;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            const QString path = m_path;
            close();
            return fileError(QStringLiteral("Could not write the log file"), path, err);
        }
        data += n;
        left -= n;
        m_size += n;
    }
    return {};
}

} // namespace sv
