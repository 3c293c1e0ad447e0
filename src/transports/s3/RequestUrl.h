#pragma once

// The parts of an absolute http(s) URL that request signing needs, taken from the text as it is
// written (no normalisation of the path or the query).

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace sv {

class RequestUrl {
public:
    // Accepts "http" and "https" in any case; refuses user information, an empty or malformed
    // host, a bad port and characters that cannot be sent.
    static Result<RequestUrl> parse(const QString& url);

    const QByteArray& scheme() const { return m_scheme; } // "http" or "https"
    const QByteArray& host() const { return m_host; }     // lower case; IPv6 in brackets
    std::optional<int> port() const { return m_port; }
    const QByteArray& rawPath() const { return m_rawPath; }   // UTF-8 as written, may be empty
    const QByteArray& rawQuery() const { return m_rawQuery; } // without "?" and fragment

    // The Host header: the host, with ":port" only when it is not the scheme's default.
    QByteArray hostHeader() const;
    // scheme://host[:port] followed by `path` and, when not empty, "?" and `query`.
    QString withPathAndQuery(const QByteArray& path, const QByteArray& query) const;

private:
    QByteArray m_scheme;
    QByteArray m_host;
    std::optional<int> m_port;
    QByteArray m_rawPath;
    QByteArray m_rawQuery;
};

} // namespace sv
