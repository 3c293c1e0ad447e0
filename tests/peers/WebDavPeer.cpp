#include "WebDavPeer.h"

#include "PeerSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace sv::test {

namespace {

const QString kPeer = QStringLiteral("apache2");
const QString kServer = QStringLiteral("/usr/sbin/apache2");
const QString kPasswordTool = QStringLiteral("/usr/bin/htpasswd");
const QString kModules = QStringLiteral("/usr/lib/apache2/modules");

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace

WebDavPeer::WebDavPeer()
    : WebDavPeer(Options()) {}

WebDavPeer::WebDavPeer(Options options)
    : PeerProcess(QStringLiteral("apache2"))
    , m_options(std::move(options)) {}

QString WebDavPeer::dataFolder() const {
    return folder() + QStringLiteral("/data");
}

QString WebDavPeer::certificatePath() const {
    return m_options.tls ? folder() + QStringLiteral("/certificate.pem") : QString();
}

QString WebDavPeer::configPath() const {
    return folder() + QStringLiteral("/httpd.conf");
}

QString WebDavPeer::url(const QString& path) const {
    QString p = path;
    if (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return QStringLiteral("%1://%2:%3/%4")
        .arg(m_options.tls ? QStringLiteral("https") : QStringLiteral("http"), host())
        .arg(port())
        .arg(p);
}

Status WebDavPeer::placeFile(const QString& relativePath, const QByteArray& bytes) const {
    return placeServedFile(dataFolder(), relativePath, bytes);
}

Status WebDavPeer::start() {
    for (const QString& tool : {kServer, kPasswordTool})
        if (!QFileInfo(tool).isExecutable())
            return peerError(
                kPeer,
                QStringLiteral("%1 is missing (install apache2 and apache2-utils)").arg(tool));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (!plainName.match(m_options.user).hasMatch() || m_options.password.isEmpty())
        return peerError(kPeer, QStringLiteral("a plain user name and a password are needed"));
    const QString locks = folder() + QStringLiteral("/locks");
    for (const QString& f : {dataFolder(), locks}) {
        if (!QDir().mkpath(f))
            return peerError(kPeer, QStringLiteral("cannot create %1").arg(f));
        if (Status s = handToServiceAccount(f); !s)
            return s;
    }
    if (Status s = letServiceAccountThrough(folder()); !s)
        return s;

    const ToolRun passwords =
        runTool(kPasswordTool,
                {QStringLiteral("-i"), QStringLiteral("-c"), QStringLiteral("-B"),
                 folder() + QStringLiteral("/htpasswd"), m_options.user},
                m_options.password.toUtf8());
    if (passwords.exitCode != 0)
        return peerError(
            kPeer, QStringLiteral("htpasswd failed: %1").arg(QString::fromUtf8(passwords.out)));
    // The workers read it after dropping privileges.
    QFile::setPermissions(folder() + QStringLiteral("/htpasswd"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    if (m_options.tls)
        if (Status s =
                makeSelfSignedCertificate(certificatePath(), folder() + QStringLiteral("/key.pem"));
            !s)
            return s;
    return PeerProcess::start([this](quint16 port) { return prepare(port); });
}

Result<PeerProcess::Launch> WebDavPeer::prepare(quint16 port) {
    const auto module = [](const char* name, const char* file) {
        return QStringLiteral("LoadModule %1 %2/%3")
            .arg(QLatin1String(name), kModules, QLatin1String(file));
    };
    QStringList config{
        QStringLiteral("ServerRoot %1").arg(quoted(folder())),
        QStringLiteral("ServerName %1").arg(host()),
        QStringLiteral("Listen %1:%2").arg(host()).arg(port),
        QStringLiteral("PidFile %1").arg(quoted(folder() + QStringLiteral("/httpd.pid"))),
        QStringLiteral("DefaultRuntimeDir %1").arg(quoted(folder())),
        // Both go to the peer's log, which is shown when a test fails.
        QStringLiteral("ErrorLog /dev/stderr"),
        QStringLiteral("LogLevel warn"),
        QStringLiteral("LogFormat \"%h \\\"%r\\\" %>s %b\" brief"),
        QStringLiteral("CustomLog /dev/stdout brief"),
        QStringLiteral("Timeout 30"),
        module("mpm_event_module", "mod_mpm_event.so"),
        module("authz_core_module", "mod_authz_core.so"),
        module("authz_user_module", "mod_authz_user.so"),
        module("authn_core_module", "mod_authn_core.so"),
        module("authn_file_module", "mod_authn_file.so"),
        module("auth_basic_module", "mod_auth_basic.so"),
        module("dav_module", "mod_dav.so"),
        module("dav_fs_module", "mod_dav_fs.so"),
    };
    if (runsAsRoot())
        config << QStringLiteral("User #%1").arg(kServiceUid)
               << QStringLiteral("Group #%1").arg(kServiceGid);
    if (m_options.tls)
        config << module("ssl_module", "mod_ssl.so") << QStringLiteral("SSLEngine on")
               << QStringLiteral("SSLCertificateFile %1").arg(quoted(certificatePath()))
               << QStringLiteral("SSLCertificateKeyFile %1")
                      .arg(quoted(folder() + QStringLiteral("/key.pem")));
    config
        << QStringLiteral("DavLockDB %1").arg(quoted(folder() + QStringLiteral("/locks/dav")))
        << QStringLiteral("DocumentRoot %1").arg(quoted(dataFolder()))
        << QStringLiteral("<Directory />") << QStringLiteral("  Require all denied")
        << QStringLiteral("</Directory>")
        << QStringLiteral("<Directory %1>").arg(quoted(dataFolder())) << QStringLiteral("  Dav On")
        << QStringLiteral("  AuthType Basic") << QStringLiteral("  AuthName \"Skyvessel test\"")
        << QStringLiteral("  AuthUserFile %1").arg(quoted(folder() + QStringLiteral("/htpasswd")))
        << QStringLiteral("  Require valid-user");
    for (const QString& line : m_options.extraConfig)
        config << QStringLiteral("  ") + line;
    config << QStringLiteral("</Directory>");
    if (Status s = writePeerFile(configPath(), config.join(QLatin1Char('\n')).toUtf8() + '\n'); !s)
        return s.error();
    return Launch{
        kServer, {QStringLiteral("-f"), configPath(), QStringLiteral("-DFOREGROUND")}, {}};
}

} // namespace sv::test
