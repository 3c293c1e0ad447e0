#include "transports/s3/RequestUrl.h"

#include "transports/s3/S3Errors.h"

namespace sv {

namespace {

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool isIpv6Char(char c) {
    return (c >= 'a' && c <= 'f') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

// Control bytes would break the request line; a plain space is encoded later.
bool hasControlBytes(const QByteArray& bytes) {
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 && c != ' ')
            return true;
        if (c == 0x7F)
            return true;
    }
    return false;
}

} // namespace

Result<RequestUrl> RequestUrl::parse(const QString& url) {
    const Error invalid =
        makeError(s3::kErrorDomain, s3::kInvalidUrl, s3::kInvalidUrlMessage.arg(url));
    const QByteArray text = url.toUtf8();
    const qsizetype schemeEnd = text.indexOf("://");
    if (schemeEnd <= 0)
        return invalid;
    RequestUrl out;
    out.m_scheme = text.left(schemeEnd).toLower();
    if (out.m_scheme != "http" && out.m_scheme != "https")
        return invalid;

    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype authorityEnd = text.size();
    for (qsizetype i = authorityStart; i < text.size(); ++i) {
        if (text[i] == '/' || text[i] == '?' || text[i] == '#') {
            authorityEnd = i;
            break;
        }
    }
    const QByteArray authority = text.mid(authorityStart, authorityEnd - authorityStart).toLower();
    if (authority.isEmpty() || authority.contains('@'))
        return invalid;

    QByteArray portText;
    if (authority.startsWith('[')) {
        const qsizetype close = authority.indexOf(']');
        if (close < 0)
            return invalid;
        out.m_host = authority.left(close + 1);
        for (char c : out.m_host.mid(1, close - 1))
            if (!isIpv6Char(c))
                return invalid;
        const QByteArray rest = authority.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(':'))
                return invalid;
            portText = rest.mid(1);
        }
    } else {
        const qsizetype colon = authority.indexOf(':');
        out.m_host = colon < 0 ? authority : authority.left(colon);
        if (colon >= 0)
            portText = authority.mid(colon + 1);
        for (char c : out.m_host)
            if (!isHostChar(c))
                return invalid;
    }
    if (out.m_host.isEmpty() || out.m_host == "[]")
        return invalid;
    if (!portText.isNull()) {
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535 || portText.startsWith('+'))
            return invalid;
        out.m_port = port;
    }

    QByteArray rest = text.mid(authorityEnd);
    const qsizetype hash = rest.indexOf('#');
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype question = rest.indexOf('?');
    out.m_rawPath = question < 0 ? rest : rest.left(question);
    out.m_rawQuery = question < 0 ? QByteArray() : rest.mid(question + 1);
    if (hasControlBytes(out.m_rawPath) || hasControlBytes(out.m_rawQuery))
        return invalid;
    return out;
}

QByteArray RequestUrl::hostHeader() const {
    const int defaultPort = m_scheme == "https" ? 443 : 80;
    if (!m_port || *m_port == defaultPort)
        return m_host;
    return m_host + ':' + QByteArray::number(*m_port);
}

QString RequestUrl::withPathAndQuery(const QByteArray& path, const QByteArray& query) const {
    QByteArray out = m_scheme + "://" + m_host;
    if (m_port)
        out += ':' + QByteArray::number(*m_port);
    out += path.isEmpty() ? QByteArray("/") : path;
    if (!query.isEmpty())
        out += '?' + query;
    return QString::fromUtf8(out);
}

} // namespace sv
