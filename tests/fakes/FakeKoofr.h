#pragma once

// The Koofr REST API 2.1 on a FakeHttpServer: Basic authentication with one e-mail address and
// app password (anything else is answered 401), two places of which the second is primary, the
// folder "Skyvessel" at its root (200 when made, 409 after), stored files with the service's
// autorename ("a.png", "a (1).png", …), public links and deletion. Steps: "places", "folder",
// "put", "link", "remove".

#include "fakes/FakeService.h"

#include <QByteArray>
#include <QHash>

namespace sv::test {

class FakeKoofr : public FakeService {
public:
    static constexpr const char* kMount = "mount-primary";

    FakeKoofr(FakeHttpServer& server, QString email, QString appPassword);

    // Name → SHA-256 (hex) of what was stored in the folder.
    QHash<QString, QByteArray> files() const;
    QString linkFor(const QString& remotePath) const;

private:
    FakeHttpResponse places(const FakeHttpRequest& r);
    FakeHttpResponse folder(const FakeHttpRequest& r);
    FakeHttpResponse put(const FakeHttpRequest& r);
    FakeHttpResponse link(const FakeHttpRequest& r);
    FakeHttpResponse remove(const FakeHttpRequest& r);
    bool authorized(const FakeHttpRequest& r, bool json);

    QByteArray m_authorization;
    bool m_folderMade = false;
    QHash<QString, QByteArray> m_files;
};

} // namespace sv::test
