#pragma once

// Puts a finished link on the clipboard and, when asked, replaces it with the short form that
// the chosen shortener gives (setting "shortener_5", per connection). An upload owns one for
// its whole life; every other caller makes a fresh one per use.
//
// Shortened links are kept twice: per object in `shortenedUrls` (keyed by the link as copied),
// and across runs in the setting "shortenerCache" (MD5 of the long link → short link). A failed
// shortening leaves the long link on the clipboard and is logged; nothing is shown to the user.
//
// The object is a handle: copies share the same flags and results, and a shortening in flight
// keeps them alive until it ends.

#include "platform/Error.h"
#include "platform/HttpHeaders.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class VXShortenerService {
public:
    using Callback = std::function<void(const QString&)>;

    VXShortenerService();

    // With shortener 0 ("none"), use the maker's short-link service instead of giving the
    // link back unchanged.
    void setForceShorten(bool force);
    bool forceShorten() const;
    // The link handed in is the Base64 text of the link's UTF-8 bytes; it is decoded before
    // any other service than the maker's sees it.
    void setBase64Shorten(bool base64);
    bool base64Shorten() const;
    // The link reaches the maker's service Base64-encoded (presigned and cloud-drive links).
    void setIcloudShorten(bool icloud);
    bool icloudShorten() const;
    void setFilename(const QString& name);
    QString filename() const;
    // Empty: the global shortener choice applies.
    void setConnectionId(const QString& key);
    QString connectionId() const;
    QHash<QString, QString> shortenedUrls() const;
    // A shortener to use instead of the "shortener_5" setting (svtool, settings tests); unset:
    // the setting decides.
    void setShortenerChoice(std::optional<qint64> choice);

    // Copies the link (with "#" and the fragment when one is given) to the clipboard unless
    // "doNotCopyURLAfterUpload" is on; with `withShortener` the shortened form follows from a
    // background queue, as the Markdown link "[short](short)" when `markdown` is set, while the
    // clipboard still holds the long link. Returns at once.
    void copySuccessUrl(const QString& link, bool withShortener, const QString& fragment = {},
                        Callback callback = {}, bool markdown = false);
    // Shortens a link the user handed in, copies the result and tells the user.
    void shorten(const QString& link, Callback callback = {});

    // The shortened link, the link itself (when the service could not shorten), an empty
    // string (an unknown choice) or an Error (the maker's service could not be reached).
    // Blocks for the request: call it off the main thread.
    Result<QString> getShortenedURL(const QString& link, const QString& filename = {});

    // The maker's short-link service: a signed GET. Fails on a transport error; an answer
    // that is not a link gives the link back.
    Result<QString> getTezloShortenedUrl(const QString& link);

    // The simple engine: the link as one named value of a GET query, a form body or a JSON
    // body; the short link found by the field names common services use. Gives the link back
    // when it cannot shorten. The one-argument form reads the "shortener…" settings.
    QString getCustomShortenedUrl(const QString& link);
    QString getCustomShortenedUrl(const QString& link, QString endpoint, const QString& parameter,
                                  qint64 method, qint64 header, const HttpHeaders& headers = {});
    // The configurable engine: link, credential and extras placed in the query (0), the JSON
    // body (1) or the headers (2); the answer read from a JSON member or dotted path (0) or as
    // plain text. Empty when it fails; the completion hears (short link, error) once.
    using EngineCompletion = std::function<void(const QString&, const QString&)>;
    QString shortenWithCustom2(const QString& link, const EngineCompletion& completion,
                               const QString& endpoint, qint64 parameterType,
                               const QString& parameterName, qint64 authParameterType,
                               const QString& authParameterName, const QString& authParameterValue,
                               qint64 responseParameterType, const QString& responseParameterName,
                               const QString& additional, const QString& filename);

    QString getRebrandlyShortenedUrl(const QString& link, const QString& apiKey,
                                     const QString& domain);
    QString getBitlyShortenedUrl(const QString& link, const QString& apiKey, const QString& domain);
    QString getShortioShortenedUrl(const QString& link, const QString& apiKey,
                                   const QString& domain);
    QString getKuttitShortenedUrl(const QString& link, const QString& apiKey,
                                  const QString& domain);
    QString getTinyurlShortenedUrl(const QString& link, const QString& apiKey,
                                   const QString& domain);
    // Empty when the service answered without a link.
    QString getDubShortenedUrl(const QString& link, const QString& apiKey, const QString& domain,
                               const QString& slug, bool cloaking);

    // Dub with the OAuth sign-in: the link unchanged when not signed in or the refresh fails,
    // empty when the service answered without a link.
    QString getDub2ShortenedUrl(const QString& link, const QString& domain, const QString& slug,
                                bool cloaking);
    // The authorization address to open in the browser; starts a pending sign-in.
    static QString dubOauthUrl();
    using DubTokensCompletion = std::function<void(
        bool ok, const QString& accessToken, const QString& refreshToken, const QDateTime& expiry)>;
    // The browser came back through the URL scheme's "/dub" with a code: false (and nothing
    // sent) unless `state` is that of the pending sign-in. On success posts DUB_REGISTER_OAUTH.
    static bool handleDubRedirect(const QString& code, const QString& state,
                                  const DubTokensCompletion& completion = {});
    // The completion runs on the main queue.
    static void dubExchangeCodeForTokens(const QString& code, const QString& codeVerifier,
                                         DubTokensCompletion completion);
    // True when a valid access token is stored (refreshing it when it has expired).
    static bool dubRefreshToken(const QString& refreshToken);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace sv
