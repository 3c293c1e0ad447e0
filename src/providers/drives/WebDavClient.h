#pragma once

// The client of the `webdav` and `fastmail` connection types: plain uploads, uploads into a
// landing-page folder (the folder, its index.html, the file) and deletions. Every operation is
// synchronous on the caller's thread and calls its completion exactly once before it returns.
//
// A `webdav` connection names the server folder in `webdav_server` (a URL); a `fastmail`
// connection names a folder on the Fastmail Files WebDAV host (a setting), which a plain upload
// creates first with a MKCOL in absolute form. `webdav_url` is the public base of the links.
// The password is the keyring item "connection-<key>-webdav" or "-fastmail".

#include "platform/Dict.h"
#include "providers/drives/WebDavClientTypes.h"
#include "providers/drives/WebDavRequest.h"

#include <QString>
#include <optional>

namespace sv {

class WebDavClient {
public:
    enum class Kind { WebDav, Fastmail };

    // `password` stands in for the keyring item (tests, connection tests of unsaved pages).
    WebDavClient(Kind kind, Dict connection, std::optional<QString> password = std::nullopt);
    // The client of a record's `uploadMethod`: "fastmail" or, for anything else, WebDAV.
    static WebDavClient forConnection(const Dict& connection);

    Kind kind() const { return m_kind; }

    void uploadFileAtPath(const QString& path, const PageUploadCompletion& completion,
                          const PageProgressCallback& progress);
    void uploadFileAtPath(const QString& path, const QString& landingPage,
                          const QString& landingPageIdentifier,
                          const PageUploadCompletion& completion,
                          const PageProgressCallback& progress);
    // `identifier`: a path below the connection's folder ("name", "folder/name", "folder").
    void deleteFileWithIdentifier(const QString& identifier,
                                  const PageDeleteCompletion& completion);

    static QString MIMETypeFileName(const QString& fileName, const QString& defaultMimeType);

    // The folder that receives uploads, as a URL without a trailing "/".
    QString serverBase() const;
    // The public base of the links, without a trailing "/".
    QString publicBase() const;

private:
    struct Texts;
    const Texts& texts() const;
    webdav::Credentials credentials() const;
    webdav::Exchange put(const QString& url, const QString& fileName, HttpBody body,
                         const PageProgressCallback& progress, const QString& what) const;

    Kind m_kind;
    Dict m_connection;
    std::optional<QString> m_password;
};

} // namespace sv
