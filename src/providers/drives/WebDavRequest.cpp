#include "providers/drives/WebDavRequest.h"

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/MimeTypes.h"
#include "platform/UrlEncoding.h"
#include "store/ConnectionSecrets.h"

#include <QFileInfo>
#include <QUrl>

namespace sv::webdav {

QByteArray basicAuthorization(const Credentials& credentials) {
    return "Basic " +
           (credentials.user + QLatin1Char(':') + credentials.password).toUtf8().toBase64();
}

QString normalisedUrl(const QString& url) {
    QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return url;
    // Only the scheme's letters change; the rest stays exactly as encoded.
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    QString text = scheme + url.mid(colon);
    if (parsed.path().isEmpty())
        text += QLatin1Char('/');
    return text;
}

bool usesTls(const QString& url) {
    return QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

int portOf(const QString& url) {
    return QUrl(url).port(usesTls(url) ? 443 : 80);
}

QString withoutTrailingSlash(const QString& text) {
    return text.endsWith(QLatin1Char('/')) ? text.chopped(1) : text;
}

bool isSendableName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f ||
            c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString encodedSegment(const QString& name) {
    return QString::fromLatin1(url::percentEncode(name.toUtf8(), QByteArrayLiteral("+")));
}

std::optional<QString> encodedRelativePath(const QString& path) {
    QStringList parts;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!isSendableName(segment))
            return std::nullopt;
        parts << encodedSegment(segment);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

QString encodedFolder(const QString& folder) {
    QStringList parts;
    for (const QString& segment : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << encodedSegment(segment);
    return parts.join(QLatin1Char('/'));
}

QString mimeTypeForFileName(const QString& fileName, const QString& defaultType) {
    const QString extension = QFileInfo(fileName).suffix();
    if (extension.isEmpty())
        return defaultType;
    const QString type = mime::preferredMimeType(mime::typeIdentifierForExtension(extension));
    return type.isEmpty() ? defaultType : type;
}

Credentials credentialsOf(const Dict& connection, const std::optional<QString>& password) {
    Credentials c;
    c.user = dict::getString(connection, QStringLiteral("webdav_username"));
    if (password) {
        c.password = *password;
        return c;
    }
    auto secret = ConnectionSecrets::standard().read(connection);
    if (secret)
        c.password = secret->value_or(QString());
    else
        SV_LOG_ERROR(QStringLiteral("The connection's password could not be read: %1")
                         .arg(secret.error().message));
    return c;
}

std::shared_ptr<DriveEventCallback> stoppableProgress(std::function<bool(double)> progress) {
    auto events = DriveEventCallback::make();
    std::weak_ptr<DriveEventCallback> weak = events;
    events->setProgressCallback([progress = std::move(progress), weak](double fraction) {
        if (progress && !progress(fraction))
            if (auto e = weak.lock())
                e->setCancelRunningUpload(true);
    });
    return events;
}

Exchange send(const Credentials& credentials, const Request& request, const QString& what) {
    HttpClientSettings settings = HttpClientSettings::defaults();
    settings.followRedirects = false;
    const HttpClient client(settings);
    HttpRequest r(request.verb, normalisedUrl(request.url));
    r.requestTarget = request.requestTarget;
    r.redirects = RedirectPolicy::Never;
    r.headers.add("Authorization", basicAuthorization(credentials));
    if (!request.contentType.isEmpty())
        r.headers.add("Content-Type", request.contentType);
    for (const auto& [name, value] : request.extraHeaders.fields())
        r.headers.add(name, value);
    r.body = request.body;
    if (request.events)
        r.progress = DriveEventCallback::attach(request.events);

    Exchange e;
    Result<HttpResponse> answer = client.perform(r);
    if (!answer) {
        e.errorText = answer.error().message;
        SV_LOG_ERROR(QStringLiteral("%1: %2").arg(what, e.errorText));
        return e;
    }
    e.completed = true;
    e.status = answer->status;
    e.body = answer->body;
    if (e.status >= 300)
        SV_LOG_ERROR(QStringLiteral("%1: HTTP %2 %3")
                         .arg(what)
                         .arg(e.status)
                         .arg(QString::fromUtf8(e.body.left(2000))));
    return e;
}

} // namespace sv::webdav
