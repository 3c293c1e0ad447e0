#pragma once

// A small Rackspace Cloud Files on a FakeHttpServer: version 1.0 sign-in (X-Auth-User and
// X-Auth-Key in, token and storage and CDN management addresses out), the JSON listings of
// containers and CDN containers, object PUTs checked for the token and Content-Length, object
// DELETEs and CDN purges (a DELETE under the CDN address of a stored object).

#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeRackspace {
public:
    struct Container {
        QString name;
        bool cdnEnabled = true;
    };

    FakeRackspace(FakeHttpServer& server, QString user, QString apiKey,
                  QList<Container> containers);

    QString cdnUri(const QString& container) const;    // "http://…"
    QString cdnSslUri(const QString& container) const; // "https://…"
    std::optional<QPair<QString, QByteArray>> object(const QString& container,
                                                     const QString& name) const;
    QStringList requests() const; // method and path, in order
    QStringList problems() const;
    void refuseNextPut(int status);

private:
    FakeHttpResponse handle(const FakeHttpRequest& request);

    FakeHttpServer& m_server;
    QString m_user, m_key;
    QList<Container> m_containers;
    mutable std::mutex m_mutex;
    QHash<QString, QPair<QString, QByteArray>> m_objects; // "container/name" → type, bytes
    QStringList m_requests, m_problems;
    int m_refusePut = 0;
};

} // namespace sv::test
