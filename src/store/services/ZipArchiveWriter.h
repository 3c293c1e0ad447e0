#pragma once

// Writes a new standard ZIP archive. Entries are collected first and their files are read when
// the archive is committed, in chunks, so a large folder is streamed and never held in memory.
// Entry names are stored as UTF-8 (with the UTF-8 flag when they are not plain ASCII).
//
// The archive is built under a hidden name next to its destination and moved into place only
// when it is complete, and never over an existing file: a failure leaves nothing behind.
// Symbolic links inside a folder are stored as links (their target text), never followed, so
// an archive of a folder holds nothing from outside it. Other special files (pipes, sockets,
// devices) are skipped with a warning.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ctime>
#include <memory>

namespace sv {

inline const QString kArchiveErrorDomain = QStringLiteral("ArchiveErrorDomain");

namespace archiveerror {
inline constexpr int kCreateFailed = 1;
inline constexpr int kDestinationExists = 2;
inline constexpr int kNoSuchFile = 3;
inline constexpr int kUnreadable = 4;
inline constexpr int kAddFailed = 5;
inline constexpr int kWriteFailed = 6;
inline constexpr int kEmpty = 7;
inline constexpr int kTooDeep = 8;
} // namespace archiveerror

class ZipArchiveWriter {
public:
    enum class Compression { Store, Deflate };

    static constexpr qint64 kDefaultBufferSize = 16384;

    // Starts a new archive that commit() will place at `path`. Fails when something already
    // exists there or the folder of `path` cannot be written. (libzip is loaded with the first
    // archive, in a module.)
    static Result<std::unique_ptr<ZipArchiveWriter>> create(const QString& path);

    // Throws away everything unless commit() succeeded.
    virtual ~ZipArchiveWriter() = default;
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

    virtual QString path() const = 0;

    // Adds the file baseFolder/relativePath under the entry name relativePath, read in chunks of
    // `bufferSize` bytes when the archive is written.
    virtual Status addEntry(const QString& relativePath, const QString& baseFolder,
                            Compression compression = Compression::Deflate,
                            qint64 bufferSize = kDefaultBufferSize) = 0;
    // Adds the file at `path` under `entryName`. With followLinks false a symbolic link at
    // `path` is refused when the file is read.
    virtual Status addFile(const QString& entryName, const QByteArray& nativePath,
                           Compression compression = Compression::Deflate,
                           qint64 bufferSize = kDefaultBufferSize, bool followLinks = true) = 0;
    // Adds the folder at `path` as "entryName/" and everything inside it, sorted by name.
    // An unreadable file or folder inside fails the whole call.
    virtual Status addFolder(const QString& entryName, const QByteArray& nativePath,
                             Compression compression = Compression::Deflate) = 0;
    virtual Status addDirectory(const QString& entryName, std::time_t modified, unsigned mode) = 0;
    virtual Status addSymbolicLink(const QString& entryName, const QByteArray& target,
                                   std::time_t modified) = 0;

    // Writes the archive and moves it to its destination. A destination that appeared in the
    // meantime is kept and the call fails.
    virtual Status commit() = 0;

    virtual qint64 entryCount() const = 0;

protected:
    ZipArchiveWriter() = default;
};

} // namespace sv
