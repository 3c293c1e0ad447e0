// The ZIP module: archives written with libzip.
#include "platform/Log.h"
#include "platform/ModuleHost.h"
#include "store/services/ZipArchiveWriterModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace sv {

namespace {

// Deeper trees are refused rather than walked without end (a bind mount can loop).
constexpr int kMaximumDepth = 256;

QString errnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

Error archiveError(int code, const QString& message, const QString& path = {}) {
    QVariantMap info;
    if (!path.isEmpty())
        info.insert(QStringLiteral("path"), path);
    return makeError(kArchiveErrorDomain, code, message, info);
}

QString displayPath(const QByteArray& nativePath) {
    return QFile::decodeName(nativePath);
}

// One file read on demand while libzip writes the archive. The descriptor is open only while
// this entry is being written, so a folder of any size needs one descriptor at a time.
struct FileSource {
    QByteArray path;
    bool followLinks = true;
    qint64 size = 0;
    std::time_t modified = 0;
    qint64 bufferSize = ZipArchiveWriter::kDefaultBufferSize;
    int fd = -1;
    qint64 remaining = 0;
    zip_error_t error{};
    std::shared_ptr<QString> failedFile;

    zip_int64_t fail(int zipCode, int err) {
        zip_error_set(&error, zipCode, err);
        if (failedFile->isEmpty())
            *failedFile = displayPath(path);
        return -1;
    }
};

zip_int64_t fileSourceCallback(void* userdata, void* data, zip_uint64_t length,
                               zip_source_cmd_t command) {
    auto* source = static_cast<FileSource*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN: {
        int flags = O_RDONLY | O_CLOEXEC;
        if (!source->followLinks)
            flags |= O_NOFOLLOW;
        source->fd = ::open(source->path.constData(), flags);
        if (source->fd < 0)
            return source->fail(ZIP_ER_OPEN, errno);
        struct stat st {};
        if (::fstat(source->fd, &st) != 0 || !S_ISREG(st.st_mode))
            return source->fail(ZIP_ER_OPEN, EINVAL);
        source->remaining = source->size;
        return 0;
    }
    case ZIP_SOURCE_READ: {
        if (source->remaining == 0)
            return 0;
        const qint64 wanted =
            std::min<qint64>({static_cast<qint64>(length), source->bufferSize, source->remaining});
        ssize_t got;
        do {
            got = ::read(source->fd, data, static_cast<size_t>(wanted));
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            return source->fail(ZIP_ER_READ, errno);
        // A file that shrank while it was archived would give an entry that is not the file.
        if (got == 0)
            return source->fail(ZIP_ER_INCONS, 0);
        source->remaining -= got;
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        if (source->fd >= 0)
            ::close(source->fd);
        source->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
        if (st == nullptr)
            return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = static_cast<zip_uint64_t>(source->size);
        st->mtime = source->modified;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        if (source->fd >= 0)
            ::close(source->fd);
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Moves `from` to `to` unless `to` exists. rename(2) would silently replace it.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without RENAME_NOREPLACE: link(2) refuses an existing name as well.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

bool isSafeRelativePath(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

class LibzipArchiveWriter final : public ZipArchiveWriter {
public:
    LibzipArchiveWriter(QString path, QByteArray partialPath, zip* archive);
    ~LibzipArchiveWriter() override;

    QString path() const override { return m_path; }
    Status addEntry(const QString& relativePath, const QString& baseFolder, Compression compression,
                    qint64 bufferSize) override;
    Status addFile(const QString& entryName, const QByteArray& nativePath, Compression compression,
                   qint64 bufferSize, bool followLinks) override;
    Status addFolder(const QString& entryName, const QByteArray& nativePath,
                     Compression compression) override;
    Status addDirectory(const QString& entryName, std::time_t modified, unsigned mode) override;
    Status addSymbolicLink(const QString& entryName, const QByteArray& target,
                           std::time_t modified) override;
    Status commit() override;
    qint64 entryCount() const override { return m_entryCount; }

    static Result<std::unique_ptr<ZipArchiveWriter>> create(const QString& path,
                                                            QString (*randomName)(qsizetype));

private:
    Status addFolderLevel(const QString& prefix, const QByteArray& nativePath,
                          Compression compression, int depth);
    Status finishEntry(qint64 index, const QString& entryName, Compression compression,
                       std::time_t modified, unsigned mode);
    Error libzipError(int code, const QString& message) const;
    void discard();

    QString m_path;
    QByteArray m_partialPath;
    zip* m_archive = nullptr;
    qint64 m_entryCount = 0;
    // The file that failed while the archive was written, for the error message.
    std::shared_ptr<QString> m_failedFile = std::make_shared<QString>();
};

LibzipArchiveWriter::LibzipArchiveWriter(QString path, QByteArray partialPath, zip* archive)
    : m_path(std::move(path))
    , m_partialPath(std::move(partialPath))
    , m_archive(archive) {}

LibzipArchiveWriter::~LibzipArchiveWriter() {
    discard();
}

Result<std::unique_ptr<ZipArchiveWriter>>
LibzipArchiveWriter::create(const QString& path, QString (*randomName)(qsizetype)) {
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    const QByteArray native = QFile::encodeName(absolute);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0)
        return archiveError(archiveerror::kDestinationExists,
                            QStringLiteral("The archive “%1” already exists.").arg(absolute),
                            absolute);
    const QString folder = info.absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return archiveError(archiveerror::kCreateFailed,
                            QStringLiteral("The archive “%1” cannot be created: %2.")
                                .arg(absolute, errnoText(errno)),
                            absolute);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Not derived from the archive's name, which may already be as long as a name can be.
        const QString partial =
            folder + QStringLiteral("/.archive-") + randomName(12) + QStringLiteral(".partial");
        const QByteArray partialNative = QFile::encodeName(partial);
        int code = 0;
        zip* archive = zip_open(partialNative.constData(), ZIP_CREATE | ZIP_EXCL, &code);
        if (archive != nullptr)
            return std::unique_ptr<ZipArchiveWriter>(
                new LibzipArchiveWriter(absolute, partialNative, archive));
        if (code == ZIP_ER_EXISTS)
            continue;
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return archiveError(
            archiveerror::kCreateFailed,
            QStringLiteral("The archive “%1” cannot be created: %2.").arg(absolute, reason),
            absolute);
    }
    return archiveError(archiveerror::kCreateFailed,
                        QStringLiteral("The archive “%1” cannot be created.").arg(absolute),
                        absolute);
}

Error LibzipArchiveWriter::libzipError(int code, const QString& message) const {
    return archiveError(code,
                        message + QStringLiteral(": ") +
                            QString::fromUtf8(zip_strerror(m_archive)) + QLatin1Char('.'),
                        m_path);
}

Status LibzipArchiveWriter::addEntry(const QString& relativePath, const QString& baseFolder,
                                     Compression compression, qint64 bufferSize) {
    // "../x" or "/x" would make an archive that writes outside the folder it is unpacked in.
    if (!isSafeRelativePath(relativePath))
        return archiveError(
            archiveerror::kAddFailed,
            QStringLiteral("“%1” is not a valid name for an archive entry.").arg(relativePath));
    return addFile(relativePath, QFile::encodeName(baseFolder + QLatin1Char('/') + relativePath),
                   compression, bufferSize, true);
}

Status LibzipArchiveWriter::addFile(const QString& entryName, const QByteArray& nativePath,
                                    Compression compression, qint64 bufferSize, bool followLinks) {
    const QString shown = displayPath(nativePath);
    struct stat st {};
    const int statResult =
        followLinks ? ::stat(nativePath.constData(), &st) : ::lstat(nativePath.constData(), &st);
    if (statResult != 0)
        return archiveError(
            errno == ENOENT ? archiveerror::kNoSuchFile : archiveerror::kUnreadable,
            QStringLiteral("The file “%1” cannot be read: %2.").arg(shown, errnoText(errno)),
            shown);
    if (!S_ISREG(st.st_mode))
        return archiveError(archiveerror::kUnreadable,
                            QStringLiteral("“%1” is not a regular file.").arg(shown), shown);
    // Found now rather than when the archive is written, so the message names the file.
    if (::access(nativePath.constData(), R_OK) != 0)
        return archiveError(
            archiveerror::kUnreadable,
            QStringLiteral("The file “%1” cannot be read: %2.").arg(shown, errnoText(errno)),
            shown);

    auto* source = new FileSource;
    source->path = nativePath;
    source->followLinks = followLinks;
    source->size = st.st_size;
    source->modified = st.st_mtime;
    source->bufferSize = std::max<qint64>(1, bufferSize);
    source->failedFile = m_failedFile;
    zip_error_init(&source->error);
    zip_source_t* zipSource = zip_source_function(m_archive, fileSourceCallback, source);
    if (zipSource == nullptr) {
        zip_error_fini(&source->error);
        delete source;
        return libzipError(archiveerror::kAddFailed,
                           QStringLiteral("The file “%1” cannot be added").arg(shown));
    }
    const zip_int64_t index =
        zip_file_add(m_archive, entryName.toUtf8().constData(), zipSource, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(zipSource);
        return libzipError(archiveerror::kAddFailed,
                           QStringLiteral("The file “%1” cannot be added").arg(shown));
    }
    return finishEntry(index, entryName, compression, st.st_mtime, S_IFREG | (st.st_mode & 07777));
}

Status LibzipArchiveWriter::addDirectory(const QString& entryName, std::time_t modified,
                                         unsigned mode) {
    QString name = entryName;
    if (!name.endsWith(QLatin1Char('/')))
        name.append(QLatin1Char('/'));
    const zip_int64_t index = zip_dir_add(m_archive, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
    if (index < 0)
        return libzipError(archiveerror::kAddFailed,
                           QStringLiteral("The folder “%1” cannot be added").arg(entryName));
    return finishEntry(index, name, Compression::Store, modified, S_IFDIR | (mode & 07777));
}

Status LibzipArchiveWriter::addSymbolicLink(const QString& entryName, const QByteArray& target,
                                            std::time_t modified) {
    // libzip frees the copy once the archive is written or discarded.
    void* copy = std::malloc(static_cast<size_t>(std::max<qsizetype>(1, target.size())));
    if (copy == nullptr)
        return archiveError(archiveerror::kAddFailed,
                            QStringLiteral("The link “%1” cannot be added.").arg(entryName));
    std::memcpy(copy, target.constData(), static_cast<size_t>(target.size()));
    zip_source_t* zipSource =
        zip_source_buffer(m_archive, copy, static_cast<zip_uint64_t>(target.size()), 1);
    if (zipSource == nullptr) {
        std::free(copy);
        return libzipError(archiveerror::kAddFailed,
                           QStringLiteral("The link “%1” cannot be added").arg(entryName));
    }
    const zip_int64_t index =
        zip_file_add(m_archive, entryName.toUtf8().constData(), zipSource, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(zipSource);
        return libzipError(archiveerror::kAddFailed,
                           QStringLiteral("The link “%1” cannot be added").arg(entryName));
    }
    return finishEntry(index, entryName, Compression::Store, modified, S_IFLNK | 0777);
}

Status LibzipArchiveWriter::finishEntry(qint64 index, const QString& entryName,
                                        Compression compression, std::time_t modified,
                                        unsigned mode) {
    const auto idx = static_cast<zip_uint64_t>(index);
    const zip_int32_t method = compression == Compression::Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    // Unix type and permissions in the upper half; the MS-DOS folder bit for other unpackers.
    zip_uint32_t attributes = static_cast<zip_uint32_t>(mode & 0xffff) << 16;
    if (S_ISDIR(mode))
        attributes |= 0x10;
    if (zip_set_file_compression(m_archive, idx, method, 0) != 0 ||
        zip_file_set_mtime(m_archive, idx, modified, 0) != 0 ||
        zip_file_set_external_attributes(m_archive, idx, 0, ZIP_OPSYS_UNIX, attributes) != 0)
        return libzipError(archiveerror::kAddFailed,
                           QStringLiteral("The entry “%1” cannot be added").arg(entryName));
    ++m_entryCount;
    return {};
}

Status LibzipArchiveWriter::addFolder(const QString& entryName, const QByteArray& nativePath,
                                      Compression compression) {
    struct stat st {};
    if (::stat(nativePath.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return archiveError(
            archiveerror::kNoSuchFile,
            QStringLiteral("The folder “%1” does not exist.").arg(displayPath(nativePath)),
            displayPath(nativePath));
    QString prefix = entryName;
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix.append(QLatin1Char('/'));
    if (Status s = addDirectory(prefix, st.st_mtime, st.st_mode); !s)
        return s;
    return addFolderLevel(prefix, nativePath, compression, 1);
}

Status LibzipArchiveWriter::addFolderLevel(const QString& prefix, const QByteArray& nativePath,
                                           Compression compression, int depth) {
    const QString shown = displayPath(nativePath);
    if (depth > kMaximumDepth)
        return archiveError(
            archiveerror::kTooDeep,
            QStringLiteral("The folder “%1” is nested too deeply to archive.").arg(shown), shown);
    DIR* dir = ::opendir(nativePath.constData());
    if (dir == nullptr)
        return archiveError(
            archiveerror::kUnreadable,
            QStringLiteral("The folder “%1” cannot be read: %2.").arg(shown, errnoText(errno)),
            shown);
    std::vector<QByteArray> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        return archiveError(
            archiveerror::kUnreadable,
            QStringLiteral("The folder “%1” cannot be read: %2.").arg(shown, errnoText(readError)),
            shown);
    std::sort(names.begin(), names.end());

    for (const QByteArray& name : names) {
        const QByteArray child = nativePath + '/' + name;
        const QString entry = prefix + QString::fromUtf8(name);
        struct stat st {};
        if (::lstat(child.constData(), &st) != 0)
            return archiveError(archiveerror::kUnreadable,
                                QStringLiteral("The file “%1” cannot be read: %2.")
                                    .arg(displayPath(child), errnoText(errno)),
                                displayPath(child));
        Status added;
        if (S_ISDIR(st.st_mode)) {
            added = addDirectory(entry + QLatin1Char('/'), st.st_mtime, st.st_mode);
            if (added)
                added = addFolderLevel(entry + QLatin1Char('/'), child, compression, depth + 1);
        } else if (S_ISLNK(st.st_mode)) {
            QByteArray target(static_cast<qsizetype>(PATH_MAX), '\0');
            const ssize_t length = ::readlink(child.constData(), target.data(), target.size());
            if (length < 0)
                return archiveError(archiveerror::kUnreadable,
                                    QStringLiteral("The link “%1” cannot be read: %2.")
                                        .arg(displayPath(child), errnoText(errno)),
                                    displayPath(child));
            target.truncate(length);
            added = addSymbolicLink(entry, target, st.st_mtime);
        } else if (S_ISREG(st.st_mode)) {
            added = addFile(entry, child, compression, kDefaultBufferSize, false);
        } else {
            SV_LOG_WARNING(
                QStringLiteral("[ZIP]: Skipping special file %1").arg(displayPath(child)));
            continue;
        }
        if (!added)
            return added;
    }
    return {};
}

Status LibzipArchiveWriter::commit() {
    if (m_archive == nullptr)
        return archiveError(archiveerror::kWriteFailed,
                            QStringLiteral("The archive “%1” was already written.").arg(m_path),
                            m_path);
    // libzip writes no file at all for an archive without entries.
    if (m_entryCount == 0)
        return archiveError(
            archiveerror::kEmpty,
            QStringLiteral("There is nothing to put into the archive “%1”.").arg(m_path), m_path);
    m_failedFile->clear();
    if (zip_close(m_archive) != 0) {
        Error error =
            !m_failedFile->isEmpty()
                ? archiveError(archiveerror::kUnreadable,
                               QStringLiteral("The file “%1” could not be archived: %2.")
                                   .arg(*m_failedFile, QString::fromUtf8(zip_strerror(m_archive))),
                               *m_failedFile)
                : libzipError(archiveerror::kWriteFailed,
                              QStringLiteral("The archive “%1” could not be written").arg(m_path));
        discard();
        return error;
    }
    m_archive = nullptr;
    if (const int err = renameNoReplace(m_partialPath, QFile::encodeName(m_path)); err != 0) {
        ::unlink(m_partialPath.constData());
        m_partialPath.clear();
        if (err == EEXIST)
            return archiveError(archiveerror::kDestinationExists,
                                QStringLiteral("The archive “%1” already exists.").arg(m_path),
                                m_path);
        return archiveError(archiveerror::kWriteFailed,
                            QStringLiteral("The archive “%1” could not be written: %2.")
                                .arg(m_path, errnoText(err)),
                            m_path);
    }
    m_partialPath.clear();
    return {};
}

void LibzipArchiveWriter::discard() {
    if (m_archive != nullptr) {
        zip_discard(m_archive);
        m_archive = nullptr;
    }
    // Only set while a written archive waits to be moved into place.
    if (!m_partialPath.isEmpty()) {
        struct stat st {};
        if (::lstat(m_partialPath.constData(), &st) == 0)
            ::unlink(m_partialPath.constData());
        m_partialPath.clear();
    }
}

const ZipArchiveWriterModule kTable{&LibzipArchiveWriter::create};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
