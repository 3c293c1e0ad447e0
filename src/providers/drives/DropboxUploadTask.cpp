#include "providers/drives/DropboxUploadTask.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/ServiceLink.h"
#include "store/services/FilenameTemplate.h"
#include "upload/VXSSHUpload.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace sv {

namespace {

const QString kFailed = QStringLiteral("Unable to upload file to Dropbox");

// The size of the file as it can be read now; 0 when it cannot be read.
qint64 readableSize(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.size() : 0;
}

class Run {
public:
    Run(DropboxClient& client, const ProviderTaskRequest& request)
        : m_client(client)
        , m_request(request)
        , m_path(request.path)
        , m_remotePath(QLatin1Char('/') +
                       FilenameTemplate::withExtension(request.name, request.extension)) {}

    ProviderTaskOutcome upload();

private:
    bool stopped() const {
        return m_cancel.isCancelled() || (m_request.upload && m_request.upload->isAborted());
    }
    // Reports the bytes sent in all; false (and the running call stopped) after an abort.
    bool report(qint64 bytes) {
        if (m_request.progress && !m_request.progress(double(bytes) / double(m_size)))
            m_cancel.cancel();
        return !stopped();
    }
    DropboxClient::Call pieceCall(qint64 base) {
        return {m_cancel, [this, base](qint64 sent) { return report(base + sent); }};
    }
    ProviderTaskOutcome halted() const {
        SV_LOG_INFO(QStringLiteral("Dropbox: the upload of %1 was stopped").arg(m_remotePath));
        return ProviderTaskOutcome::failure(kFailed, QStringLiteral("The upload was stopped."));
    }
    // The failure of a call (the stop when it was stopped).
    ProviderTaskOutcome failed(const Error& error) const {
        if (stopped())
            return halted();
        SV_LOG_ERROR(QStringLiteral("Dropbox Upload Error: %1, %2")
                         .arg(DropboxClient::summaryOf(error), error.toString()));
        return ProviderTaskOutcome::failure(kFailed, error.message);
    }
    static ProviderTaskOutcome incomplete() {
        return ProviderTaskOutcome::failure(
            QStringLiteral("Failed to finalize the upload to Dropbox"),
            QStringLiteral("Dropbox reported receiving less bytes than the original file has."));
    }
    ProviderTaskOutcome link();

    DropboxClient& m_client;
    const ProviderTaskRequest& m_request;
    const QString m_path;
    const QString m_remotePath;
    CancelToken m_cancel;
    qint64 m_size = 0;
};

ProviderTaskOutcome Run::upload() {
    m_size = readableSize(m_path);
    if (m_size <= 0) {
        SV_LOG_ERROR(QStringLiteral("Dropbox Upload Error: Length of %1 is 0").arg(m_path));
        return ProviderTaskOutcome::failure(
            kFailed, QStringLiteral("The file to upload could not be read (length is 0)"));
    }
    if (!report(0))
        return halted();
    qint64 offset = std::min(DropboxUploadTask::kPieceSize, m_size);
    const Result<QString> session = m_client.uploadSessionStart(m_path, offset, pieceCall(0));
    if (!session)
        return failed(session.error());
    qint64 piece = 2;
    while (offset < m_size) {
        if (!report(offset))
            return halted();
        const qint64 length = std::min(DropboxUploadTask::kPieceSize, m_size - offset);
        const Result<QString> appended =
            m_client.uploadSessionAppend(*session, offset, m_path, length, pieceCall(offset));
        if (!appended)
            return failed(appended.error());
        SV_LOG_INFO(QStringLiteral("Success in part %1: %2").arg(piece).arg(*appended));
        ++piece;
        offset += length;
    }
    if (!report(offset))
        return halted();
    // The pieces must add up to the file as it is now: a file that changed meanwhile is not
    // committed.
    if (offset != readableSize(m_path)) {
        SV_LOG_ERROR(QStringLiteral("Dropbox: %1 of %2 bytes sent for %3")
                         .arg(offset)
                         .arg(readableSize(m_path))
                         .arg(m_remotePath));
        return incomplete();
    }
    SV_LOG_INFO(QStringLiteral(
        "totalBytesSent == localFilesize, we're done here, sending success to S3..."));
    const Result<QJsonObject> finished =
        m_client.uploadSessionFinish(*session, offset, m_remotePath, m_path, 0, {m_cancel, {}});
    if (!finished)
        return failed(finished.error());
    const QJsonValue stored = finished->value(QStringLiteral("size"));
    if (stored.isDouble() && stored.toInteger() < m_size) {
        SV_LOG_ERROR(QStringLiteral("Dropbox stored %1 of %2 bytes for %3")
                         .arg(stored.toInteger())
                         .arg(m_size)
                         .arg(m_remotePath));
        return incomplete();
    }
    if (stopped())
        return halted();
    return link();
}

ProviderTaskOutcome Run::link() {
    QString url;
    const Result<QString> created = m_client.createSharedLink(m_remotePath, {m_cancel, {}});
    if (created) {
        url = *created;
    } else {
        if (stopped())
            return halted();
        SV_LOG_ERROR(
            QStringLiteral("Dropbox Upload Error: %1, %2")
                .arg(DropboxClient::summaryOf(created.error()), created.error().toString()));
        if (created.error().code != 409)
            return failed(created.error());
        SV_LOG_INFO(QStringLiteral("Error is 409, link already exists, reading link…"));
        const Result<QStringList> links = m_client.listSharedLinks(m_remotePath, {m_cancel, {}});
        if (!links || links->isEmpty()) {
            if (!links)
                SV_LOG_ERROR(QStringLiteral("Dropbox: the shared links could not be listed: %1")
                                 .arg(links.error().toString()));
            return failed(created.error());
        }
        SV_LOG_INFO(QStringLiteral("Read shared links: %1").arg(links->join(QStringLiteral(", "))));
        url = links->first();
        SV_LOG_INFO(QStringLiteral("Using url: %1").arg(url));
    }
    if (!servicelink::isAcceptable(url)) {
        SV_LOG_ERROR(QStringLiteral("Dropbox: no usable shared link for %1: \"%2\"")
                         .arg(m_remotePath, url.left(200)));
        return ProviderTaskOutcome::failure(
            kFailed, QStringLiteral("Failed to create share link, see log files for details."));
    }
    ProviderTaskOutcome o;
    o.success = true;
    o.link = m_request.directLink ? DropboxUploadTask::directLinkOf(url.trimmed()) : url.trimmed();
    o.remotePath = m_remotePath;
    return o;
}

} // namespace

DropboxUploadTask::DropboxUploadTask(std::shared_ptr<DropboxClient> client)
    : m_client(std::move(client)) {}

void DropboxUploadTask::start(const ProviderTaskRequest& request,
                              std::function<void(const ProviderTaskOutcome&)> completion) {
    dispatch::global(dispatch::QoS::Low, [client = m_client, request, completion] {
        completion(run(*client, request));
    });
}

ProviderTaskOutcome DropboxUploadTask::run(DropboxClient& client,
                                           const ProviderTaskRequest& request) {
    return Run(client, request).upload();
}

QString DropboxUploadTask::directLinkOf(const QString& link) {
    const qsizetype hash = link.indexOf(QLatin1Char('#'));
    const QString fragment = hash < 0 ? QString() : link.mid(hash);
    const QString address = hash < 0 ? link : link.left(hash);
    const qsizetype question = address.indexOf(QLatin1Char('?'));
    if (question < 0)
        return address + QStringLiteral("?raw=1") + fragment;
    const QString query = address.mid(question + 1);
    QStringList items = query.isEmpty() ? QStringList() : query.split(QLatin1Char('&'));
    bool replaced = false;
    for (QString& item : items) {
        if (item == QLatin1String("dl=0")) {
            item = QStringLiteral("raw=1");
            replaced = true;
        }
    }
    if (!replaced)
        items << QStringLiteral("raw=1");
    return address.left(question + 1) + items.join(QLatin1Char('&')) + fragment;
}

} // namespace sv
