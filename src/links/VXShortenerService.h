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

    // Copies the link (with "#" and the fragment when one is given) to the clipboard unless
    // "doNotCopyURLAfterUpload" is on; with `withShortener` the shortened form follows from a
    // background queue, as the Markdown link "[short](short)" when `markdown` is set. Returns
    // at once.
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

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace sv
