#pragma once

// A small FTP client over libcurl for the upload branch: one control connection that logs in
// once and is reused by every later operation, a remote working directory kept by the client,
// explicit TLS (AUTH TLS on the control connection, protected data connections, certificates
// verified), passive or active data connections, uploads streamed from disk with progress and
// stop. Each operation blocks, so a client belongs to one background thread at a time.
//
// libcurl addresses files by URL rather than by a server-side working directory: the client
// remembers the directory it was told to change into and names every later path from the
// login directory, which libcurl returns to on a reused connection before descending.
//
// No text with a line break (CR or LF) or NUL ever reaches the control connection: a path,
// name or login that holds one is refused before anything is sent.

#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

struct FtpClientSettings {
    QString host;
    int port = 21;
    QString username; // empty: anonymous login
    QString password; // empty: none is sent
    bool passive = true;
    bool authTls = false; // explicit TLS; the login fails when the server has none
    int connectTimeoutSeconds = 15;
    int idleTimeoutSeconds = 60; // no reply or no data moving for this long fails
    QString extraCaBundlePath;   // PEM certificates trusted besides the system's
    qint64 uploadBufferBytes = 64 * 1024;

    // The defaults, with the extra CA bundle taken from $SV_EXTRA_CA_BUNDLE when set.
    static FtpClientSettings defaults();
};

class FtpClient {
public:
    // Called during transfers (at least about once a second) with the bytes sent so far and
    // the file's size; answering false stops the transfer, which then fails.
    using Progress = std::function<bool(qint64 sent, qint64 total)>;

    // Error codes of the client's own refusals; libcurl failures carry their CURLcode + 1000.
    enum ErrorCode {
        InvalidName = 1,
        NotConnected = 2,
        LocalFile = 3,
        Stopped = 4,
        Incomplete = 5
    };

    explicit FtpClient(FtpClientSettings settings);
    ~FtpClient(); // disconnects
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void setProgress(Progress progress);

    // Connects and logs in.
    Status connect();
    // Changes into `directory`: relative to the current directory, or absolute with a leading
    // "/". Fails, and stays where it was, when the server cannot change into it.
    Status changeRemoteDir(const QString& directory);
    // Creates `name` (a directory path relative to the current directory, or absolute).
    Status createRemoteDir(const QString& name);
    // Uploads a local file as `remoteName` inside the current directory, replacing a file of
    // that name only once the new one is complete: the bytes go to a temporary name beside it
    // (remoteTemporaryName), the server's size of it (SIZE, where offered) must be the file's
    // (Incomplete otherwise), then RNFR/RNTO give it its name. Where the server keeps an
    // existing name, the old file is removed (DELE) just before that rename. A failed upload
    // removes its temporary (best effort).
    Status putFile(const QString& localPath, const QString& remoteName);
    // As putFile, reporting progress; `chunkSize` bounds libcurl's upload buffer.
    Status largeFileUpload(const QString& localPath, const QString& remoteName, qint64 chunkSize);
    // Removes a remote file (DELE) or an empty directory (RMD); `path` is relative to the
    // current directory, or absolute.
    Status deleteRemoteFile(const QString& path);
    Status removeRemoteDir(const QString& path);
    // Sends QUIT and closes the connection; nothing happens when not connected.
    void disconnect();

    bool isConnected() const;
    // The current directory as the client names it from the login directory ("" there).
    QString currentRemoteDir() const;
    // Back to the login directory, without asking the server.
    void resetRemoteDir();
    // What went wrong in the last failed operation: libcurl's account and the server's last
    // reply. Never holds the password.
    QString lastErrorText() const;
    // The last operation was stopped by the progress callback.
    bool wasStopped() const;

private:
    struct State;
    Status removeEntry(const QString& path, const char* verb);
    std::unique_ptr<State> m_state;
};

} // namespace sv
