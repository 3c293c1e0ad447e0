#pragma once

// What the server answered: the final status and headers (after redirects that were followed),
// the body in memory or in the request's download file, and the address that answered.

#include "platform/Error.h"
#include "platform/HttpHeaders.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace sv {

struct XmlErrorBody {
    QString code;    // <Code>
    QString message; // <Message>
};

struct HttpResponse {
    int status = 0;
    QByteArray reason;      // empty over HTTP/2
    QByteArray httpVersion; // "1.1", "2"
    HttpHeaders headers;    // of the final answer only
    QByteArray body;        // empty when it went to `bodyPath`
    QString bodyPath;       // the download file when the body was written there
    qint64 bodySize = 0;    // bytes received for the final answer's body
    QString effectiveUrl;   // the address of the final answer
    int redirectCount = 0;

    bool isSuccess() const { return status >= 200 && status <= 299; }

    // The body as JSON; an Error whose message says the answer was not understood otherwise.
    Result<QJsonDocument> json() const;
    Result<QJsonObject> jsonObject() const;
    // The text of the first element with this local name anywhere in an XML body.
    std::optional<QString> xmlElementText(const QString& name) const;
    // <Error><Code>…</Code><Message>…</Message></Error> as S3 and others send; nullopt when the
    // body is not such a document.
    std::optional<XmlErrorBody> xmlError() const;
};

} // namespace sv
