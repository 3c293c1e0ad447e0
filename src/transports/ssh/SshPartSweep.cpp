#include "transports/ssh/SshPartSweep.h"

#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/SshSession.h"
#include "store/ConnectionKeys.h"
#include "transports/ssh/SftpPartRecord.h"
#include "transports/ssh/SshLogin.h"
#include "transports/ssh/SshTimeouts.h"
#include "upload/UploadFileFacts.h"

namespace sv::sshpartsweep {

namespace {

void sweep(const QString& key, const Dict& connection) {
    const QString type = dict::getString(connection, connkeys::uploadMethod);
    const bool sftp = type == QLatin1String("sftp");
    if (!sftp && type != QLatin1String("scp-new"))
        return;
    const ConnectionFields fields = readConnectionFields(connection, key);
    const QString account =
        QStringLiteral("connection-%1-%2").arg(key, sftp ? QStringLiteral("sftp") : "scp");
    const std::function<QString()> secret = [account] {
        const auto stored = Keyring::shared().read(kKeyringService, account);
        return stored && stored->has_value() ? **stored : QString();
    };
    SshSession session;
    const SshLoginResult login =
        SshLogin::open(session, fields, secret,
                       SshConnectOptions{sshtimeouts::kSftpConnectMs, sshtimeouts::kIdleMs});
    if (login.outcome != SshLoginResult::Outcome::LoggedIn) {
        SV_LOG_INFO(QStringLiteral("The parts that uploads left on %1 stay until its next upload: "
                                   "%2")
                        .arg(login.host, login.detail));
        session.disconnect();
        return;
    }
    if (!sftp) {
        SftpPartRecord::removeStale(session, key);
    } else if (Result<SftpChannel> channel = session.openSftp()) {
        SftpPartRecord::removeStale(channel.value(), key);
        channel.value().close();
    } else {
        SV_LOG_INFO(QStringLiteral("The parts that uploads left on %1 stay until its next upload: "
                                   "%2")
                        .arg(login.host, channel.error().message));
    }
    session.disconnect();
}

} // namespace

void start(const Dict& connections, std::function<void()> done) {
    dispatch::global(dispatch::QoS::Low, [connections, done = std::move(done)] {
        for (const QString& key : SftpPartRecord::connectionsWithStaleParts())
            if (const Dict connection = dict::getDict(connections, key); !connection.isEmpty())
                sweep(key, connection);
        if (done)
            done();
    });
}

} // namespace sv::sshpartsweep
