#include "providers/drives/PcloudApiClient.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/MultipartWriter.h"
#include "platform/ServiceLink.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace sv {

namespace pcloud {

QString signInHost() {
    const QString value = UserDefaults::standard().stringForKey(kSignInHostKey);
    QString host = value.isEmpty() ? QStringLiteral("https://my.pcloud.com") : value;
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

QStringList apiHosts() {
    // An array of host names, or one text with them separated by commas or spaces.
    const QVariant value = UserDefaults::standard().object(kApiHostsKey);
    QStringList hosts;
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : value.toList())
            if (!v.toString().isEmpty())
                hosts << v.toString();
    } else {
        static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
        hosts = value.toString().split(separators, Qt::SkipEmptyParts);
    }
    if (hosts.isEmpty())
        hosts = {QStringLiteral("api.pcloud.com"), QStringLiteral("eapi.pcloud.com")};
    return hosts;
}

bool isApiHost(const QString& hostname) {
    return !hostname.isEmpty() && apiHosts().contains(hostname, Qt::CaseInsensitive);
}

} // namespace pcloud

namespace {

const QString kDomain = QStringLiteral("pCloud");

Error appError(int status, const QString& text) {
    return Error{kAppErrorDomain, status, text, {}};
}

// Runs `f` on the main queue, where the upload and deletion report.
template <class F> void onMain(F f) {
    dispatch::main(std::move(f));
}

} // namespace

PcloudApiClient::PcloudApiClient(QString accessToken, QString hostname)
    : m_accessToken(std::move(accessToken))
    , m_hostname(std::move(hostname)) {}

QString PcloudApiClient::apiUrl() const {
    return QStringLiteral("https://%1/").arg(m_hostname);
}

bool PcloudApiClient::hostIsAllowed(const std::function<void(const Error&)>& fail) const {
    // The host comes from the stored record: the token goes only to one of pCloud's API hosts.
    if (pcloud::isApiHost(m_hostname))
        return true;
    SV_LOG_ERROR(QStringLiteral("pCloud: the connection names %1, which is no pCloud API host; "
                                "nothing was sent")
                     .arg(m_hostname));
    const Error e{kDomain, -1, plainErrorDescription(kDomain, -1), {}};
    onMain([fail, e] { fail(e); });
    return false;
}

HttpRequest PcloudApiClient::request(const QByteArray& method, const QString& apiMethod) const {
    HttpRequest r(method, apiUrl() + apiMethod);
    r.headers.set("Authorization", "Bearer " + m_accessToken.toUtf8());
    return r;
}

void PcloudApiClient::uploadFileWithPath(const QString& path, const QString& filename,
                                         UploadCompletion completion,
                                         ClientProgressBlock progress) {
    if (!hostIsAllowed([completion](const Error& e) { completion(e, {}, {}); }))
        return;
    MultipartWriter form(MultipartWriter::generateBoundaryString());
    form.addField(QStringLiteral("filename"), filename);
    form.addField(QStringLiteral("path"), QStringLiteral("/"));
    form.addFile(QStringLiteral("image"), path, QFileInfo(path).fileName(),
                 mime::mimeTypeForPath(path));
    auto body = form.body();
    if (!body) {
        const Error e = body.error();
        return onMain([completion, e] { completion(e, {}, {}); });
    }
    HttpRequest r = request("POST", QStringLiteral("uploadfile"));
    r.headers.set("Content-Type", form.contentType());
    r.body = std::move(*body);
    auto self = shared_from_this();
    m_transfers.start(
        std::move(r), std::move(progress), [self, completion](Result<HttpResponse> answer) {
            if (!answer || answer->status != 200) {
                const Error e{kDomain, -1, plainErrorDescription(kDomain, -1), {}};
                return onMain([completion, e] { completion(e, {}, {}); });
            }
            const QJsonObject o = QJsonDocument::fromJson(answer->body).object();
            const QString error = o.value(QStringLiteral("error")).toString();
            if (!error.isEmpty()) {
                SV_LOG_ERROR(QStringLiteral("pCloud: Error while uploading to "
                                            "pCloud: %1\n%2")
                                 .arg(error, QString::fromUtf8(answer->body)));
                const Error e = appError(answer->status, error);
                return onMain([completion, e] { completion(e, {}, {}); });
            }
            const QJsonValue first = o.value(QStringLiteral("fileids")).toArray().at(0);
            const QString fileId =
                first.isDouble() ? QString::number(first.toInteger()) : first.toString();
            self->publicLink(fileId, completion);
        });
}

void PcloudApiClient::publicLink(const QString& fileId, UploadCompletion completion) {
    m_transfers.start(
        request("GET", QStringLiteral("getfilepublink?fileid=%1")
                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(fileId)))),
        {}, [completion, fileId](Result<HttpResponse> answer) {
            if (!answer) {
                const Error e = answer.error();
                return onMain([completion, e] { completion(e, {}, {}); });
            }
            const QString link =
                answer->status == 200
                    ? QJsonDocument::fromJson(answer->body).object().value("link").toString()
                    : QString();
            if (!servicelink::isAcceptable(link) || fileId.isEmpty()) {
                const Error e = appError(answer->status, "Unable to create public file URL.");
                return onMain([completion, e] { completion(e, {}, {}); });
            }
            onMain([completion, link, fileId] { completion(std::nullopt, link, fileId); });
        });
}

void PcloudApiClient::deleteFileWithHash(const QString& fileId, DeleteCompletion completion) {
    if (!hostIsAllowed([completion](const Error& e) { completion(e); }))
        return;
    m_transfers.start(
        request("GET", QStringLiteral("deletefile?fileid=%1")
                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(fileId)))),
        {}, [completion](Result<HttpResponse> answer) {
            std::optional<Error> e;
            if (!answer)
                e = answer.error();
            else if (answer->status != 200 || !QJsonDocument::fromJson(answer->body)
                                                   .object()
                                                   .value(QStringLiteral("metadata"))
                                                   .toObject()
                                                   .value(QStringLiteral("isdeleted"))
                                                   .toBool())
                e = appError(answer->status, QStringLiteral("Unable to delete file."));
            onMain([completion, e] { completion(e); });
        });
}

void PcloudApiClient::updateUserInfoWithCompletionHandler(
    std::function<void(const QString& email)> completion) {
    m_transfers.start(request("GET", QStringLiteral("userinfo")), {},
                      [completion](Result<HttpResponse> answer) {
                          if (!answer || answer->status != 200)
                              return completion(QString());
                          completion(QJsonDocument::fromJson(answer->body)
                                         .object()
                                         .value(QStringLiteral("email"))
                                         .toString());
                      });
}

} // namespace sv
