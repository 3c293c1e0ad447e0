#pragma once

// The maker's former hosted storage service under /api/v1/ on loopback. Every request must
// carry "X-Skyvessel-Platform: OSX"; all but the e-mail sign-in also "Authorization: Token
// <token>". The sign-in takes one e-mail and password; the other endpoints answer from what
// the test sets, and file statistics and deletion know the files added. A request that fails
// a check gets 401 with a "message" and is listed in problems().

#include "fakes/FakeHttpServer.h"

#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <mutex>

namespace sv::test {

class FakeCloudService {
public:
    FakeCloudService(QString email, QString password, QString token);
    bool start();
    // Points the service's origin setting at this fake.
    void install() const;

    // Stored objects, by their full key (prefix and name).
    void addFile(const QString& key);
    bool hasFile(const QString& key) const;
    // The upload-keys answer's validity header ("" leaves it out).
    void setValidity(QByteArray seconds);
    // The subscription-status answer (inactive, plan "ended", unless set).
    void setSubscription(const QJsonObject& answer);
    // The file-statistics answer for a known file (200 with 7 requests and 2,048 bytes, unless
    // set).
    void setFileStats(int status, const QJsonObject& answer);

    QStringList problems() const;
    FakeHttpServer& server() { return m_server; }

private:
    bool authorised(const FakeHttpRequest& request, bool token);

    FakeHttpServer m_server;
    QString m_email;
    QString m_password;
    QString m_token;
    mutable std::mutex m_mutex;
    QSet<QString> m_files;
    QByteArray m_validity = "3600";
    QJsonObject m_subscription{{QStringLiteral("active"), false},
                               {QStringLiteral("plan"), QStringLiteral("ended")}};
    int m_statsStatus = 200;
    QJsonObject m_stats{{QStringLiteral("requests"), 7}, {QStringLiteral("bytes"), 2048}};
    QStringList m_problems;
};

} // namespace sv::test
