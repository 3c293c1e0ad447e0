#pragma once

// What the short-link services answer, read for the request engines (VXShortenerService.h).
// A short link is taken only when it is an http(s) link (platform/ServiceLink.h).

#include "platform/Error.h"
#include "platform/HttpResponse.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <utility>

namespace sv::shorteneranswers {

// The short link in a service's JSON answer, trying the field names common services use
// ("shorturl", "data"."url", "shortUrl" with "https", "shortURL", "link", "data"."tiny_url"),
// or empty.
QString findShortLink(const QJsonObject& answer);

// The custom shortener's answer to shortening `link`: the short link of its JSON answer, or
// the answer itself when it is no JSON but a link; `link` itself when neither.
QString customLink(const QByteArray& body, const QString& link);

// The second custom engine's answer: {short link, empty} or {empty, the error's words}. With
// `responseParameterType` 0 the link is the JSON member `responseParameterName` (a dotted
// path into nested objects; "http://" is put before a nested value without a scheme), else
// the answer's text.
std::pair<QString, QString> custom2Link(const Result<HttpResponse>& answer,
                                        qint64 responseParameterType,
                                        const QString& responseParameterName);

// The maker's service answers with the short link as text on `ownHost`; with another
// `domain` chosen the link is moved to it. `link` itself when the answer is no link.
QString tezloLink(const QByteArray& body, const QString& link, const QString& domain,
                  const QString& ownHost);

} // namespace sv::shorteneranswers
