#pragma once

// Reads a file front to back in chunks with plain read(2) calls, so that a file of any size
// streams through one caller buffer and a read error is told apart from the end of the file.

#include <QString>

namespace sv {

// The smallest read the file digests make, whatever chunk size they are given: fewer system
// calls, and a digest does not depend on how its input is split.
inline constexpr qsizetype kMinimumFileReadSize = 65536;

class FileChunkReader {
public:
    explicit FileChunkReader(const QString& path);
    ~FileChunkReader();
    FileChunkReader(const FileChunkReader&) = delete;
    FileChunkReader& operator=(const FileChunkReader&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // errno of the failed open or read, 0 when nothing failed.
    int error() const { return m_error; }
    // Up to `capacity` bytes into `buffer`: the count read, 0 at the end, -1 on a read error.
    qsizetype read(char* buffer, qsizetype capacity);

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace sv
