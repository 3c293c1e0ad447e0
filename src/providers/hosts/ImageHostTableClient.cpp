#include "providers/hosts/ImageHostTableClient.h"

#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/MultipartWriter.h"
#include "platform/ServiceLink.h"
#include "providers/hosts/ImageHostAddresses.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv {

namespace {

const QList<ImageHostSpec>& table() {
    static const QList<ImageHostSpec> rows = {
        {QStringLiteral("imgbb"), QStringLiteral("ImgBB"), QStringLiteral("/1/upload"),
         QStringLiteral("image"), QStringLiteral("data"), QStringLiteral("url_viewer"),
         QStringLiteral("url"), QStringLiteral("delete_url")},
        {QStringLiteral("vgy"), QStringLiteral("vgy.me"), QStringLiteral("/upload"),
         QStringLiteral("file"), QString(), QStringLiteral("url"), QStringLiteral("image"),
         QStringLiteral("delete")},
        {QStringLiteral("lensdump"), QStringLiteral("Lensdump"), QStringLiteral("/api/1/upload"),
         QStringLiteral("source"), QStringLiteral("image"), QStringLiteral("url_viewer"),
         QStringLiteral("url"), QString()},
    };
    return rows;
}

QString addressOf(const QString& type) {
    if (type == QLatin1String("imgbb"))
        return hostaddresses::value(hostaddresses::imgbbApi());
    if (type == QLatin1String("vgy"))
        return hostaddresses::value(hostaddresses::vgy());
    return hostaddresses::value(hostaddresses::lensdump());
}

Error failure(const QString& domain, int code, const QString& message = QString()) {
    return Error{
        domain, code, message.isEmpty() ? plainErrorDescription(domain, code) : message, {}};
}

} // namespace

const ImageHostSpec* imageHostSpec(const QString& uploadMethod) {
    for (const ImageHostSpec& row : table())
        if (row.uploadMethod == uploadMethod)
            return &row;
    return nullptr;
}

ImageHostTableClient::ImageHostTableClient(const ImageHostSpec& spec, QString apiKey)
    : m_spec(spec)
    , m_apiKey(std::move(apiKey)) {}

void ImageHostTableClient::uploadFileWithPath(const QString& path, const QString& filename,
                                              ImageHostUploadCompletion completion) {
    MultipartWriter form(MultipartWriter::generateBoundaryString());
    HttpRequest request("POST", addressOf(m_spec.uploadMethod) + m_spec.path);
    request.headers.set("Content-Type", form.contentType());
    if (m_spec.uploadMethod == QLatin1String("imgbb")) {
        form.addField(QStringLiteral("key"), m_apiKey);
        form.addField(QStringLiteral("name"), filename);
    } else if (m_spec.uploadMethod == QLatin1String("vgy")) {
        if (!m_apiKey.isEmpty())
            form.addField(QStringLiteral("userkey"), m_apiKey);
    } else {
        if (!isSafeHeaderValue(m_apiKey))
            return completion(failure(kAppErrorDomain, -1,
                                      QStringLiteral("The Lensdump API key holds a line break.")),
                              {}, {}, {});
        request.headers.set("X-API-Key", m_apiKey.toUtf8());
        form.addField(QStringLiteral("format"), QStringLiteral("json"));
    }
    form.addFile(m_spec.fileField, path, QFileInfo(path).fileName(), mime::mimeTypeForPath(path));
    auto body = form.body();
    if (!body)
        return completion(body.error(), {}, {}, {});
    request.body = std::move(*body);
    auto self = shared_from_this();
    m_transfers.start(
        std::move(request), m_progress,
        [self, completion](Result<HttpResponse> response) { self->answer(response, completion); });
}

void ImageHostTableClient::answer(const Result<HttpResponse>& response,
                                  const ImageHostUploadCompletion& completion) const {
    if (response && response->status == 401)
        return completion(failure(QStringLiteral("imgbb"), 401), {}, {}, {});
    QJsonObject object;
    if (response && !response->body.isEmpty())
        object = QJsonDocument::fromJson(response->body).object();
    std::optional<Error> error;
    if (!response)
        error = response.error();
    else if (response->status >= 300)
        error = failure(kAppErrorDomain, response->status);
    if (error) {
        SV_LOG_ERROR(
            QStringLiteral("%1: Error while uploading to %1: %2\n%3")
                .arg(m_spec.displayName, error->toString(),
                     QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))));
        return completion(error, {}, {}, {});
    }
    const QJsonObject links =
        m_spec.linksMember.isEmpty() ? object : object.value(m_spec.linksMember).toObject();
    const QString page = links.value(m_spec.pageKey).toString();
    const QString direct = links.value(m_spec.directKey).toString();
    const QString deletion =
        m_spec.deleteKey.isEmpty() ? QString() : links.value(m_spec.deleteKey).toString();
    // Each link the host gives must be one: a host that names something else has failed.
    const auto usable = [](const QString& link) {
        return link.isEmpty() || servicelink::isAcceptable(link);
    };
    const bool noLink = page.isEmpty() && direct.isEmpty();
    if (noLink || !usable(page) || !usable(direct) || !usable(deletion)) {
        SV_LOG_ERROR(QStringLiteral("%1: the answer held no %2 (status %3)")
                         .arg(m_spec.displayName,
                              noLink ? QStringLiteral("link") : QStringLiteral("usable link"))
                         .arg(response->status));
        return completion(
            failure(kAppErrorDomain, -1,
                    QStringLiteral("%1 returned no link for the upload.").arg(m_spec.displayName)),
            {}, {}, {});
    }
    completion(std::nullopt, page, direct, deletion);
}

} // namespace sv
