#include "transports/s3/S3ResponseCheck.h"

#include "platform/HttpError.h"
#include "transports/s3/OstrelS3Manager.h"
#include "transports/s3/S3Errors.h"

#include <QRegularExpression>

namespace sv {

namespace {

const QLatin1String kHttpStatusKey("httpStatus");
const QLatin1String kS3CodeKey("s3Code");
const QLatin1String kOriginalErrorKey("originalError");

} // namespace

bool S3ResponseCheck::isAcceptable(const HttpResponse& response) {
    if (!response.isSuccess())
        return false;
    if (response.body.isEmpty())
        return true;
    const QByteArray type = response.headers.valueOr("Content-Type").split(';').first().trimmed();
    return type.compare("application/xml", Qt::CaseInsensitive) == 0 ||
           type.compare("text/xml", Qt::CaseInsensitive) == 0;
}

QString S3ResponseCheck::statusPhrase(int status, const QByteArray& reason) {
    switch (status) {
    case 301:
        return QStringLiteral("moved permanently");
    case 302:
        return QStringLiteral("found");
    case 307:
        return QStringLiteral("temporary redirect");
    case 400:
        return QStringLiteral("bad request");
    case 401:
        return QStringLiteral("unauthorized");
    case 403:
        return QStringLiteral("forbidden");
    case 404:
        return QStringLiteral("not found");
    case 405:
        return QStringLiteral("method not allowed");
    case 409:
        return QStringLiteral("conflict");
    case 411:
        return QStringLiteral("length required");
    case 412:
        return QStringLiteral("precondition failed");
    case 413:
        return QStringLiteral("request too long");
    case 416:
        return QStringLiteral("requested range not satisfiable");
    case 500:
        return QStringLiteral("internal server error");
    case 501:
        return QStringLiteral("unimplemented");
    case 502:
        return QStringLiteral("bad gateway");
    case 503:
        return QStringLiteral("service unavailable");
    case 504:
        return QStringLiteral("gateway timed out");
    default:
        break;
    }
    const QString text = QString::fromLatin1(reason).trimmed().toLower();
    return text.isEmpty() ? QStringLiteral("error") : text;
}

S3Failure S3ResponseCheck::failureFromResponse(const HttpResponse& response) {
    S3Failure out;
    out.httpStatus = response.status;
    out.body = response.body;
    if (response.isSuccess()) {
        const QString type = QString::fromLatin1(response.headers.valueOr("Content-Type"));
        out.error = makeError(s3::kErrorDomain, s3::kUnacceptableContentType,
                              s3::kUnacceptableContentTypeMessage.arg(type));
    } else {
        out.error =
            makeError(s3::kErrorDomain, s3::kRequestFailed,
                      s3::kRequestFailedMessage.arg(statusPhrase(response.status, response.reason))
                          .arg(response.status));
    }
    if (const auto body = response.xmlError()) {
        out.s3Code = body->code;
        out.s3Message = body->message;
    }
    // The store's own words, also when the body is not a well-formed error document.
    if (out.s3Message.isEmpty())
        if (const auto message = textBetween(response.body, "<Message>", "</Message>"))
            out.s3Message = QString::fromUtf8(*message);
    out.error.info.insert(kHttpStatusKey, response.status);
    if (!out.s3Code.isEmpty())
        out.error.info.insert(kS3CodeKey, out.s3Code);
    if (!out.s3Message.isEmpty())
        out.error.info.insert(kOriginalErrorKey, out.s3Message);
    return out;
}

S3Failure S3ResponseCheck::failureFromError(const Error& error) {
    S3Failure out;
    out.error = error;
    out.cancelled = error.domain == kHttpErrorDomain && error.code == HttpErrorCancelled;
    return out;
}

S3Failure S3ResponseCheck::failure(int code, const QString& message) {
    S3Failure out;
    out.error = makeError(s3::kErrorDomain, code, message);
    return out;
}

S3Failure S3ResponseCheck::cancelled() {
    return failureFromError(makeError(kHttpErrorDomain, HttpErrorCancelled,
                                      QStringLiteral("The transfer was cancelled.")));
}

std::optional<QString> S3ResponseCheck::advisedRegionHost(const QByteArray& body,
                                                          const QString& bucket) {
    // As Amazon S3 writes it: <Endpoint>bucket.s3-region.amazonaws.com</Endpoint>.
    static const QRegularExpression endpoint(QStringLiteral("(.*)Endpoint>(.*)</Endpoint(.*)"));
    const QRegularExpressionMatch match = endpoint.match(QString::fromUtf8(body));
    if (!match.hasMatch())
        return std::nullopt;
    QString host = match.captured(2);
    if (!bucket.isEmpty())
        host.remove(bucket + QLatin1Char('.'));
    host = host.trimmed();
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

S3Failure S3ResponseCheck::wrongRegion(const HttpResponse& response, const QString& regionHost) {
    S3Failure out = failureFromResponse(response);
    const QString text = s3::kWrongRegionMessage.arg(regionHost);
    QVariantMap info = out.error.info;
    info.insert(QStringLiteral("failureReason"), text);
    info.insert(QStringLiteral("recoverySuggestion"), text);
    info.insert(QStringLiteral("region"), regionHost);
    out.error =
        makeError(OstrelS3Manager::kS3ErrorDomain, OstrelS3Manager::kWrongRegionCode, text, info);
    return out;
}

std::optional<QByteArray> S3ResponseCheck::textBetween(const QByteArray& text,
                                                       const QByteArray& open,
                                                       const QByteArray& close) {
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + open.size();
    const qsizetype end = text.indexOf(close, from);
    if (end < 0)
        return std::nullopt;
    return text.mid(from, end - from);
}

} // namespace sv
