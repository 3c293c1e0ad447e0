#pragma once

// What the older connection pane needs of the application shell: the connection file's
// encoding and reading (this library does not link it), the hot keys of the connections and the
// help article. Each hook is empty until installed; an empty hook does nothing (an export or
// import without its hook ends in its failure alert).

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace sv::legacyconnectionhooks {

struct Hooks {
    std::function<Result<QByteArray>(const Dict& payload, const QString& passphrase)> encode;
    std::function<Result<Dict>(const QString& path, const QString& passphrase)> read;
    std::function<void()> registerShortcuts;
    std::function<void(const QString& key)> unregisterShortcut; // before a connection goes
    std::function<void(const QString& path)> openHelp;          // an article of the help site
};

void install(Hooks hooks);
const Hooks& hooks();

} // namespace sv::legacyconnectionhooks
