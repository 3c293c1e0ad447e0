#include "providers/drives/DropboxAccounts.h"

#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "providers/drives/ServiceCalls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>

namespace sv {

namespace {

Error keyringError(const QString& what, const Error& e) {
    return makeError(
        e.domain, e.code,
        QStringLiteral("The Dropbox sign-in could not be %1 the keyring: %2").arg(what, e.message),
        e.info);
}

bool isUsableUid(const QString& uid) {
    return !uid.isEmpty() && std::none_of(uid.begin(), uid.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

} // namespace

DropboxAccounts& DropboxAccounts::shared() {
    static DropboxAccounts accounts(nullptr, nullptr);
    return accounts;
}

DropboxAccounts::DropboxAccounts(Keyring* keyring, UserDefaults* defaults)
    : m_keyring(keyring)
    , m_defaults(defaults) {}

Keyring& DropboxAccounts::keyring() const {
    return m_keyring ? *m_keyring : Keyring::shared();
}

UserDefaults& DropboxAccounts::defaults() const {
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

QString DropboxAccounts::accessItem(const DropboxTokens& tokens) {
    const qint64 expiresAt = tokens.expiry.isValid() ? tokens.expiry.toSecsSinceEpoch() : 0;
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("access_token"), tokens.accessToken},
                                  {QStringLiteral("expires_at"), expiresAt}})
            .toJson(QJsonDocument::Compact));
}

bool DropboxAccounts::readAccessItem(const QString& text, DropboxTokens& tokens) {
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString access = o.value(QStringLiteral("access_token")).toString();
    if (access.isEmpty())
        return false;
    tokens.accessToken = access;
    const qint64 expiresAt = o.value(QStringLiteral("expires_at")).toInteger(0);
    tokens.expiry =
        expiresAt > 0 ? QDateTime::fromSecsSinceEpoch(expiresAt, QTimeZone::utc()) : QDateTime();
    return true;
}

QStringList DropboxAccounts::uids() const {
    QStringList ids;
    for (const QVariant& v : defaults().arrayForKey(kAccountsKey))
        if (const QString id = v.toString(); !id.isEmpty() && !ids.contains(id))
            ids << id;
    return ids;
}

Result<std::optional<DropboxTokens>> DropboxAccounts::load(const QString& uid) const {
    const auto access = keyring().read(kKeyringService, accessAccount(uid));
    if (!access)
        return access.error();
    DropboxTokens tokens;
    tokens.uid = uid;
    if (!access->has_value() || !readAccessItem(**access, tokens)) {
        SV_LOG_ERROR(
            QStringLiteral("Dropbox: no access key is stored for the account %1").arg(uid));
        return std::optional<DropboxTokens>();
    }
    const auto refresh = keyring().read(kKeyringService, refreshAccount(uid));
    if (!refresh)
        return refresh.error();
    tokens.refreshToken = refresh->value_or(QString());
    return std::optional<DropboxTokens>(tokens);
}

std::shared_ptr<DropboxClient> DropboxAccounts::makeClient(const DropboxTokens& tokens) {
    return std::make_shared<DropboxClient>(
        tokens, [this](const DropboxTokens& renewed) { return saveRenewal(renewed); });
}

Status DropboxAccounts::restore() {
    std::lock_guard lock(m_mutex);
    if (m_restored)
        return {};
    m_restored = true;
    Status first;
    for (const QString& uid : uids()) {
        if (m_clients.contains(uid))
            continue;
        const auto tokens = load(uid);
        if (!tokens) {
            SV_LOG_ERROR(QStringLiteral("Dropbox: the account %1 could not be restored: %2")
                             .arg(uid, tokens.error().toString()));
            if (first)
                first = tokens.error();
            continue;
        }
        if (tokens->has_value())
            m_clients.insert(uid, makeClient(**tokens));
    }
    SV_LOG_INFO(QStringLiteral("Dropbox: %1 signed-in account(s) restored").arg(m_clients.size()));
    return first;
}

std::shared_ptr<DropboxClient> DropboxAccounts::clientWithToken(const QString& uid) {
    if (uid.isEmpty())
        return nullptr;
    restore();
    std::lock_guard lock(m_mutex);
    // The setting decides: an account signed out elsewhere is gone here too.
    if (!uids().contains(uid)) {
        m_clients.remove(uid);
        return nullptr;
    }
    if (auto known = m_clients.value(uid))
        return known;
    // Signed in by another process since the restore.
    const auto tokens = load(uid);
    if (!tokens || !tokens->has_value())
        return nullptr;
    auto client = makeClient(**tokens);
    m_clients.insert(uid, client);
    return client;
}

Status DropboxAccounts::writeItems(const DropboxTokens& tokens, bool withRefresh) {
    Keyring& k = keyring();
    if (withRefresh)
        if (const Status s =
                k.write(kKeyringService, refreshAccount(tokens.uid), tokens.refreshToken);
            !s)
            return keyringError(QStringLiteral("stored in"), s.error());
    if (const Status s = k.write(kKeyringService, accessAccount(tokens.uid), accessItem(tokens));
        !s)
        return keyringError(QStringLiteral("stored in"), s.error());
    return {};
}

Status DropboxAccounts::editIds(const std::function<void(QStringList&)>& edit) {
    return defaults().update([&](Dict& values) {
        QStringList ids;
        for (const QVariant& v : values.value(kAccountsKey).toList())
            if (const QString id = v.toString(); !id.isEmpty() && !ids.contains(id))
                ids << id;
        edit(ids);
        QVariantList list;
        for (const QString& id : ids)
            list << id;
        values.insert(kAccountsKey, list);
        return Status();
    });
}

Result<std::shared_ptr<DropboxClient>> DropboxAccounts::add(const DropboxTokens& tokens) {
    if (!isUsableUid(tokens.uid) || tokens.accessToken.isEmpty())
        return makeError(kAppErrorDomain, -1,
                         QStringLiteral("A Dropbox sign-in needs an account id and an access "
                                        "token."));
    if (!isHeaderSafe(tokens.accessToken) || !isHeaderSafe(tokens.refreshToken))
        return makeError(kAppErrorDomain, -1,
                         QStringLiteral("A Dropbox token cannot hold line breaks or other control "
                                        "characters."));
    restore();
    std::lock_guard lock(m_mutex);
    const std::shared_ptr<DropboxClient> existing = m_clients.value(tokens.uid);
    const auto before =
        existing ? std::optional<DropboxTokens>(existing->tokens()) : load(tokens.uid).valueOr({});
    if (const Status written = writeItems(tokens, true); !written) {
        // What was stored before stays; a first sign-in leaves nothing behind.
        if (before)
            (void)writeItems(*before, true);
        else
            for (const QString& account : {accessAccount(tokens.uid), refreshAccount(tokens.uid)})
                (void)keyring().remove(kKeyringService, account);
        return written.error();
    }
    if (const Status listed = editIds([&](QStringList& ids) {
            if (!ids.contains(tokens.uid))
                ids << tokens.uid;
        });
        !listed)
        return listed.error();
    if (existing) {
        existing->replaceTokens(tokens);
        return existing;
    }
    auto client = makeClient(tokens);
    m_clients.insert(tokens.uid, client);
    SV_LOG_INFO(QStringLiteral("Dropbox: the account %1 was added").arg(tokens.uid));
    return client;
}

Status DropboxAccounts::remove(const QString& uid) {
    if (uid.isEmpty())
        return makeError(kAppErrorDomain, -1, QStringLiteral("No Dropbox account id was given."));
    std::lock_guard lock(m_mutex);
    m_clients.remove(uid);
    Status first = editIds([&](QStringList& ids) { ids.removeAll(uid); });
    for (const QString& account : {accessAccount(uid), refreshAccount(uid)})
        if (const Status removed = keyring().remove(kKeyringService, account); !removed && first)
            first = keyringError(QStringLiteral("removed from"), removed.error());
    if (first)
        SV_LOG_INFO(QStringLiteral("Dropbox: the account %1 was signed out").arg(uid));
    return first;
}

Status DropboxAccounts::saveRenewal(const DropboxTokens& renewed) {
    std::lock_guard lock(m_mutex);
    const std::shared_ptr<DropboxClient> client = m_clients.value(renewed.uid);
    if (!client)
        return makeError(kAppErrorDomain, -1,
                         QStringLiteral("The Dropbox account %1 was signed out.").arg(renewed.uid));
    const DropboxTokens before = client->tokens();
    const bool newRefresh = before.refreshToken != renewed.refreshToken;
    if (const Status written = writeItems(renewed, newRefresh); !written) {
        if (newRefresh)
            (void)writeItems(before, true);
        return written.error();
    }
    return {};
}

Result<std::shared_ptr<DropboxClient>> DropboxAccounts::signIn(const QString& code,
                                                               const QString& codeVerifier,
                                                               const QString& redirectUri) {
    const auto tokens = DropboxClient::exchangeCode(code, codeVerifier, redirectUri);
    if (!tokens)
        return tokens.error();
    return add(*tokens);
}

} // namespace sv
