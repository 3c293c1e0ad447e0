#pragma once

// The local HTTP endpoint of the share extension and the command-line tool, on the loopback
// interface only: GET /status (unsigned), GET /connections and POST /upload, both signed (see
// VXSignature.h) and accepted within 120 seconds either side of their timestamp, each signature
// only once. Only this user's programs are served: connections from other users are closed before
// anything is read (EndpointConnections.h). Upload bodies stream into the private temporary
// folder as unnamed files, every write checked, up to a limit per body and a budget for all bodies
// being received together; a body gets a name (and reaches the disk for good) only once its
// signature is verified, and a refused one is dropped at once. Every answer is HTTP 200 with a
// JSON body; failure is told in it.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace sv {

struct LocalHttpEndpointOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 34344;                         // 0: any free port (tests)
    qint64 maximumUpload = qint64(256) << 20; // one body
    qint64 bodyBudget = qint64(512) << 20;    // the bodies being received, together; those
                                              // without a declared length half of it at most
    double window = 120.0;                    // seconds either side of a request's timestamp
    int maximumConnections = 32;              // open at once
    double headSeconds = 5;                   // for each request's head, the wait for it included

    // The upload limits for this machine: `maximumUpload` from the setting
    // `localEndpointMaximumUpload` (bytes) when it is above 0, else a quarter of the file system
    // that holds the temporary folder (at most 4 GiB); `bodyBudget` twice that, at most half that
    // file system, never below `maximumUpload`.
    void useUploadLimitsOfThisMachine();
};

class LocalHttpEndpoint {
public:
    // Starts an upload of a file the endpoint received (main thread); the default makes an
    // upload engine with the preview.
    using UploadStarter = std::function<void(const QString& path, const QString& previewPath)>;

    LocalHttpEndpoint(QByteArray secret, LocalHttpEndpointOptions options = {});
    ~LocalHttpEndpoint();

    // Binds and starts serving on a thread of its own; an Error when the port cannot be had.
    Status start();
    void stop();
    int port() const;
    // The answers to `requests` (the bytes a client would send on one connection), handled as
    // on a connection but without a socket; works whether or not the endpoint is serving.
    QByteArray answerBytes(const QByteArray& requests);
    void setUploadStarter(UploadStarter starter);

    // The answer of GET /status.
    static QByteArray statusJson();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv
