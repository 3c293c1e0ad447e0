#pragma once

// The client of the `nextcloud` connection type: the file goes into the user's files area over
// WebDAV ("<server>/remote.php/dav/files/<user>/<folder>/<name>"), then a public read-only link
// share is made through the OCS share interface, whose link is the upload's link. With
// `webdav_chunked` on, uploads go in pieces through the uploads area (NextcloudChunkedUpload).
//
// Threads: the PUT is synchronous on the caller's thread and reports its own failures there;
// the share runs asynchronously and reports on the main queue. Deletion is synchronous.
// The password is the keyring item "connection-<key>-nextcloud".

#include "platform/Dict.h"
#include "providers/drives/WebDavClientTypes.h"
#include "providers/drives/WebDavRequest.h"

#include <QString>
#include <optional>

namespace sv {

class NextcloudClient {
public:
    explicit NextcloudClient(Dict connection, std::optional<QString> password = std::nullopt);

    void uploadFileAtPath(const QString& path, const PageUploadCompletion& completion,
                          const PageProgressCallback& progress);
    void uploadFileAtPathChunked(const QString& path, const PageUploadCompletion& completion,
                                 const PageProgressCallback& progress);
    void cancelChunkedUploadForFilePath(const QString& path);
    // `identifier`: the file's name below the connection's folder.
    void deleteFileWithIdentifier(const QString& identifier,
                                  const PageDeleteCompletion& completion);

    // The server without a trailing "/".
    QString server() const;
    // The user's files area with the folder, encoded, without a trailing "/".
    QString filesBase() const;
    // The folder and the file name, as the share names the file ("/<name>" without a folder).
    QString sharePath(const QString& fileName) const;
    // The body of the share request: form fields, each value encoded.
    QByteArray shareBody(const QString& fileName) const;

    // Makes the public link share of an uploaded file and completes on the main queue.
    void share(const QString& fileName, const PageUploadCompletion& completion) const;

    webdav::Credentials credentials() const;

private:
    Dict m_connection;
    std::optional<QString> m_password;
};

} // namespace sv
