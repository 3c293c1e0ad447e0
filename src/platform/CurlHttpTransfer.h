#pragma once

// One request/answer exchange on a libcurl easy handle, without following redirects (the
// client does that, so it can decide which headers travel to another origin). Runs on the
// calling thread.

#include "platform/Error.h"
#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"

#include <QByteArray>
#include <QString>

namespace sv {

struct CurlHttpExchange {
    HttpResponse response;
    QString redirectUrl; // the absolute Location of a redirect answer, else empty
};

class CurlHttpTransfer {
public:
    // `caBundle`: the PEM bundle to trust, empty for libcurl's default. `redirectWillBeFollowed`
    // keeps the body of a redirect answer out of the download file.
    CurlHttpTransfer(const HttpRequest& request, const HttpClientSettings& settings,
                     const QByteArray& caBundle, bool redirectWillBeFollowed);
    ~CurlHttpTransfer();
    CurlHttpTransfer(const CurlHttpTransfer&) = delete;
    CurlHttpTransfer& operator=(const CurlHttpTransfer&) = delete;

    Result<CurlHttpExchange> run();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace sv
