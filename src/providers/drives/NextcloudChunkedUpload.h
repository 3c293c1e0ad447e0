#pragma once

// Nextcloud's chunked upload: the file goes in pieces of 10,485,760 bytes into an upload
// directory of the user's uploads area ("skyvessel-chunked-upload-<SHA-1 of the local path>"),
// named "<first byte>-<last byte>" with 15 digits each, and one MOVE of "<directory>/.file" to
// the file's place in the files area assembles them; then the link share is made.
//
// The directory is deleted before it is made and after a failed chunk or MOVE, so chunks of an
// earlier attempt (say a longer file under the same path) are never assembled into this one.
// At most one chunk is in flight; the file is read from disk as it is sent.
//
// A process-wide registry (path → upload directory, cancelled flag) lets the caller's
// progress block stop an upload: a NO marks the entry cancelled, aborts the running request and
// deletes the directory. The flag stays until the upload's loop ends, so a cancelled upload
// never sends its next chunk nor the MOVE.
//
// Threads: start() returns at once (after a synchronous "Missing Nextcloud credentials"); the
// upload runs on the default-priority global queue; progress and every other completion are
// posted to the main queue.

#include "providers/drives/WebDavClientTypes.h"

#include <QString>
#include <optional>

namespace sv {

class NextcloudClient;

class NextcloudChunkedUpload {
public:
    static constexpr qint64 kChunkSize = 10485760;

    static void start(const NextcloudClient& client, const QString& path,
                      PageUploadCompletion completion, PageProgressCallback progress);
    static void cancel(const NextcloudClient& client, const QString& path);

    // "skyvessel-chunked-upload-" and the lower-case hex SHA-1 of the path's UTF-8 bytes.
    static QString uploadDirectoryName(const QString& path);
    // "%015llu-%015llu" of the first and last byte.
    static QString chunkName(qint64 first, qint64 last);
    // "<server>/remote.php/dav/uploads/<user>/<directory>".
    static QString uploadDirectoryUrl(const NextcloudClient& client, const QString& name);

    // The registry, for tests: whether the path has an entry, and whether it is cancelled.
    static bool isRegistered(const QString& path);
    static bool isChunkedUploadCancelled(const QString& path);
};

} // namespace sv
