#include "deletion/ServerDeleteMembers.h"

#include "deletion/DeleteFrame.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ShellQuote.h"
#include "platform/SshSession.h"
#include "transports/ftp/FtpClient.h"
#include "transports/ftp/FtpServerAddress.h"
#include "transports/ssh/SshHostAddress.h"
#include "transports/ssh/SshHostKeyCheck.h"
#include "transports/ssh/SshLogin.h"
#include "upload/UploadFileFacts.h"

namespace sv {

namespace {

constexpr int kSshTimeoutMs = 5000;
constexpr int kFtpConnectSeconds = 10;

QString secretFor(const DeleteJob& job, const char* word) {
    const auto secret = Keyring::shared().read(
        kKeyringService,
        QStringLiteral("connection-%1-%2").arg(job.connectionKey, QLatin1String(word)));
    return secret && secret->has_value() ? **secret : QString();
}

Alert alwaysAlert(const char* id, const QString& title, const QString& text) {
    Alert a = DeleteFrame::errorAlert(text);
    a.identifier = QString::fromLatin1(id);
    a.title = title;
    return a;
}

DeleteResult changedKey(const QString& host) {
    DeleteResult r =
        DeleteResult::failed(QStringLiteral("%1 host key: missmatch, aborting").arg(host));
    r.event = false;
    r.alert = alwaysAlert("delete.hostKeyChanged", SshHostKeyCheck::changedKeyTitle(),
                          SshHostKeyCheck::changedKeyText(host));
    r.alertAlways = true;
    return r;
}

void postStartIcon() {
    dispatch::main([] { NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon); });
}

// Connects and logs in as the newer SSH connections do, the host key checked first.
std::optional<DeleteResult> logIn(SshSession& session, const DeleteJob& job, const char* word) {
    const ConnectionFields fields = readConnectionFields(job.connection, job.connectionKey);
    const QString secret = secretFor(job, word);
    if (fields.privateKeyBookmarkUrl.isEmpty() && secret.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("Not using key files as bookmarks are nil"));
        return DeleteResult::failed(QString());
    }
    const SshLoginResult login =
        SshLogin::open(session, fields, secret, SshConnectOptions{kSshTimeoutMs, kSshTimeoutMs});
    switch (login.outcome) {
    case SshLoginResult::Outcome::LoggedIn:
        return std::nullopt;
    case SshLoginResult::Outcome::HostKeyChanged:
        session.disconnect();
        return changedKey(login.host);
    case SshLoginResult::Outcome::Failed:
        break;
    }
    session.disconnect();
    return DeleteResult::failed(QStringLiteral("Error: %1").arg(login.detail));
}

DeleteResult deleteWithScp(const DeleteJob& job) {
    SV_LOG_INFO(QStringLiteral("Deleting with SCP (new)…"));
    SshSession session;
    if (auto refused = logIn(session, job, "scp"))
        return *refused;
    postStartIcon();
    // One command; the path is one quoted word after "--".
    const auto ran = session.execute(
        shellCommand(QStringLiteral("rm"), {QStringLiteral("-d")}, {job.step.target}));
    session.disconnect();
    if (!ran)
        return DeleteResult::failed(QStringLiteral("Error: %1").arg(ran.error().message));
    const QByteArray output = ran->standardOutput + ran->standardError;
    if (output.isEmpty() && ran->exitStatus == 0)
        return DeleteResult::succeeded();
    return DeleteResult::failed(
        QStringLiteral("Error: %1").arg(QString::fromUtf8(output).trimmed()));
}

DeleteResult deleteWithSftp(const DeleteJob& job) {
    SV_LOG_INFO(QStringLiteral("Deleting with SFTP…"));
    SshSession session;
    if (auto refused = logIn(session, job, "sftp"))
        return *refused;
    postStartIcon();
    Result<SftpChannel> sftp = session.openSftp();
    if (!sftp) {
        session.disconnect();
        return DeleteResult::failed(QStringLiteral("Error: %1").arg(sftp.error().message));
    }
    // A file, or else an empty folder: either removal counts.
    SftpChannel& channel = sftp.value();
    const Status file = channel.remove(job.step.target);
    const Status folder = channel.removeDirectory(job.step.target);
    channel.close();
    session.disconnect();
    if (file || folder)
        return DeleteResult::succeeded();
    return DeleteResult::failed(QStringLiteral("Error: %1").arg(folder.error().message));
}

DeleteResult ftpDelete(const DeleteJob& job, bool folder) {
    auto address =
        FtpServerAddress::parse(dict::getString(job.connection, QStringLiteral("ftp_server")));
    if (!address)
        return DeleteResult::failed(QStringLiteral("FTP Error: %1").arg(address.error().message));
    FtpClientSettings settings = FtpClientSettings::defaults();
    settings.host = address->host;
    settings.port = address->port;
    settings.username = dict::getString(job.connection, QStringLiteral("ftp_username"));
    settings.password = secretFor(job, "ftp");
    settings.passive = dict::getBool(job.connection, QStringLiteral("ftp_passive"));
    settings.authTls = dict::getBool(job.connection, QStringLiteral("ftp_tls"));
    settings.connectTimeoutSeconds = kFtpConnectSeconds;
    FtpClient client(settings);
    if (Status connected = client.connect(); !connected) {
        client.disconnect();
        // The folder removal ends silently when it cannot connect.
        return DeleteResult::failed(
            folder ? QString() : QStringLiteral("FTP Error: %1").arg(client.lastErrorText()));
    }
    const Status removed =
        folder ? client.removeRemoteDir(job.step.target) : client.deleteRemoteFile(job.step.target);
    const QString detail = client.lastErrorText();
    client.disconnect();
    if (removed)
        return DeleteResult::succeeded();
    return DeleteResult::failed(
        QStringLiteral("FTP Error: %1").arg(detail.isEmpty() ? removed.error().message : detail));
}

// ---- the older SSH type

DeleteResult olderSshDelete(const DeleteJob& job) {
    const Dict& record = job.connection;
    const QString hostname = dict::getString(record, QStringLiteral("hostname"));
    const QString user = dict::getString(record, QStringLiteral("username"));
    const QString publicKey = dict::getString(record, QStringLiteral("publicKeyBookmarkUrl"));
    const QString privateKey = dict::getString(record, QStringLiteral("privateKeyBookmarkUrl"));
    const QString secret = secretFor(job, "scp");
    const bool keyLogin = !publicKey.isEmpty() && !privateKey.isEmpty();
    if (!keyLogin)
        SV_LOG_INFO(QStringLiteral("Not using key files as bookmarks are nil"));

    const SshHostAddress address = SshHostAddress::parseLegacy(hostname);
    SshSession session;
    SshConnectOptions options; // the client banner "SSH-2.0-OpenSSH_6.9"
    if (Status connected =
            session.connect(address.host, static_cast<quint16>(address.port), options);
        !connected) {
        if (connected.error().code == SshErrorCannotResolveHost) {
            DeleteResult r =
                DeleteResult::failed(QStringLiteral("Error: %1").arg(connected.error().message));
            r.alert = alwaysAlert("delete.cannotResolve", olderssh::cannotResolveTitle(hostname),
                                  QStringLiteral("Are you connected to the internet right now?"));
            return r;
        }
        DeleteResult r =
            DeleteResult::failed(QStringLiteral("Error: %1").arg(connected.error().message));
        r.event = false;
        r.alert = alwaysAlert("delete.notConnected", QStringLiteral("Unable to connect to server."),
                              olderssh::notConnectedText(connected.error().message));
        r.alertAlways = true;
        return r;
    }

    QString detail;
    switch (SshHostKeyCheck::check(session, &detail)) {
    case SshHostKeyVerdict::Trusted:
        break;
    case SshHostKeyVerdict::Changed:
        return changedKey(session.host());
    case SshHostKeyVerdict::Unverifiable: {
        // The check could not be made: nothing is sent to a server whose key is unchecked.
        DeleteResult r = DeleteResult::failed(
            QStringLiteral("%1 host key: failure, unable to validate host key due to local error")
                .arg(session.host()));
        r.alert = alwaysAlert("delete.hostKeyUnverifiable",
                              QStringLiteral("Unable to connect to server."),
                              olderssh::notConnectedText(detail));
        r.alertAlways = true;
        return r;
    }
    }

    Status loggedIn;
    if (keyLogin) {
        loggedIn = session.authenticatePublicKey(user, privateKey, publicKey, secret);
    } else if (secret.isEmpty()) {
        DeleteResult r = DeleteResult::failed(QString());
        r.alert = alwaysAlert(
            "delete.noPassword",
            QStringLiteral("Unable to authenticate with server using password authentication."),
            QStringLiteral("Please enter a password in the settings."));
        return r;
    } else {
        loggedIn = session.authenticatePassword(user, secret);
        if (!loggedIn)
            loggedIn = session.authenticateKeyboardInteractive(user, secret);
    }
    if (!loggedIn || !session.isAuthenticated()) {
        const QString hint =
            keyLogin ? QStringLiteral(
                           "Make sure you supplied the correct SSH key pair in the settings, and "
                           "public key authentication is enabled on the server")
                     : QStringLiteral(
                           "Make sure you supplied the correct SSH password in the settings, and "
                           "password authentication is enabled on the server.");
        DeleteResult r =
            DeleteResult::failed(QStringLiteral("Error: %1").arg(loggedIn.error().message));
        r.event = false;
        r.alert = alwaysAlert("delete.notAuthorised", olderssh::notAuthorisedTitle(keyLogin),
                              QStringLiteral("%1 Last error message received: %2")
                                  .arg(hint, session.lastErrorText()));
        r.alertAlways = true;
        return r;
    }

    Result<SftpChannel> sftp = session.openSftp();
    if (!sftp)
        return DeleteResult::failed(QStringLiteral("Error: %1").arg(sftp.error().message));
    SftpChannel& channel = sftp.value();
    const QString& path = job.step.target;
    const Result<QStringList> entries = channel.listDirectory(path);
    const QString serverText =
        QStringLiteral("The shared file could not be deleted from the server.");
    DeleteResult result = DeleteResult::succeeded();
    if (entries && !entries->isEmpty()) {
        for (const QString& entry : *entries) {
            const QString inside = QStringLiteral("%1/%2").arg(path, entry);
            SV_LOG_INFO(QStringLiteral("deleting %1").arg(inside));
            channel.remove(inside);
        }
        if (Status gone = channel.removeDirectory(path); !gone) {
            result = DeleteResult::failed(QStringLiteral("Error: %1").arg(gone.error().message));
            result.alert = alwaysAlert("delete.folderNotRemoved", serverText, serverText);
        }
    } else if (Status gone = channel.remove(path); !gone) {
        result = DeleteResult::failed(QStringLiteral("Error: %1").arg(gone.error().message));
        result.alert = DeleteFrame::errorAlert(serverText);
    }
    channel.close();
    session.disconnect();
    return result;
}

DeleteMember member(std::function<DeleteResult(const DeleteJob&)> work, bool silentWhenAborted) {
    DeleteMember m;
    m.work = std::move(work);
    m.silentWhenAborted = silentWhenAborted;
    return m;
}

} // namespace

namespace olderssh {

QString cannotResolveTitle(const QString& hostname) {
    return QStringLiteral("Unable to connect to server: Skyvessel cannot resolve %1, make sure the "
                          "hostname is correct.")
        .arg(hostname);
}

QString notConnectedText(const QString& lastError) {
    return QStringLiteral(
               "Make sure the hostname is correct, and you specified the correct SSH port "
               "if other than 22. Last error message received: %1")
        .arg(lastError);
}

QString notAuthorisedTitle(bool publicKey) {
    return QStringLiteral("Unable to authenticate with server using %1 authentication")
        .arg(publicKey ? QStringLiteral("public-key") : QStringLiteral("password"));
}

} // namespace olderssh

void registerServerDeleteMembers() {
    DeleteMembers::registerMember(QStringLiteral("scp-new"),
                                  DeletePlanner::operationFor(QStringLiteral("scp-new")),
                                  member(deleteWithScp, true));
    DeleteMembers::registerMember(QStringLiteral("sftp"),
                                  DeletePlanner::operationFor(QStringLiteral("sftp")),
                                  member(deleteWithSftp, true));
    DeleteMembers::registerMember(
        QStringLiteral("ftp"), DeletePlanner::operationFor(QStringLiteral("ftp")),
        member([](const DeleteJob& job) { return ftpDelete(job, false); }, true));
    DeleteMember folder = member([](const DeleteJob& job) { return ftpDelete(job, true); }, false);
    folder.reports = false;
    DeleteMembers::registerMember(QStringLiteral("ftp"),
                                  QStringLiteral("deleteDirFromFTP:andConnection:"),
                                  std::move(folder));
    DeleteMembers::registerMember(QStringLiteral("scp"),
                                  DeletePlanner::operationFor(QStringLiteral("scp")),
                                  member(olderSshDelete, false));
}

} // namespace sv
