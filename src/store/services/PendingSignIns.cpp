#include "store/services/PendingSignIns.h"

#include "platform/Crypto.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace sv {

namespace {

// Random bytes as base64url; empty without a random source, which no redirect matches.
QString randomToken(int bytes) {
    return QString::fromLatin1(
        crypto::randomBytes(bytes)
            .value_or(QByteArray())
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The setting signInTimeoutSeconds shortens every sign-in's wait (a test sets a few seconds).
int waitFor(int seconds) {
    const qint64 limit =
        UserDefaults::standard().integerForKey(QStringLiteral("signInTimeoutSeconds"));
    return limit > 0 && limit < seconds ? static_cast<int>(limit) : seconds;
}

} // namespace

PendingSignIns& PendingSignIns::shared() {
    static PendingSignIns instance;
    return instance;
}

QString PendingSignIns::begin(const QString& provider, const QStringList& allowedHosts,
                              std::function<void(const Dict&)> completion, int seconds) {
    const QString state = randomToken(24);
    beginWithState(provider, state, allowedHosts, std::move(completion), seconds);
    return state;
}

void PendingSignIns::beginWithState(const QString& provider, const QString& state,
                                    const QStringList& allowedHosts,
                                    std::function<void(const Dict&)> completion, int seconds) {
    add({provider,
         state,
         allowedHosts,
         QDateTime::currentDateTimeUtc().addSecs(waitFor(seconds)),
         std::move(completion),
         {}});
}

PendingSignIn PendingSignIns::beginWithCodeVerifier(const QString& provider, int seconds) {
    PendingSignIn signIn{provider, randomToken(24),
                         {},       QDateTime::currentDateTimeUtc().addSecs(waitFor(seconds)),
                         {},       randomToken(48)};
    add(signIn);
    return signIn;
}

QString PendingSignIns::codeChallengeFor(const QString& verifier) {
    return QString::fromLatin1(
        crypto::digest(crypto::DigestAlgorithm::Sha256, verifier.toLatin1())
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void PendingSignIns::add(PendingSignIn signIn) {
    std::lock_guard lock(m_mutex);
    dropExpired();
    m_pending.push_back(std::move(signIn));
}

std::optional<PendingSignIn> PendingSignIns::take(const QString& provider, const QString& state) {
    std::lock_guard lock(m_mutex);
    dropExpired();
    if (state.isEmpty())
        return std::nullopt;
    auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const PendingSignIn& p) {
        return p.provider == provider && p.state == state;
    });
    if (it == m_pending.end())
        return std::nullopt;
    PendingSignIn found = std::move(*it);
    m_pending.erase(it);
    return found;
}

bool PendingSignIns::waitsForCompletion(const QString& provider, const QString& state) {
    std::lock_guard lock(m_mutex);
    dropExpired();
    return !state.isEmpty() && std::any_of(m_pending.begin(), m_pending.end(), [&](const auto& p) {
        return p.provider == provider && p.state == state && p.completion;
    });
}

quint64 PendingSignIns::reserve(const QString& provider) {
    std::lock_guard lock(m_mutex);
    m_reserved.emplace_back(++m_lastReservation, provider);
    return m_lastReservation;
}

bool PendingSignIns::beginReserved(quint64 reservation, const QString& provider,
                                   const QString& state, const QStringList& allowedHosts,
                                   std::function<void(const Dict&)> completion, int seconds) {
    std::lock_guard lock(m_mutex);
    const auto held = std::find(m_reserved.begin(), m_reserved.end(),
                                std::pair<quint64, QString>(reservation, provider));
    if (held == m_reserved.end())
        return false;
    m_reserved.erase(held);
    dropExpired();
    m_pending.push_back({provider,
                         state,
                         allowedHosts,
                         QDateTime::currentDateTimeUtc().addSecs(waitFor(seconds)),
                         std::move(completion),
                         {}});
    return true;
}

void PendingSignIns::release(quint64 reservation) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_reserved, [&](const auto& r) { return r.first == reservation; });
}

bool PendingSignIns::end(const QString& provider, const QString& state) {
    std::lock_guard lock(m_mutex);
    return std::erase_if(m_pending, [&](const PendingSignIn& p) {
               return p.provider == provider && p.state == state;
           }) > 0;
}

bool PendingSignIns::cancel(const QString& provider) {
    // One that expired a moment ago was still waiting: it counts.
    std::lock_guard lock(m_mutex);
    const auto ended =
        std::erase_if(m_pending, [&](const PendingSignIn& p) { return p.provider == provider; }) +
        std::erase_if(m_reserved, [&](const auto& r) { return r.second == provider; });
    return ended > 0;
}

bool PendingSignIns::allowsHost(const PendingSignIn& signIn, const QString& host) {
    return !host.isEmpty() && signIn.allowedHosts.contains(host, Qt::CaseInsensitive);
}

void PendingSignIns::dropExpired() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::erase_if(m_pending, [&](const PendingSignIn& p) { return p.expiry <= now; });
}

} // namespace sv
