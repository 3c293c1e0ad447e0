#include "providers/hosts/ImageHostTableClient.h"

#include "platform/MimeTypes.h"
#include "platform/MultipartWriter.h"
#include "providers/hosts/ImageHostAddresses.h"
#include "providers/hosts/ImageHostAnswer.h"

#include <QFileInfo>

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
    const Result<ImageHostLinks> links = readImageHostAnswer(m_spec, response);
    if (!links)
        return completion(links.error(), {}, {}, {});
    completion(std::nullopt, links->page, links->direct, links->deletion);
}

} // namespace sv
