#pragma once

// A fake pCloud API on a FakeHttpServer over TLS: the authorize page (a 302 to
// "skyvessel-pcloud://#access_token=…&hostname=<this server>&state=…"), userinfo, uploadfile,
// getfilepublink and deletefile. Every API call must carry the bearer token it handed out;
// what it finds wrong is in problems() and answered with pCloud's error JSON. calls() lists the
// API methods in the order they came.

#include "fakes/FakeHttpServer.h"
#include "fakes/FakeMultipart.h"

#include <QStringList>
#include <mutex>

namespace sv::test {

class FakePcloud {
public:
    FakePcloud(FakeHttpServer& server, QString clientId);

    // "127.0.0.1:PORT": the API host the sign-in names.
    QString hostname() const;
    QString token() const { return QStringLiteral("pc-token/1+2"); }
    QString email() const { return QStringLiteral("me@example.com"); }

    // The next uploadfile is answered with this error text (HTTP 200, as pCloud does).
    void failNextUpload(QString error);
    // Several file ids in the next answer.
    void answerWithFileIds(QList<qint64> ids);

    QStringList problems() const;
    QStringList calls() const;
    QList<FakeMultipartPart> lastUpload() const;
    QStringList deleted() const;

private:
    FakeHttpResponse answer(const FakeHttpRequest& request);
    bool expect(bool condition, const QString& problem);

    FakeHttpServer& m_server;
    QString m_clientId;
    mutable std::mutex m_mutex;
    QStringList m_problems, m_calls, m_deleted;
    QString m_failNext;
    QList<qint64> m_fileIds{9876543210LL};
    QList<FakeMultipartPart> m_lastUpload;
};

} // namespace sv::test
