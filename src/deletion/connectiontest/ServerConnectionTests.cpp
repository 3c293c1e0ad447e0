// The connection tests of the server types: the older SSH type (SCP after a login by password,
// keyboard-interactive or key pair), "scp-new" and "sftp" (one login, the dated folders made
// first where the path asks for them) and "ftp". Every SSH type checks the server's host key
// before any secret is used.

#include "deletion/connectiontest/ConnectionTest.h"
#include "deletion/connectiontest/ServerTestTexts.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/ShellQuote.h"
#include "platform/SshSession.h"
#include "store/services/StringExtensions.h"
#include "transports/ftp/FtpClient.h"
#include "transports/ftp/FtpServerAddress.h"
#include "transports/ssh/SshHostAddress.h"
#include "transports/ssh/SshHostKeyCheck.h"
#include "upload/UploadNaming.h"

namespace sv {

namespace {

using Run = std::shared_ptr<ConnectionTestRun>;

constexpr int kSshTimeoutMs = 5000;
constexpr int kFtpConnectSeconds = 10;

// "test-connection", "-" and ten random characters, slugalized, then ".html".
struct SlugNames {
    QString remotePath; // savePath/<name>.html
    QString url;        // url[/]<name>.html
};

SlugNames slugNames(const QString& savePath, const QString& url) {
    const QString slug = StringExtensions::slugalize(
        QStringLiteral("%1-%2").arg(QStringLiteral("test-connection"), genRandStringLength(10)));
    const QString ext = QStringLiteral("html");
    SlugNames names;
    names.url = url.endsWith(QLatin1Char('/')) ? QStringLiteral("%1%2.%3").arg(url, slug, ext)
                                               : QStringLiteral("%1/%2.%3").arg(url, slug, ext);
    names.remotePath = QStringLiteral("%1/%2.%3").arg(savePath, slug, ext);
    return names;
}

// The prefixes of a path, each ending in "/": "/a/b" gives "/", "/a/", "/a/b/" and "/a/b//".
QStringList folderPrefixes(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QStringList parts = path.split(QLatin1Char('/'));
    QStringList prefixes;
    QString prefix;
    for (const QString& part : parts) {
        prefix += part + QLatin1Char('/');
        prefixes << prefix;
    }
    return prefixes;
}

// The host-key check of every SSH type. False when the run has ended.
bool hostKeyTrusted(const Run& run, SshSession& session) {
    QString detail;
    switch (SshHostKeyCheck::check(session, &detail)) {
    case SshHostKeyVerdict::Trusted:
        return true;
    case SshHostKeyVerdict::Changed:
        SV_LOG_INFO(QStringLiteral("%1 host key: missmatch, aborting").arg(session.host()));
        run->fail(SshHostKeyCheck::changedKeyText(session.host()), std::nullopt, ReportIcon::None);
        break;
    case SshHostKeyVerdict::Unverifiable:
        SV_LOG_INFO(
            QStringLiteral("%1 host key: failure, unable to validate host key due to local error")
                .arg(session.host()));
        run->fail(servertexts::hostKeyUnverifiable(session.host()), detail);
        break;
    }
    session.disconnect();
    run->cleanup();
    return false;
}

// ---- the older SSH type

void testOlderSsh(const Run& run) {
    const QString hostname = run->field("hostname");
    const QString user = run->field("username");
    const QString publicKey = run->field("publicKeyBookmarkUrl");
    const QString privateKey = run->field("privateKeyBookmarkUrl");
    const bool keyMode = !publicKey.isEmpty() && !privateKey.isEmpty();
    if (!keyMode)
        SV_LOG_INFO(QStringLiteral("Not using key files as bookmarks are nil"));
    const SlugNames names = slugNames(run->field("savePath"), run->field("url"));
    const QString local = run->testFile(QStringLiteral("html"));

    const SshHostAddress address = SshHostAddress::parseLegacy(hostname);
    SshSession session;
    const Status connected =
        address.port > 0
            ? session.connect(address.host, static_cast<quint16>(address.port), SshConnectOptions{})
            : Status(makeError(kSshErrorDomain, SshErrorCannotConnect,
                               QStringLiteral("%1 names no valid port.").arg(hostname)));
    if (!connected) {
        if (connected.error().code == SshErrorCannotResolveHost) {
            run->fail(servertexts::cannotResolve(hostname));
            run->cleanup();
            return;
        }
        run->fail(servertexts::olderNotConnected(), connected.error().message, ReportIcon::Fixed);
        session.disconnect();
        run->cleanup();
        return;
    }
    if (!hostKeyTrusted(run, session))
        return;

    const QString secret = run->secret(QStringLiteral("scp"));
    Status loggedIn;
    if (keyMode) {
        loggedIn = session.authenticatePublicKey(user, privateKey, publicKey, secret);
    } else if (secret.isEmpty()) {
        run->fail(servertexts::olderPasswordEmpty());
        run->cleanup();
        return;
    } else {
        loggedIn = session.authenticatePassword(user, secret);
        if (!loggedIn)
            loggedIn = session.authenticateKeyboardInteractive(user, secret);
    }

    if (!loggedIn || !session.isAuthenticated()) {
        const QString lastError = loggedIn ? session.lastErrorText() : loggedIn.error().message;
        const Result<QStringList> methods = session.authenticationMethods(user);
        const QStringList offered = methods ? *methods : QStringList();
        const bool needed = keyMode ? offered.contains(QStringLiteral("publickey"))
                                    : offered.contains(QStringLiteral("keyboard-interactive")) ||
                                          offered.contains(QStringLiteral("password"));
        if (needed)
            run->fail(servertexts::olderNotAuthorised(keyMode), lastError);
        else
            run->fail(servertexts::noOfferedMethod());
        session.disconnect();
        run->cleanup();
        return;
    }

    ConnectionTestRun::resetIcon();
    const Status sent =
        local.isEmpty()
            ? Status(makeError(kAppErrorDomain, 1, QStringLiteral("Failed to locate test file.")))
            : session.scpSend(local, names.remotePath);
    if (sent) {
        run->succeed(names.url);
        session.disconnect();
        run->cleanup();
        return;
    }
    run->fail(servertexts::uploadFailed(), sent.error().message);
    session.disconnect();
    run->cleanup();
}

// ---- SCP and SFTP

enum class Channel { Scp, Sftp };

void testNewerSsh(const Run& run, Channel kind) {
    const QString hostname = run->field("hostname");
    const QString user = run->field("username");
    const QString keyFile = run->field("privateKeyBookmarkUrl");
    const bool keyMode = !keyFile.isEmpty();
    if (!keyMode)
        SV_LOG_INFO(QStringLiteral("Not using key files as bookmarks are nil"));
    QString savePath = run->field("savePath");
    QString url = run->field("url");
    const QString local = run->testFile(QStringLiteral("html"));

    const SshHostAddress address = SshHostAddress::parse(hostname);
    SshSession session;
    const Status connected =
        address.port > 0
            ? session.connect(address.host, static_cast<quint16>(address.port),
                              SshConnectOptions{kSshTimeoutMs, kSshTimeoutMs})
            : Status(makeError(kSshErrorDomain, SshErrorCannotConnect,
                               QStringLiteral("%1 names no valid port.").arg(hostname)));
    if (!connected) {
        SV_LOG_ERROR(QStringLiteral("Error: %1").arg(connected.error().message));
        session.disconnect();
        run->fail(servertexts::cannotConnect(hostname));
        run->cleanup();
        return;
    }
    if (!hostKeyTrusted(run, session))
        return;

    const QString secret =
        run->secret(kind == Channel::Scp ? QStringLiteral("scp") : QStringLiteral("sftp"));
    Status loggedIn;
    if (keyMode) {
        loggedIn = session.authenticatePublicKey(user, keyFile, QString(), secret);
    } else if (secret.isEmpty()) {
        session.disconnect();
        run->fail(servertexts::passwordEmpty());
        run->cleanup();
        return;
    } else {
        loggedIn = session.authenticatePassword(user, secret);
    }
    if (!loggedIn || !session.isAuthenticated()) {
        SV_LOG_ERROR(QStringLiteral("Error: %1")
                         .arg(loggedIn ? session.lastErrorText() : loggedIn.error().message));
        session.disconnect();
        run->fail(servertexts::notAuthenticated());
        run->cleanup();
        return;
    }

    ConnectionTestRun::resetIcon();
    std::optional<SftpChannel> sftp;
    if (kind == Channel::Sftp) {
        Result<SftpChannel> opened = session.openSftp();
        if (!opened) {
            SV_LOG_ERROR(QStringLiteral("Error: %1").arg(opened.error().message));
            session.disconnect();
            run->fail(servertexts::sftpUnavailable());
            run->cleanup();
            return;
        }
        sftp.emplace(std::move(opened.value()));
    }

    if (savePath.contains(QLatin1Char('%'))) {
        savePath = pathByReplacingPlaceholders(savePath);
        if (kind == Channel::Scp) {
            const auto made = session.execute(
                shellCommand(QStringLiteral("mkdir"), {QStringLiteral("-p")}, {savePath}));
            const QByteArray output =
                made ? made->standardOutput + made->standardError : QByteArray();
            if (!made || !output.isEmpty() || made->exitStatus != 0) {
                const QString detail =
                    made ? QString::fromUtf8(output).trimmed() : made.error().message;
                SV_LOG_ERROR(QStringLiteral("SCP Error: %1").arg(session.lastErrorText()));
                SV_LOG_ERROR(QStringLiteral("SCP Error while creating dir: %1").arg(detail));
                SV_LOG_ERROR(QStringLiteral("Error: %1").arg(session.lastErrorText()));
                session.disconnect();
                run->fail(servertexts::folderNotCreated(savePath), QString());
                run->cleanup();
                return;
            }
        } else {
            for (const QString& prefix : folderPrefixes(savePath)) {
                if (sftp->stat(prefix))
                    continue;
                SV_LOG_INFO(QStringLiteral("Creating dir because it does not seem to exist: %1")
                                .arg(prefix));
                (void)sftp->makeDirectory(prefix);
            }
        }
    }
    if (url.contains(QLatin1Char('%')))
        url = pathByReplacingPlaceholders(url);
    const SlugNames names = slugNames(savePath, url);

    Status sent = makeError(kAppErrorDomain, 1, QStringLiteral("Failed to locate test file."));
    if (!local.isEmpty())
        sent = kind == Channel::Scp ? session.scpSend(local, names.remotePath)
                                    : sftp->upload(local, names.remotePath);
    if (sent) {
        run->succeed(names.url);
        if (sftp)
            sftp->close();
        session.disconnect();
        return;
    }
    SV_LOG_ERROR(QStringLiteral("Error: %1").arg(sent.error().message));
    run->fail(servertexts::uploadFailed(), QString());
    run->cleanup();
    if (sftp)
        sftp->close();
    session.disconnect();
}

// ---- FTP

void ftpFailure(const Run& run, FtpClient& client, const QString& detail) {
    SV_LOG_ERROR(QStringLiteral("FTP Error: %1").arg(client.lastErrorText()));
    run->fail(servertexts::ftpFailed(), detail, ReportIcon::Fixed);
    client.disconnect();
}

void testFtp(const Run& run, FtpClientSettings settings, const QString& ftpUrl,
             const QString& configured) {
    FtpClient client(settings);
    if (Status connected = client.connect(); !connected) {
        ftpFailure(run, client, servertexts::ftpNotConnected());
        return;
    }
    QString ftpPath = configured;
    if (ftpPath.contains(QLatin1Char('%'))) {
        ftpPath = pathByReplacingPlaceholders(ftpPath);
        // Each prefix is named from the login folder, so a relative path is made where the
        // upload will look for it.
        for (const QString& prefix : folderPrefixes(ftpPath)) {
            client.resetRemoteDir();
            if (client.changeRemoteDir(prefix))
                continue;
            SV_LOG_INFO(
                QStringLiteral("Creating dir because it does not seem to exist: %1").arg(prefix));
            (void)client.createRemoteDir(prefix);
        }
        client.resetRemoteDir();
    }
    if (!ftpPath.isEmpty() && !client.changeRemoteDir(ftpPath)) {
        ftpFailure(run, client, servertexts::ftpNoFolder());
        return;
    }
    const QString name = QStringLiteral("test-connection-%1.html").arg(genRandStringLength(5));
    const QString local = run->testFile(QStringLiteral("html"));
    if (!local.isEmpty() && client.putFile(local, name)) {
        run->succeed(QStringLiteral("%1/%2").arg(ftpUrl, name), ReportIcon::Fixed);
        client.disconnect();
        return;
    }
    ftpFailure(run, client, servertexts::ftpUploadFailed());
}

void startFtp(const Run& run) {
    FtpClientSettings settings = FtpClientSettings::defaults();
    const Result<FtpServerAddress> address = FtpServerAddress::parse(run->field("ftp_server"));
    if (address) {
        settings.host = address->host;
        settings.port = address->port;
    }
    settings.username = run->field("ftp_username");
    settings.password = run->secret(QStringLiteral("ftp"));
    settings.passive = run->flag("ftp_passive");
    settings.authTls = run->flag("ftp_tls");
    settings.connectTimeoutSeconds = kFtpConnectSeconds;
    QString ftpUrl = run->field("ftp_url");
    if (ftpUrl.contains(QLatin1Char('%')))
        ftpUrl = pathByReplacingPlaceholders(ftpUrl);
    const QString ftpPath = run->field("ftp_path");
    dispatch::global(dispatch::QoS::Default, [run, settings, ftpUrl, ftpPath, address] {
        if (!address) {
            SV_LOG_ERROR(QStringLiteral("FTP Error: %1").arg(address.error().message));
            run->fail(servertexts::ftpFailed(), servertexts::ftpNotConnected(), ReportIcon::Fixed);
            return;
        }
        testFtp(run, settings, ftpUrl, ftpPath);
    });
}

} // namespace

void registerServerConnectionTests() {
    ConnectionTest::registerStep({QString(), QStringLiteral("scp")}, ConnectionTest::Queue::Low,
                                 testOlderSsh);
    ConnectionTest::registerStep({QStringLiteral("scp-new")}, ConnectionTest::Queue::Low,
                                 [](const Run& run) { testNewerSsh(run, Channel::Scp); });
    ConnectionTest::registerStep({QStringLiteral("sftp")}, ConnectionTest::Queue::Low,
                                 [](const Run& run) { testNewerSsh(run, Channel::Sftp); });
    // The FTP settings are read on the calling thread, the transfer runs on the default queue.
    ConnectionTest::registerStep({QStringLiteral("ftp")}, ConnectionTest::Queue::Caller, startFtp);
}

} // namespace sv
