#pragma once

// A client of Rackspace Cloud Files with version 1.0 authentication (user name and API key,
// the US or the London endpoint): sign-in, the JSON listings of containers and CDN containers,
// objects uploaded from a file (streamed while read), deleted, and purged from the CDN. Calls block and belong on a
// background queue. The API key and the token are never logged.

#include "platform/Error.h"
#include "platform/HttpClient.h"

#include <QList>
#include <QString>
#include <functional>

namespace sv {

struct RackspaceContainer {
    QString name;
};

struct RackspaceCdnContainer {
    QString name;
    bool cdnEnabled = false;
    QString cdnUri;
    QString cdnSslUri;
};

class RackspaceCloudFiles {
public:
    enum class Provider { US, UK };
    // (bytes sent now, bytes sent so far, bytes expected); returning false cancels.
    using Progress = std::function<bool(qint64 now, qint64 sent, qint64 expected)>;

    RackspaceCloudFiles(Provider provider, QString username, QString apiKey,
                        HttpClient http = HttpClient());

    QString authenticationUrl() const;
    // Stores the token and the storage and CDN addresses. A refusal by the server is an Error
    // with an empty message; a failed connection says "Authentication Failed for …".
    Status authenticate();
    Result<QList<RackspaceContainer>> containers() const;
    Result<QList<RackspaceCdnContainer>> cdnContainers() const;
    Status uploadObject(const QString& container, const QString& name, const QString& contentType,
                        const QString& path, const Progress& progress = {}) const;
    Status deleteObject(const QString& container, const QString& name) const;
    // Asks the CDN to drop its copy of the object before it expires.
    Status purgeFromCdn(const QString& container, const QString& name) const;

    QString storageUrl() const { return m_storageUrl; }
    QString cdnManagementUrl() const { return m_cdnUrl; }

private:
    Result<QByteArray> getList(const QString& base) const;
    Status deleteAt(const QString& base, const QString& container, const QString& name,
                    const QString& what) const;

    Provider m_provider;
    QString m_username, m_apiKey;
    HttpClient m_http;
    QString m_token, m_storageUrl, m_cdnUrl;
};

} // namespace sv
