#pragma once

// The kDrive API 2 on a FakeHttpServer for one drive and one API token (anything else is
// answered 401): uploads into any directory path (renamed on a conflict), public links of
// stored files and deletion by file id. Steps: "upload", "link", "delete".

#include "fakes/FakeService.h"

#include <QHash>

namespace sv::test {

class FakeKDrive : public FakeService {
public:
    struct Stored {
        QString directory, name;
        QByteArray sha256;
        qint64 size = 0;
    };

    FakeKDrive(FakeHttpServer& server, QString driveId, QString token);

    QHash<qint64, Stored> files() const;
    static QString linkFor(qint64 fileId);

private:
    FakeHttpResponse upload(const FakeHttpRequest& r);
    FakeHttpResponse link(const FakeHttpRequest& r);
    FakeHttpResponse remove(const FakeHttpRequest& r);
    // The file id of ".../files/<id>[/link]"; -1 when it is not a number.
    static qint64 fileIdOf(const QByteArray& path, const QByteArray& prefix);

    QByteArray m_base, m_authorization;
    qint64 m_nextId = 1001;
    QHash<qint64, Stored> m_files;
};

} // namespace sv::test
