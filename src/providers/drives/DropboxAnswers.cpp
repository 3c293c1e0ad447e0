#include "providers/drives/DropboxAnswers.h"

#include "providers/drives/ServiceCalls.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sv::dropboxanswers {

namespace {

QJsonObject objectOf(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

// "path/conflict/file/.." without the dots Dropbox ends its summaries with.
QString trimmedSummary(QString summary) {
    while (summary.endsWith(QLatin1Char('.')))
        summary.chop(1);
    while (summary.endsWith(QLatin1Char('/')))
        summary.chop(1);
    return summary;
}

// The first line of a plain-text answer, short enough for an alert.
QString firstLine(const QByteArray& body) {
    QString text = QString::fromUtf8(body).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (text.size() > 300) {
        // Never between the halves of a character outside the basic plane.
        const qsizetype keep = text.at(299).isHighSurrogate() ? 299 : 300;
        text = text.left(keep) + QStringLiteral("…");
    }
    return text;
}

} // namespace

Error transportError(const Error& e) {
    return makeError(kDropboxErrorDomain, 0, describedError(e), e.info);
}

Error answerError(const HttpResponse& response) {
    const QJsonObject o = objectOf(response.body);
    const QString summary = trimmedSummary(o.value(QStringLiteral("error_summary")).toString());
    const QJsonValue userMessage = o.value(QStringLiteral("user_message"));
    QString text = userMessage.isObject()
                       ? userMessage.toObject().value(QStringLiteral("text")).toString()
                       : userMessage.toString();
    const int status = response.status;
    const QString detail = summary.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : summary;
    if (!text.isEmpty()) {
        // Dropbox's own words.
    } else if (status == 401) {
        text = QStringLiteral("Dropbox did not accept the sign-in of this account (%1). ")
                   .arg(detail) +
               kSignInAgain;
    } else if (status == 409) {
        text = QStringLiteral("Dropbox could not carry out the request: %1").arg(detail);
    } else if (status == 429) {
        text = QStringLiteral("Dropbox asks for fewer requests right now (HTTP 429). Please "
                              "try again later.");
    } else if (status == 400) {
        const QString line = firstLine(response.body);
        text = line.isEmpty()
                   ? QStringLiteral("Dropbox refused the request (HTTP 400).")
                   : QStringLiteral("Dropbox refused the request (HTTP 400): %1").arg(line);
    } else {
        text = summary.isEmpty()
                   ? QStringLiteral("Dropbox answered with HTTP %1.").arg(status)
                   : QStringLiteral("Dropbox answered with HTTP %1 (%2).").arg(status).arg(summary);
    }
    QVariantMap info;
    info.insert(QStringLiteral("summary"), summary);
    info.insert(
        QStringLiteral("tag"),
        o.value(QStringLiteral("error")).toObject().value(QStringLiteral(".tag")).toString());
    return makeError(kDropboxErrorDomain, status, text, info);
}

bool isSuccess(const HttpResponse& response) {
    return response.status >= 200 && response.status <= 299;
}

Result<HttpResponse> checked(const Result<HttpResponse>& response) {
    if (!response)
        return transportError(response.error());
    if (!isSuccess(*response))
        return answerError(*response);
    return *response;
}

bool isExpiredToken(const HttpResponse& response) {
    if (response.status != 401)
        return false;
    const QJsonObject o = objectOf(response.body);
    return o.value(QStringLiteral("error")).toObject().value(QStringLiteral(".tag")).toString() ==
               QLatin1String("expired_access_token") ||
           o.value(QStringLiteral("error_summary"))
               .toString()
               .startsWith(QLatin1String("expired_access_token"));
}

Error tokenError(const Result<HttpResponse>& response) {
    if (!response)
        return transportError(response.error());
    const QJsonObject o = objectOf(response->body);
    QString detail = o.value(QStringLiteral("error_description")).toString();
    if (detail.isEmpty())
        detail = o.value(QStringLiteral("error")).toString();
    const QString status = detail.isEmpty()
                               ? QStringLiteral("HTTP %1").arg(response->status)
                               : QStringLiteral("HTTP %1: %2").arg(response->status).arg(detail);
    return makeError(kDropboxErrorDomain, response->status,
                     QStringLiteral("Dropbox did not hand out an access key (%1). ").arg(status) +
                         kSignInAgain);
}

} // namespace sv::dropboxanswers
