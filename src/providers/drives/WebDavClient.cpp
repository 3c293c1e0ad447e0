#include "providers/drives/WebDavClient.h"

#include "platform/Log.h"
#include "providers/drives/WebDavAddresses.h"

#include <QFile>
#include <QFileInfo>

namespace sv {

namespace {

QString field(const Dict& connection, const char* key) {
    return dict::getString(connection, QString::fromLatin1(key));
}

} // namespace

struct WebDavClient::Texts {
    QString createFolderDomain; // the MKCOL of a Fastmail plain upload
    QString mkcol;
    QString landingPage;
    QString file;
    QString deleteFailed;
};

WebDavClient::WebDavClient(Kind kind, Dict connection, std::optional<QString> password)
    : m_kind(kind)
    , m_connection(std::move(connection))
    , m_password(std::move(password)) {}

WebDavClient WebDavClient::forConnection(const Dict& connection) {
    const bool fastmail = field(connection, "uploadMethod") == QLatin1String("fastmail");
    return WebDavClient(fastmail ? Kind::Fastmail : Kind::WebDav, connection);
}

const WebDavClient::Texts& WebDavClient::texts() const {
    static const Texts webdavTexts{
        {},
        QStringLiteral(
            "Failed to upload file to WebDAV Server (Server does not understand MKCOL verb)"),
        QStringLiteral("Failed to upload file to WebDAV Server (Landing Page)"),
        QStringLiteral("Failed to upload file to WebDAV Server (File)"),
        QStringLiteral("Failed to delete file from WebDAV Server")};
    static const Texts fastmailTexts{
        QStringLiteral("Failed to create Skyvessel Folder"),
        QStringLiteral(
            "Failed to upload file to Fastmail Files (Server does not understand MKCOL verb)"),
        QStringLiteral("Failed to upload file to Fastmail Files (Landing Page)"),
        QStringLiteral("Failed to upload file to Fastmail Files (File)"),
        QStringLiteral("Failed to delete file from Fastmail Files")};
    return m_kind == Kind::Fastmail ? fastmailTexts : webdavTexts;
}

webdav::Credentials WebDavClient::credentials() const {
    return webdav::credentialsOf(m_connection, m_password);
}

QString WebDavClient::serverBase() const {
    const QString server = webdav::withoutTrailingSlash(field(m_connection, "webdav_server"));
    if (m_kind == Kind::WebDav)
        return server;
    const QString folder = webdav::encodedFolder(server);
    QString base =
        QStringLiteral("https://") + providerhosts::value(webdavaddresses::fastmailFilesHost());
    if (!folder.isEmpty())
        base += QLatin1Char('/') + folder;
    return base;
}

QString WebDavClient::publicBase() const {
    return webdav::withoutTrailingSlash(field(m_connection, "webdav_url"));
}

QString WebDavClient::MIMETypeFileName(const QString& fileName, const QString& defaultMimeType) {
    return webdav::mimeTypeForFileName(fileName, defaultMimeType);
}

webdav::Exchange WebDavClient::put(const QString& url, const QString& fileName, HttpBody body,
                                   const PageProgressCallback& progress,
                                   const QString& what) const {
    webdav::Request r;
    r.verb = "PUT";
    r.url = url;
    r.contentType = MIMETypeFileName(fileName, webdav::kDefaultMimeType).toUtf8();
    r.body = std::move(body);
    r.events = webdav::stoppableProgress(progress);
    return webdav::send(credentials(), r, what);
}

void WebDavClient::uploadFileAtPath(const QString& path, const PageUploadCompletion& completion,
                                    const PageProgressCallback& progress) {
    const QString plainFailure = QStringLiteral("Failed to upload file to WebDAV Server");
    const QString name = QFileInfo(path).fileName();
    if (!webdav::isSendableName(name)) {
        SV_LOG_ERROR(
            QStringLiteral("WebDAV: the name \"%1\" cannot be a remote file name").arg(name));
        return webdav::fail(completion, webdav::kUploadFailed, plainFailure);
    }
    const QString base = serverBase();
    if (m_kind == Kind::Fastmail &&
        !webdav::encodedFolder(field(m_connection, "webdav_server")).isEmpty()) {
        // The folder first, the request line naming it in absolute form.
        webdav::Request mkcol;
        mkcol.verb = "MKCOL";
        mkcol.url = base + QLatin1Char('/');
        mkcol.requestTarget = webdav::normalisedUrl(mkcol.url).toUtf8();
        const webdav::Exchange made =
            webdav::send(credentials(), mkcol, QStringLiteral("Fastmail Files MKCOL"));
        if (webdav::refusesLogin(made.completed, made.status))
            return webdav::fail(completion, texts().createFolderDomain, webdav::kLoginRefused);
        if (!made.isBelow300() && !(made.completed && made.status == 409))
            return webdav::fail(completion, texts().createFolderDomain, texts().mkcol);
    }
    // 409 means a missing parent folder and nothing stored: a failure for Fastmail too.
    const webdav::Exchange sent =
        put(base + QLatin1Char('/') + webdav::encodedSegment(name), name, HttpBody::fromFile(path),
            progress, QStringLiteral("WebDAV PUT"));
    if (!sent.isBelow300())
        return webdav::fail(completion, webdav::kUploadFailed,
                            webdav::refusesLogin(sent.completed, sent.status)
                                ? webdav::kLoginRefused
                                : plainFailure);
    webdav::succeed(completion, publicBase() + QLatin1Char('/') + webdav::encodedSegment(name));
}

void WebDavClient::uploadFileAtPath(const QString& path, const QString& landingPage,
                                    const QString& landingPageIdentifier,
                                    const PageUploadCompletion& completion,
                                    const PageProgressCallback& progress) {
    const Texts& t = texts();
    const QString name = QFileInfo(path).fileName();
    const QString& id = landingPageIdentifier;
    if (!webdav::isSendableName(name) || !webdav::isSendableName(id)) {
        SV_LOG_ERROR(QStringLiteral("WebDAV: \"%1/%2\" cannot be a remote path").arg(id, name));
        return webdav::fail(completion, webdav::kUploadFailed, t.mkcol);
    }
    const QString folder = serverBase() + QLatin1Char('/') + webdav::encodedSegment(id);

    webdav::Request mkcol;
    mkcol.verb = "MKCOL";
    mkcol.url = folder;
    const webdav::Exchange made =
        webdav::send(credentials(), mkcol, QStringLiteral("WebDAV MKCOL"));
    if (!made.completed)
        return webdav::fail(completion, QStringLiteral("Failed to create Landing Page Folder"),
                            t.mkcol);
    if (made.status >= 300)
        return webdav::fail(
            completion, webdav::kUploadFailed,
            webdav::refusesLogin(made.completed, made.status) ? webdav::kLoginRefused : t.mkcol);

    QFile page(landingPage);
    if (!page.open(QIODevice::ReadOnly)) {
        SV_LOG_ERROR(QStringLiteral("WebDAV: the landing page %1 cannot be read: %2")
                         .arg(landingPage, page.errorString()));
        return webdav::fail(completion, webdav::kUploadFailed, t.landingPage);
    }
    const webdav::Exchange index =
        put(folder + QStringLiteral("/index.html"), QStringLiteral("index.html"),
            HttpBody::fromData(page.readAll()), progress, QStringLiteral("WebDAV PUT index.html"));
    if (!index.isBelow300())
        return webdav::fail(completion, webdav::kUploadFailed, t.landingPage);

    const webdav::Exchange file =
        put(folder + QLatin1Char('/') + webdav::encodedSegment(name), name,
            HttpBody::fromFile(path), progress, QStringLiteral("WebDAV PUT"));
    if (!file.isBelow300())
        return webdav::fail(completion, webdav::kUploadFailed, t.file);
    webdav::succeed(completion, publicBase() + QLatin1Char('/') + webdav::encodedSegment(id));
}

void WebDavClient::deleteFileWithIdentifier(const QString& identifier,
                                            const PageDeleteCompletion& completion) {
    const auto relative = webdav::encodedRelativePath(identifier);
    if (!relative) {
        SV_LOG_ERROR(QStringLiteral("WebDAV: \"%1\" cannot be a remote path").arg(identifier));
        return completion(webdav::failure(webdav::kDeleteFailed), texts().deleteFailed);
    }
    webdav::Request r;
    r.verb = "DELETE";
    r.url = serverBase() + QLatin1Char('/') + *relative;
    // Any 2xx (servers answer 204 or 200) but a multi-status, which names what stayed.
    const webdav::Exchange e = webdav::send(credentials(), r, QStringLiteral("WebDAV DELETE"));
    if (!e.deletedAll())
        return completion(webdav::failure(webdav::kDeleteFailed), texts().deleteFailed);
    completion(std::nullopt, {});
}

} // namespace sv
