#include "providers/hosts/ImageHostAnswer.h"

#include "platform/Log.h"
#include "platform/ServiceLink.h"
#include "providers/hosts/HostTransfers.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sv {

namespace {

Error failure(const QString& domain, int code, const QString& message = QString()) {
    return Error{
        domain, code, message.isEmpty() ? plainErrorDescription(domain, code) : message, {}};
}

} // namespace

Result<ImageHostLinks> readImageHostAnswer(const ImageHostSpec& spec,
                                           const Result<HttpResponse>& response) {
    if (response && response->status == 401)
        return failure(QStringLiteral("imgbb"), 401);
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
                .arg(spec.displayName, error->toString(),
                     QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))));
        return *error;
    }
    const QJsonObject links =
        spec.linksMember.isEmpty() ? object : object.value(spec.linksMember).toObject();
    ImageHostLinks found;
    found.page = links.value(spec.pageKey).toString();
    found.direct = links.value(spec.directKey).toString();
    if (!spec.deleteKey.isEmpty())
        found.deletion = links.value(spec.deleteKey).toString();
    // Each link the host gives must be one: a host that names something else has failed.
    const auto usable = [](const QString& link) {
        return link.isEmpty() || servicelink::isAcceptable(link);
    };
    const bool noLink = found.page.isEmpty() && found.direct.isEmpty();
    if (noLink || !usable(found.page) || !usable(found.direct) || !usable(found.deletion)) {
        SV_LOG_ERROR(QStringLiteral("%1: the answer held no %2 (status %3)")
                         .arg(spec.displayName,
                              noLink ? QStringLiteral("link") : QStringLiteral("usable link"))
                         .arg(response->status));
        return failure(kAppErrorDomain, -1,
                       QStringLiteral("%1 returned no link for the upload.").arg(spec.displayName));
    }
    return found;
}

} // namespace sv
