#include "platform/PendingSignIns.h"

#include "platform/Crypto.h"

namespace sv {

namespace {

constexpr qint64 kLapseSeconds = 600;

QString randomToken(int bytes) {
    return QString::fromLatin1(
        crypto::randomBytes(bytes)
            .value_or(QByteArray())
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

PendingSignIns& PendingSignIns::shared() {
    static PendingSignIns registry;
    return registry;
}

QString PendingSignIns::codeChallengeFor(const QString& verifier) {
    return QString::fromLatin1(
        crypto::digest(crypto::DigestAlgorithm::Sha256, verifier.toLatin1())
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

PendingSignIns::SignIn PendingSignIns::begin(const QString& route) {
    SignIn signIn;
    signIn.state = randomToken(24);
    signIn.codeVerifier = randomToken(48);
    signIn.codeChallenge = codeChallengeFor(signIn.codeVerifier);
    signIn.started = QDateTime::currentDateTimeUtc();
    std::lock_guard l(m_mutex);
    m_pending.insert(route, signIn);
    return signIn;
}

std::optional<PendingSignIns::SignIn> PendingSignIns::complete(const QString& route,
                                                               const QString& state) {
    std::lock_guard l(m_mutex);
    const auto it = m_pending.constFind(route);
    if (it == m_pending.constEnd() || state.isEmpty())
        return std::nullopt;
    const SignIn signIn = *it;
    m_pending.erase(it);
    if (signIn.state != state ||
        signIn.started.secsTo(QDateTime::currentDateTimeUtc()) > kLapseSeconds)
        return std::nullopt;
    return signIn;
}

bool PendingSignIns::isPending(const QString& route) const {
    std::lock_guard l(m_mutex);
    return m_pending.contains(route);
}

} // namespace sv
