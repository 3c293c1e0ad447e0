#pragma once

// The one request routine of the WebDAV, Fastmail Files and Nextcloud clients: a synchronous
// HTTP request with Basic authentication, an optional body (a file is streamed, never read
// whole) and progress through a DriveEventCallback. TLS follows the address's scheme, in any
// letter case, with certificate and host-name checks on; the port is the address's own or the
// scheme's (443 or 80). A request that did not complete is a transport failure with the
// client's error text; an answer of any status is an answer, the caller decides what it means.
//
// Also here: the names and paths these clients put into addresses. Every name is
// percent-encoded as one path segment, so "a#b c.png" is stored under that very name and the
// link names the same object; a name that is empty, ".", "..", or holds "/" or a control
// character is refused, so nothing can be written outside the connection's folder.

#include "platform/Dict.h"
#include "platform/HttpBody.h"
#include "platform/HttpHeaders.h"
#include "transports/DriveEventCallback.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace sv::webdav {

struct Credentials {
    QString user;
    QString password; // empty: none is sent
};

struct Request {
    QByteArray verb = "PUT";
    QString url;              // already encoded
    QByteArray requestTarget; // empty: the address's path
    QByteArray contentType;   // empty: none
    HttpHeaders extraHeaders;
    HttpBody body;
    std::shared_ptr<DriveEventCallback> events; // progress of uploads; may be empty
};

struct Exchange {
    bool completed = false; // false: a transport failure, see errorText
    int status = 0;
    QByteArray body;
    QString errorText;

    bool isBelow300() const { return completed && status < 300; }
    bool is2xx() const { return completed && status >= 200 && status < 300; }
    // A DELETE that removed everything: any 2xx but 207, whose multi-status lists the members
    // that could not be removed.
    bool deletedAll() const { return is2xx() && status != 207; }
};

// The connection's user (`webdav_username`) and its keyring password, or `password` when given.
Credentials credentialsOf(const Dict& connection, const std::optional<QString>& password);
// Progress of an upload request for the caller's block: a false answer stops the request.
std::shared_ptr<DriveEventCallback> stoppableProgress(std::function<bool(double)> progress);

// Sends one request and logs its failure (the error text, or the body of a status of 300 and
// above) at error level under `what`.
Exchange send(const Credentials& credentials, const Request& request, const QString& what);

// "Basic " and the Base64 of "user:password".
QByteArray basicAuthorization(const Credentials& credentials);
// The address with its scheme in lower case and a missing path made "/"; the same text when
// it is not an http or https address.
QString normalisedUrl(const QString& url);
// The address's scheme asks for TLS.
bool usesTls(const QString& url);
// The port the address reaches: its own, else 443 with TLS and 80 without.
int portOf(const QString& url);

// The text without one trailing "/".
QString withoutTrailingSlash(const QString& text);

// Whether a name may be one segment of a remote path.
bool isSendableName(const QString& name);
// One path segment, percent-encoded (RFC 3986 unreserved characters and "+" kept).
QString encodedSegment(const QString& name);
// A relative path of sendable names joined by "/", each encoded; nullopt when a segment is not
// sendable. Empty segments (doubled or trailing "/") are left out.
std::optional<QString> encodedRelativePath(const QString& path);
// A folder of a connection's settings, each segment encoded; doubled and trailing "/" left out.
QString encodedFolder(const QString& folder);

// The MIME type of a file name's extension, or `defaultType` when the type registry knows no
// MIME type for it.
QString mimeTypeForFileName(const QString& fileName, const QString& defaultType);

} // namespace sv::webdav
