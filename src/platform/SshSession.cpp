#include "platform/SshSession.h"

#include "platform/SshChannelIo.h"
#include "platform/SshSessionCore.h"
#include "platform/SshSocket.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <utility>

namespace sv {

using ssh::SessionCore;

namespace {

// Host-key types in the order the client asks for them: a fixed order keeps the key a server
// presents (and so the entry recorded for it) the same from one connection to the next.
constexpr char kHostKeyPreference[] =
    "ssh-ed25519,ecdsa-sha2-nistp256,ecdsa-sha2-nistp384,ecdsa-sha2-nistp521,ssh-rsa";

QString keyTypeName(int type) {
    switch (type) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
        return QStringLiteral("ssh-rsa");
    case LIBSSH2_HOSTKEY_TYPE_DSS:
        return QStringLiteral("ssh-dss");
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
        return QStringLiteral("ecdsa-sha2-nistp256");
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
        return QStringLiteral("ecdsa-sha2-nistp384");
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
        return QStringLiteral("ecdsa-sha2-nistp521");
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
        return QStringLiteral("ssh-ed25519");
    default:
        return {};
    }
}

// libssh2 calls this for each round of a keyboard-interactive login; every prompt gets the
// password. The responses are freed by libssh2 with the default allocator.
void answerPrompts(const char*, int, const char*, int, int promptCount,
                   const LIBSSH2_USERAUTH_KBDINT_PROMPT*,
                   LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses, void** abstract) {
    const auto* core = static_cast<const SessionCore*>(*abstract);
    const QByteArray& answer = core->keyboardInteractiveAnswer;
    for (int i = 0; i < promptCount; ++i) {
        auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(answer.size()) + 1));
        if (!text) {
            responses[i].text = nullptr;
            responses[i].length = 0;
            continue;
        }
        std::memcpy(text, answer.constData(), static_cast<size_t>(answer.size()));
        text[answer.size()] = '\0';
        responses[i].text = text;
        responses[i].length = static_cast<unsigned>(answer.size());
    }
}

Error authenticationError(const SessionCore& core, const QString& user) {
    return ssh::sessionError(core, SshErrorAuthenticationFailed,
                             QStringLiteral("Authentication failed for the user %1").arg(user));
}

// Wipes a copy of a secret when it goes out of scope.
struct Secret {
    QByteArray bytes;
    explicit Secret(const QString& text)
        : bytes(text.toUtf8()) {}
    ~Secret() { bytes.fill('\0'); }
};

} // namespace

SshSession::SshSession()
    : m_core(std::make_shared<SessionCore>()) {}

SshSession::~SshSession() {
    if (m_core)
        m_core->close();
}

SshSession::SshSession(SshSession&& other) noexcept
    : m_core(std::exchange(other.m_core, std::make_shared<SessionCore>())) {}

SshSession& SshSession::operator=(SshSession&& other) noexcept {
    if (this != &other) {
        m_core->close();
        m_core = std::exchange(other.m_core, std::make_shared<SessionCore>());
    }
    return *this;
}

Status SshSession::connect(const QString& host, quint16 port, const SshConnectOptions& options) {
    std::lock_guard lock(m_core->mutex);
    m_core->close();
    ssh::initialiseLibrary();

    QString name = host.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        return ssh::error(SshErrorInvalidArgument, QStringLiteral("No server address was given."));
    m_core->host = name;
    m_core->port = port;
    m_core->idleTimeoutMs = options.idleTimeoutMs;
    m_core->pace = LowSpeedWatch::forIdleLimit((options.idleTimeoutMs + 999) / 1000);
    m_core->moved = 0;

    Result<int> socket = ssh::connectSocket(name, port, options.connectTimeoutMs);
    if (!socket)
        return socket.error();
    m_core->socket = *socket;

    m_core->session = libssh2_session_init_ex(nullptr, nullptr, nullptr, m_core.get());
    if (!m_core->session) {
        m_core->close();
        return ssh::error(SshErrorFailed, QStringLiteral("The SSH session could not be set up."));
    }
    LIBSSH2_SESSION* session = m_core->session;
    libssh2_session_set_blocking(session, 1);
    libssh2_session_callback_set(session, LIBSSH2_CALLBACK_RECV,
                                 reinterpret_cast<void*>(&ssh::receiveAcknowledging));
    libssh2_session_callback_set(session, LIBSSH2_CALLBACK_SEND,
                                 reinterpret_cast<void*>(&ssh::sendCounting));
    if (!options.banner.isEmpty())
        libssh2_session_banner_set(session, options.banner.constData());
    libssh2_session_method_pref(session, LIBSSH2_METHOD_HOSTKEY, kHostKeyPreference);
    libssh2_session_set_timeout(session, options.idleTimeoutMs);

    // Watched from here: connecting has its own limit.
    ssh::PaceScope pace(*m_core);
    if (libssh2_session_handshake(session, m_core->socket) != 0) {
        Error failure = ssh::sessionError(
            *m_core, SshErrorCannotConnect,
            QStringLiteral("The connection to the server could not be established"));
        // A server that hangs up during the handshake was not connected to, not lost.
        if (failure.code == SshErrorConnectionLost) {
            failure.code = SshErrorCannotConnect;
            failure.message =
                QStringLiteral("The connection to the server could not be established (%1).")
                    .arg(ssh::lastErrorText(session));
        }
        m_core->close();
        return failure;
    }
    return {};
}

bool SshSession::isConnected() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->isOpen();
}

QString SshSession::host() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->host;
}

quint16 SshSession::port() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->port;
}

Result<HostKeyOutcome> SshSession::checkHostKey(const QString& knownHostsPath) {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->isOpen())
        return ssh::notConnectedError();
    size_t length = 0;
    int type = 0;
    const char* key = libssh2_session_hostkey(m_core->session, &length, &type);
    return SshKnownHosts::check(
        m_core->session, knownHostsPath, m_core->host, m_core->port,
        key ? QByteArray(key, static_cast<qsizetype>(length)) : QByteArray(), type);
}

QString SshSession::hostKeyLine() const {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->isOpen())
        return {};
    size_t length = 0;
    int type = 0;
    const char* key = libssh2_session_hostkey(m_core->session, &length, &type);
    const QString name = keyTypeName(type);
    if (!key || name.isEmpty())
        return {};
    return name + QLatin1Char(' ') +
           QString::fromLatin1(QByteArray(key, static_cast<qsizetype>(length)).toBase64());
}

Result<QStringList> SshSession::authenticationMethods(const QString& user) {
    ssh::Operation operation(*m_core);
    if (!m_core->isOpen())
        return ssh::notConnectedError();
    const QByteArray name = user.toUtf8();
    const char* list = libssh2_userauth_list(m_core->session, name.constData(),
                                             static_cast<unsigned>(name.size()));
    if (!list) {
        if (libssh2_userauth_authenticated(m_core->session)) {
            m_core->authenticated = true;
            return QStringList();
        }
        return ssh::sessionError(*m_core, SshErrorAuthenticationFailed,
                                 QStringLiteral("The server did not tell how to log in"));
    }
    return QString::fromUtf8(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

Status SshSession::authenticatePassword(const QString& user, const QString& password) {
    ssh::Operation operation(*m_core);
    if (!m_core->isOpen())
        return ssh::notConnectedError();
    const QByteArray name = user.toUtf8();
    const Secret secret(password);
    if (libssh2_userauth_password_ex(m_core->session, name.constData(),
                                     static_cast<unsigned>(name.size()), secret.bytes.constData(),
                                     static_cast<unsigned>(secret.bytes.size()), nullptr) != 0)
        return authenticationError(*m_core, user);
    m_core->authenticated = true;
    return {};
}

Status SshSession::authenticateKeyboardInteractive(const QString& user, const QString& password) {
    ssh::Operation operation(*m_core);
    if (!m_core->isOpen())
        return ssh::notConnectedError();
    const QByteArray name = user.toUtf8();
    m_core->keyboardInteractiveAnswer = password.toUtf8();
    const int rc = libssh2_userauth_keyboard_interactive_ex(
        m_core->session, name.constData(), static_cast<unsigned>(name.size()), &answerPrompts);
    m_core->keyboardInteractiveAnswer.fill('\0');
    m_core->keyboardInteractiveAnswer.clear();
    if (rc != 0)
        return authenticationError(*m_core, user);
    m_core->authenticated = true;
    return {};
}

Status SshSession::authenticatePublicKey(const QString& user, const QString& privateKeyPath,
                                         const QString& publicKeyPath, const QString& passphrase) {
    ssh::Operation operation(*m_core);
    if (!m_core->isOpen())
        return ssh::notConnectedError();
    const QByteArray privateKey = QFile::encodeName(privateKeyPath);
    if (privateKeyPath.isEmpty() || ::access(privateKey.constData(), R_OK) != 0)
        return ssh::error(SshErrorAuthenticationFailed,
                          QStringLiteral("Authentication failed for the user %1: the key file %2 "
                                         "cannot be read.")
                              .arg(user, privateKeyPath),
                          {{QStringLiteral("path"), privateKeyPath}});
    // Without a readable public key file libssh2 derives the public key from the private one.
    const QByteArray publicKey = QFile::encodeName(publicKeyPath);
    const bool usePublicKey =
        !publicKeyPath.isEmpty() && ::access(publicKey.constData(), R_OK) == 0;
    const QByteArray name = user.toUtf8();
    const Secret secret(passphrase);
    if (libssh2_userauth_publickey_fromfile_ex(
            m_core->session, name.constData(), static_cast<unsigned>(name.size()),
            usePublicKey ? publicKey.constData() : nullptr, privateKey.constData(),
            passphrase.isEmpty() ? nullptr : secret.bytes.constData()) != 0)
        return authenticationError(*m_core, user);
    m_core->authenticated = true;
    return {};
}

Status SshSession::authenticate(const SshCredentials& credentials) {
    if (!credentials.privateKeyPath.isEmpty())
        return authenticatePublicKey(credentials.user, credentials.privateKeyPath,
                                     credentials.publicKeyPath, credentials.password);
    Result<QStringList> methods = authenticationMethods(credentials.user);
    if (!methods)
        return methods.error();
    if (isAuthenticated())
        return {};
    std::optional<Error> failure;
    if (methods->contains(QStringLiteral("password"))) {
        Status s = authenticatePassword(credentials.user, credentials.password);
        if (s)
            return s;
        failure = s.error();
        if (failure->code != SshErrorAuthenticationFailed)
            return s;
    }
    if (methods->contains(QStringLiteral("keyboard-interactive"))) {
        Status s = authenticateKeyboardInteractive(credentials.user, credentials.password);
        if (s)
            return s;
        failure = s.error();
    }
    if (failure)
        return *failure;
    return ssh::error(SshErrorAuthenticationFailed,
                      QStringLiteral("Authentication failed for the user %1: the server accepts "
                                     "neither password nor keyboard-interactive logins (it "
                                     "offers: %2).")
                          .arg(credentials.user, methods->join(QStringLiteral(", "))));
}

bool SshSession::isAuthenticated() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->isOpen() && m_core->authenticated;
}

Result<SshCommandResult> SshSession::execute(const QString& command, qint64 maxOutput) {
    ssh::Operation operation(*m_core);
    if (std::optional<Error> notReady = ssh::notReadyError(*m_core))
        return *notReady;
    return ssh::runCommand(*m_core, command, maxOutput);
}

Status SshSession::executeFileCommand(const QString& program, const QStringList& options,
                                      const QStringList& paths) {
    ssh::Operation operation(*m_core);
    if (std::optional<Error> notReady = ssh::notReadyError(*m_core))
        return *notReady;
    return ssh::runFileCommand(*m_core, program, options, paths);
}

Status SshSession::scpSend(const QString& localPath, const QString& remotePath, int mode,
                           const SshProgress& progress) {
    ssh::Operation operation(*m_core);
    if (std::optional<Error> notReady = ssh::notReadyError(*m_core))
        return *notReady;
    return ssh::sendFile(*m_core, localPath, remotePath, mode, progress);
}

Status SshSession::scpSendReplacing(const QString& localPath, const QString& remotePath, int mode,
                                    const SshProgress& progress,
                                    const SftpChannel::PartWatch& watch) {
    ssh::Operation operation(*m_core);
    if (std::optional<Error> notReady = ssh::notReadyError(*m_core))
        return *notReady;
    return ssh::sendFileReplacing(*m_core, localPath, remotePath, mode, progress, watch);
}

Result<SftpChannel> SshSession::openSftp() {
    ssh::Operation operation(*m_core);
    if (std::optional<Error> notReady = ssh::notReadyError(*m_core))
        return *notReady;
    LIBSSH2_SFTP* sftp = libssh2_sftp_init(m_core->session);
    if (!sftp)
        return ssh::sessionError(*m_core, SshErrorCommand,
                                 QStringLiteral("The server's SFTP service could not be started"));
    auto state = std::make_shared<ssh::SftpState>();
    state->core = m_core;
    state->sftp = sftp;
    m_core->openSftp.push_back(state.get());
    return SftpChannel(std::move(state));
}

void SshSession::disconnect() {
    m_core->close();
}

QString SshSession::lastErrorText() const {
    std::lock_guard lock(m_core->mutex);
    return ssh::lastErrorText(m_core->session);
}

} // namespace sv
