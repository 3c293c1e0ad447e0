#include "transports/ssh/SshLogin.h"

#include "platform/Log.h"
#include "transports/ssh/SshHostAddress.h"
#include "transports/ssh/SshHostKeyCheck.h"

namespace sv {

SshLoginResult SshLogin::open(SshSession& session, const ConnectionFields& fields,
                              const QString& secret, const SshConnectOptions& options) {
    return open(session, fields, [&secret] { return secret; }, options);
}

SshLoginResult SshLogin::open(SshSession& session, const ConnectionFields& fields,
                              const std::function<QString()>& secret,
                              const SshConnectOptions& options) {
    using Outcome = SshLoginResult::Outcome;
    const QString keyFile = fields.privateKeyBookmarkUrl;
    if (keyFile.isEmpty())
        SV_LOG_INFO(QStringLiteral("Not using key files as bookmarks are nil"));

    const SshHostAddress address = SshHostAddress::parse(fields.hostname);
    SshLoginResult result{Outcome::Failed, address.host, {}};
    if (address.port == 0) {
        result.detail = QStringLiteral("%1 names no valid port.").arg(fields.hostname);
        return result;
    }
    if (Status connected =
            session.connect(address.host, static_cast<quint16>(address.port), options);
        !connected) {
        result.detail = connected.error().message;
        return result;
    }

    switch (SshHostKeyCheck::check(session, &result.detail)) {
    case SshHostKeyVerdict::Trusted:
        break;
    case SshHostKeyVerdict::Changed:
        result.outcome = Outcome::HostKeyChanged;
        return result;
    case SshHostKeyVerdict::Unverifiable:
        return result;
    }

    const QString password = secret();
    const Status loggedIn =
        keyFile.isEmpty()
            ? session.authenticatePassword(fields.username, password)
            : session.authenticatePublicKey(fields.username, keyFile, QString(), password);
    if (!loggedIn) {
        result.detail = loggedIn.error().message;
        return result;
    }
    result.outcome = Outcome::LoggedIn;
    return result;
}

} // namespace sv
