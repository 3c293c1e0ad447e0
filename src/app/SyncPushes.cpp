#include "app/SyncPushes.h"

namespace sv::syncpushes {

namespace {

// Per running push, its callers in the order they asked.
QHash<QString, QList<SettingsSync::Done>>& running() {
    static QHash<QString, QList<SettingsSync::Done>> pushes;
    return pushes;
}

} // namespace

bool begin(const QString& key, SettingsSync::Done done) {
    auto it = running().find(key);
    const bool first = it == running().end();
    if (first)
        it = running().insert(key, {});
    it->append(std::move(done));
    return first;
}

void end(const QString& key, SyncOutcome outcome) {
    const QList<SettingsSync::Done> callers = running().take(key);
    for (const SettingsSync::Done& done : callers)
        if (done)
            done(outcome);
}

bool isRunning(const QString& key) {
    return running().contains(key);
}

} // namespace sv::syncpushes
