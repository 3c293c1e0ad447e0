#pragma once

// URLs of the application's schemes, from whatever sent them (a browser, another application,
// a sign-in page): the sign-in redirects of the image hosts and the cloud drives, the control
// scheme's actions (capture, upload, shorten), each confirmed for the calling application, with
// an x-callback reply, and the support links. Everything a URL carries is outside input.

#include "app/entry/CallerIdentity.h"
#include "platform/Dict.h"

#include <QString>
#include <functional>

namespace sv {

class UrlSchemeHandler {
public:
    static UrlSchemeHandler& shared();

    // The schemes the application registers.
    static const QStringList& schemes();
    static bool isOwnUrl(const QString& text);

    // Main thread.
    void handleURL(const QString& url, const CallerIdentity& caller);
    // The caller of the request on the single-instance socket (unknown when there is none).
    static CallerIdentity callerOfCurrentRequest();

    // The callback URL of an upload: `callback` with "file" and "url" appended, each value
    // percent-encoded except for the unreserved characters. Empty when the callback may not be
    // called: no scheme, a scheme of the web, of files or documents or of another network
    // service, one of this application's own, or a callback that carries another address
    // ("steam://openurl/https://…", "app://x?url=http%3A…"). Beyond that a callback goes only
    // to a scheme that an installed desktop entry declares (desktopentry::declaredSchemes) and
    // that the user allowed: the first callback to a scheme asks, naming the scheme, the
    // application that opens it and the callback; an allowed scheme is remembered.
    static QString callbackUrl(const QString& callback, const QString& file, const QString& link);
    // How a callback URL is opened (xdg-open with an argument vector unless replaced).
    using Opener = std::function<bool(const QString& url)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Parameters of a redirect: the fragment's and then the query's "a=b" pieces, later ones
    // winning, values as they stand.
    static Dict redirectParameters(const QString& url);
    // The confirmation's text for a control URL: "Requested Action: …", and for an upload the
    // file it would send.
    static QString requestText(const QString& url);

private:
    UrlSchemeHandler();
    void handleRedirect(const QString& provider, const QString& notification,
                        const Dict& parameters);
    void handleControl(const QString& url, const CallerIdentity& caller);
    void act(const QString& url);
    void upload(const QString& file, const QString& name, const QString& callback);
    void callBack(const QString& callback, const QString& file, const QString& link);
    void support(const QString& path);
    void zoho(const Dict& query);
    void dub(const Dict& query);

    Opener m_opener;
};

} // namespace sv
