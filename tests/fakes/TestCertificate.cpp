#include "fakes/TestCertificate.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace sv::test {

std::optional<TestCertificate> makeSelfSignedCertificate(const QString& folder, QString* error) {
    QDir().mkpath(folder);
    TestCertificate out{folder + QStringLiteral("/cert.pem"), folder + QStringLiteral("/key.pem")};
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   out.keyPath, QStringLiteral("-out"), out.certificatePath,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    const bool finished = openssl.waitForFinished(60000);
    if (!finished || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0 ||
        !QFileInfo::exists(out.certificatePath) || !QFileInfo::exists(out.keyPath)) {
        if (error)
            *error = QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString();
        return std::nullopt;
    }
    return out;
}

} // namespace sv::test
