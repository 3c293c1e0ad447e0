#pragma once

// The fixed shortener services on one loopback server, each on its own path and answering in
// its documented form: Rebrandly ("shortUrl" without scheme and "https"), Bitly and Kutt
// ("link"), Short.io ("shortURL"), TinyURL ("data"."tiny_url") and Dub ("shortLink"). Each
// answer's short link names the service ("…/rebrandly1"). A request without its credential
// header (or key) gets 401. Dub's token route takes the code "good-code" (or the refresh token
// "refresh-1") for tokens, and answers the code "tokenless-code" with 200 and no tokens.

#include "fakes/FakeHttpServer.h"

namespace sv::test {

class FakeShortenerApis {
public:
    bool start();
    // Points every service's API setting at this server.
    void install() const;
    void uninstall() const;
    FakeHttpServer& server() { return m_server; }

private:
    FakeHttpServer m_server;
};

} // namespace sv::test
