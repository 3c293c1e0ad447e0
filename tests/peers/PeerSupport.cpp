#include "PeerSupport.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

namespace sv::test {

namespace {
const QString kErrorDomain = QStringLiteral("net.lumeno.Skyvessel.TestPeer");
} // namespace

ToolRun runTool(const QString& program, const QStringList& arguments, const QByteArray& input) {
    return runProcess(program, arguments, input, true, QProcessEnvironment::systemEnvironment(), 60000);
}

Error peerError(const QString& peer, const QString& message) {
    return makeError(kErrorDomain, 1, QStringLiteral("%1 peer: %2").arg(peer, message));
}

Status writePeerFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return peerError(QStringLiteral("test"),
                         QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    f.close();
    f.setPermissions(permissions);
    return {};
}

bool runsAsRoot() {
    return ::geteuid() == 0;
}

Status handToServiceAccount(const QString& path) {
    if (!runsAsRoot())
        return {};
    QStringList paths{path};
    if (QFileInfo(path).isDir()) {
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
    }
    for (const QString& p : paths)
        if (::lchown(QFile::encodeName(p).constData(), kServiceUid, kServiceGid) != 0)
            return peerError(QStringLiteral("test"),
                             QStringLiteral("cannot give %1 to the service account").arg(p));
    return {};
}

Status letServiceAccountThrough(const QString& folder) {
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ExeGroup | QFile::ExeOther))
        return peerError(QStringLiteral("test"), QStringLiteral("cannot open up %1").arg(folder));
    return {};
}

Status placeServedFile(const QString& root, const QString& relativePath, const QByteArray& bytes) {
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + relativePath);
    if (!path.startsWith(QDir::cleanPath(root) + QLatin1Char('/')))
        return peerError(QStringLiteral("test"),
                         QStringLiteral("%1 is outside the served folder").arg(relativePath));
    // Create the missing folders one by one, so each new one is handed over too.
    const QStringList parts = QDir(root).relativeFilePath(path).split(QLatin1Char('/'));
    QString folder = QDir::cleanPath(root);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += QLatin1Char('/') + parts[i];
        if (!QFileInfo::exists(folder)) {
            if (!QDir().mkdir(folder))
                return peerError(QStringLiteral("test"),
                                 QStringLiteral("cannot create %1").arg(folder));
            if (Status s = handToServiceAccount(folder); !s)
                return s;
        }
    }
    const auto readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (Status s = writePeerFile(path, bytes, readable); !s)
        return s;
    return handToServiceAccount(path);
}

QString peersSourceFolder() {
    return sourceDir() + QStringLiteral("/tests/peers");
}

Status checkNodeModule(const QString& peer, const QString& module) {
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return peerError(peer, QStringLiteral("node is not installed (install nodejs)"));
    const QString path = peersSourceFolder() + QStringLiteral("/node_modules/") + module;
    if (!QFileInfo::exists(path + QStringLiteral("/package.json")))
        return peerError(peer, QStringLiteral("the npm package %1 is missing from %2 (run "
                                              "scripts/setup, or npm install there)")
                                   .arg(module, peersSourceFolder()));
    return {};
}

Status makeSelfSignedCertificate(const QString& certificatePath, const QString& keyPath) {
    const ToolRun r = runTool(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
         QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
         QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
         QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath});
    if (r.exitCode != 0 || !QFileInfo::exists(certificatePath))
        return peerError(QStringLiteral("test"),
                         QStringLiteral("openssl req failed: %1").arg(QString::fromUtf8(r.out)));
    QFile::setPermissions(keyPath, QFile::ReadOwner | QFile::WriteOwner);
    return {};
}

} // namespace sv::test
