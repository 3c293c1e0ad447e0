#include "platform/HttpResponse.h"

#include "platform/HttpError.h"

#include <QFile>
#include <QJsonParseError>
#include <QXmlStreamReader>

namespace sv {

namespace {

// No answer of a service we call comes near this; a larger one would cost several times its size
// to hold as a tree.
constexpr qsizetype kMaximumJsonBytes = qsizetype(16) << 20;

Error unreadable(const QString& detail) {
    return makeError(kHttpErrorDomain, HttpErrorUnreadableResponse,
                     QStringLiteral("The server's answer could not be read: %1.").arg(detail));
}

// Bodies that went to a file are parsed from there; only small answers are worth it.
QByteArray bodyBytes(const HttpResponse& response) {
    if (response.bodyPath.isEmpty())
        return response.body;
    QFile file(response.bodyPath);
    return file.open(QIODevice::ReadOnly) ? file.read(16 * 1024 * 1024) : QByteArray();
}

} // namespace

Result<QJsonDocument> HttpResponse::json() const {
    const QByteArray bytes = bodyBytes(*this);
    if (bytes.trimmed().isEmpty())
        return unreadable(QStringLiteral("it is empty"));
    if (bytes.size() > kMaximumJsonBytes)
        return unreadable(QStringLiteral("it is larger than %1 MB").arg(kMaximumJsonBytes >> 20));
    QJsonParseError parseError{};
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return unreadable(QStringLiteral("it is not valid JSON (%1 at offset %2)")
                              .arg(parseError.errorString())
                              .arg(parseError.offset));
    return doc;
}

Result<QJsonObject> HttpResponse::jsonObject() const {
    Result<QJsonDocument> doc = json();
    if (!doc)
        return doc.error();
    if (!doc->isObject())
        return unreadable(QStringLiteral("a JSON object was expected"));
    return doc->object();
}

std::optional<QString> HttpResponse::xmlElementText(const QString& name) const {
    QXmlStreamReader xml(bodyBytes(*this));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            return xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return std::nullopt;
}

std::optional<XmlErrorBody> HttpResponse::xmlError() const {
    QXmlStreamReader xml(bodyBytes(*this));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Error"))
        return std::nullopt;
    XmlErrorBody out;
    bool sawAny = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Code")) {
            out.code = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            sawAny = true;
        } else if (xml.name() == QLatin1String("Message")) {
            out.message = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            sawAny = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return std::nullopt;
    if (!sawAny)
        return std::nullopt;
    return out;
}

} // namespace sv
