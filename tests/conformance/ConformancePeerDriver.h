#pragma once

// What the conformance suite needs of each kind of peer: a stored connection of a type to it
// (or, with the same fields, to another port: a cutting proxy, a server that fails), the bytes
// it holds for a record, what it holds at all (to see that a failure left nothing), the secret
// a connection carries and the title of the type's upload failure.

#include "TestEnvironment.h"
#include "fakes/TestCertificate.h"
#include "peers/CuttingProxy.h"
#include "platform/Dict.h"
#include "store/Upload.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

namespace sv::test::conformance {

struct ConnectionSpec {
    Dict fields;
    QString secret;
};

// How a connection of the case differs from a good one.
enum class Variant { Good, WrongSecret, ProtocolError };

class PeerDriver {
public:
    virtual ~PeerDriver() = default;
    virtual Status start() = 0;
    // The peer's port (0: no server).
    virtual quint16 port() const = 0;
    // Whether the peer speaks HTTP: then a fake HTTP server stands in for its failures.
    virtual bool speaksHttp() const { return true; }
    // For peers reached over TLS: the certificate the stand-ins present (trusted as the peer's
    // is).
    virtual std::optional<TestCertificate> standInCertificate() const { return std::nullopt; }
    virtual CuttingProxy::Protocol proxyProtocol() const { return CuttingProxy::Protocol::Tcp; }
    // A connection of `type` to `port` (the peer's own, a proxy's or a stand-in's).
    virtual ConnectionSpec connection(const QString& type, quint16 port, Variant variant) = 0;
    // Called with the key of the connection just stored from connection()'s answer (for
    // secrets kept beside the connection, such as refresh tokens).
    virtual void connectionAdded(const QString& key) { (void)key; }
    // The bytes the peer holds for the record (`size` of them expected); none when it holds
    // nothing under its name.
    virtual std::optional<QByteArray> stored(const Upload& record, qint64 size) const = 0;
    // What stored() gives for these bytes: the bytes, or their digest for peers that keep
    // only that.
    virtual QByteArray fingerprint(const QByteArray& bytes) const { return bytes; }
    // What the peer holds where uploads land (names of files or objects).
    virtual QStringList holdings() const = 0;
    // A name a failure might leave behind, for peers that cannot list what they hold.
    void watch(const QString& name) { m_watched << name; }
    // The part of a connection's secret that no log or alert may show.
    virtual QString secretOf(const ConnectionSpec& spec) const { return spec.secret; }
    // The title of the type's upload failures (a prefix where the failure names the step).
    virtual QString failureTitle(const QString& type) const = 0;
    // Every title a failure of the type may have (where steps fail with titles of their own).
    virtual QStringList failureTitles(const QString& type) const { return {failureTitle(type)}; }
    // What a fake found wrong in the requests it received.
    virtual QStringList problems() const { return {}; }
    // Bytes of a file over the type's chunk size; 0 where the type does not chunk.
    virtual qint64 chunkedSize() const { return 0; }

protected:
    // For peers that find what they hold by name only: the watched names they hold.
    QStringList watchedHeld(const std::function<bool(const QString&)>& holds) const {
        QStringList out;
        for (const QString& name : m_watched)
            if (holds(name))
                out << name;
        return out;
    }

private:
    QStringList m_watched;
};

namespace peers {

inline QString hostPort(quint16 port) {
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

// Every file under `folder`, relative, sorted.
inline QStringList filesUnder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The file under `folder` named as the record's remote name ends.
inline std::optional<QByteArray> fileNamedIn(const QString& folder, const Upload& record) {
    const QString name = QFileInfo(record.uploadedTo).fileName();
    for (const QString& relative : filesUnder(folder))
        if (QFileInfo(relative).fileName() == name)
            return readFile(folder + QLatin1Char('/') + relative);
    return std::nullopt;
}

// A regular file where the connection expects a folder, so the server refuses to make it.
inline QString blockedFolder(const QString& folder) {
    QFile blocker(folder + QStringLiteral("/blocker"));
    if (blocker.open(QIODevice::WriteOnly))
        blocker.write("a file, not a folder\n");
    return folder + QStringLiteral("/blocker/inner");
}

// Trusts the certificates of `paths` (PEM files, joined into one bundle) for this process.
inline void trustCertificates(const QStringList& paths) {
    QByteArray bundle;
    for (const QString& path : paths)
        bundle += readFile(path) + '\n';
    qputenv("SV_EXTRA_CA_BUNDLE",
            QFile::encodeName(writeFile(QStringLiteral("tls/bundle.pem"), bundle)));
}

} // namespace peers
} // namespace sv::test::conformance
