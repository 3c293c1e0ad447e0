#pragma once

// What the conformance drivers of the project's fakes share: a FakeHttpServer on loopback that
// the clients reach through the address settings they read.

#include "ConformancePeerDriver.h"
#include "platform/UserDefaults.h"
#include "fakes/FakeHttpServer.h"

#include <QCryptographicHash>

namespace sv::test::conformance::peers {

// A fake on a plain FakeHttpServer, reached through address settings.
class HttpFake : public PeerDriver {
public:
    quint16 port() const override { return m_server.port(); }

protected:
    Status startServer() {
        if (!m_server.start())
            return makeError(QStringLiteral("test"), 0, m_server.errorString());
        return {};
    }
    static void pointAt(const QString& addressKey, quint16 port) {
        UserDefaults::standard().setString(addressKey,
                                           QStringLiteral("http://%1").arg(hostPort(port)));
    }
    FakeHttpServer m_server;
};

// A fake that keeps the SHA-256 of what it stores.
class DigestFake : public HttpFake {
public:
    QByteArray fingerprint(const QByteArray& bytes) const override {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
};

} // namespace sv::test::conformance::peers
