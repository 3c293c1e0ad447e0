#pragma once

// The local HTTP endpoint of the share extension and the command-line tool, on the loopback
// interface only: GET /status (unsigned), GET /connections and POST /upload, both signed (see
// VXSignature.h) and accepted within 120 seconds either side of their timestamp, each signature
// only once. Upload bodies stream into the private temporary folder, up to a size limit, with
// every write checked. Every answer is HTTP 200 with a JSON body; failure is told in it.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace sv {

struct LocalHttpEndpointOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 34344; // 0: any free port (tests)
    qint64 maximumUpload = qint64(4) << 30;
    double window = 120.0; // seconds either side of a request's timestamp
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
    void setUploadStarter(UploadStarter starter);

    // The answer of GET /status.
    static QByteArray statusJson();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv
