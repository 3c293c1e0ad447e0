#pragma once

// Zoho's accounts server, the WorkDrive API and its upload host on one FakeHttpServer (started
// with TLS by the test, as the client sends credentials only over https): the authorization
// page (answered with the redirect to "skyvessel5:///zoho" with the code, the accounts server
// and the state it was given), the token endpoint (form bodies only: a code, the client secret
// or a refresh token in the address is a problem), the three look-ups of the private space,
// the folder listing and creation, the stream upload with its four headers, share links and
// the trash. API calls need the current access token. Steps: "auth", "token", "me", "team",
// "privatespace", "list", "create", "upload", "share", "trash".

#include "fakes/FakeService.h"

namespace sv::test {

class FakeZoho : public FakeService {
public:
    FakeZoho(FakeHttpServer& server, QString clientId, QString clientSecret);

    void setRefreshToken(const QString& token);
    // The folder "Skyvessel" is there from the start.
    void setFolderExists(bool exists);
    QString accessToken() const;
    QString refreshToken() const { return QStringLiteral("zoho-refresh-1"); }
    QString permalinkFor(const QString& resourceId) const;
    // Headers of the last stream upload, and the names of the folders made.
    FakeHeaders lastUploadHeaders() const;
    int foldersMade() const;

private:
    FakeHttpResponse auth(const FakeHttpRequest& r);
    FakeHttpResponse token(const FakeHttpRequest& r);
    FakeHttpResponse api(const FakeHttpRequest& r);
    FakeHttpResponse upload(const FakeHttpRequest& r);

    FakeHttpServer& m_server;
    QString m_clientId, m_clientSecret;
    QString m_code = QStringLiteral("zoho-code-1");
    QString m_refresh = QStringLiteral("zoho-refresh-1");
    QString m_access = QStringLiteral("zoho-access-0");
    int m_generation = 0;
    bool m_folder = false;
    int m_foldersMade = 0;
    int m_nextResource = 1;
    FakeHeaders m_uploadHeaders;
};

} // namespace sv::test
