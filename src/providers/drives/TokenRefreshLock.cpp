#include "providers/drives/TokenRefreshLock.h"

#include "store/ConnectionSecrets.h"

#include <QHash>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace sv {

namespace {

using Work = std::function<void(TokenRefreshLock::Release)>;

struct Table {
    std::mutex mutex;
    // The connections whose lock is held, with the work waiting for it in order.
    QHash<QString, std::deque<Work>> held;
};

Table& table() {
    static Table t;
    return t;
}

TokenRefreshLock::Release releaseFor(const QString& key) {
    auto released = std::make_shared<std::atomic<bool>>(false);
    return [key, released] {
        if (released->exchange(true))
            return;
        Work next;
        {
            Table& t = table();
            std::lock_guard lock(t.mutex);
            auto it = t.held.find(key);
            if (it == t.held.end())
                return;
            if (it->empty()) {
                t.held.erase(it);
                return;
            }
            next = std::move(it->front());
            it->pop_front();
        }
        next(releaseFor(key));
    };
}

} // namespace

void TokenRefreshLock::run(const QString& connectionKey, std::function<void(Release)> work) {
    {
        Table& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.held.find(connectionKey);
        if (it != t.held.end()) {
            it->push_back(std::move(work));
            return;
        }
        t.held.insert(connectionKey, {});
    }
    work(releaseFor(connectionKey));
}

bool TokenRefreshLock::isHeld(const QString& connectionKey) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    return t.held.contains(connectionKey);
}

int TokenRefreshLock::waiting(const QString& connectionKey) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.held.constFind(connectionKey);
    return it == t.held.constEnd() ? 0 : int(it->size());
}

QString TokenRefreshLock::storedRefreshToken(const Dict& record) {
    const auto stored = ConnectionSecrets::standard().read(record, SecretKind::Refresh);
    return stored && stored->has_value() ? **stored : QString();
}

std::optional<Error> TokenRefreshLock::storeRenewedTokens(const Dict& record, const QString& access,
                                                          const QString& refresh,
                                                          const QString& service) {
    ConnectionSecrets secrets = ConnectionSecrets::standard();
    for (const auto& [value, kind] :
         {std::pair{access, SecretKind::Primary}, std::pair{refresh, SecretKind::Refresh}}) {
        if (const Status saved = secrets.write(record, value, kind); !saved)
            return makeError(
                kAppErrorDomain, -2,
                QStringLiteral("The renewed %1 access key could not be stored in the keyring: %2")
                    .arg(service, saved.error().message));
    }
    return std::nullopt;
}

} // namespace sv
