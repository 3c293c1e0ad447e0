#pragma once

// The global shortcuts of the application: one per main action, each bound to its user-defaults
// key (a shortcut recorded in the settings works at once), and one per connection, stored in
// its record, that makes the connection the default one.

#include <QString>
#include <QStringList>

namespace sv {

class HotKeys {
public:
    HotKeys() = delete;

    // The action keys in registration order.
    static const QStringList& actionKeys();
    // (Re)binds every action key; running it again never doubles a binding. Main thread.
    static void resetShortcutRegistration();
    // Registers every connection's shortcut and writes the connections back, each record under
    // its own key. Main thread.
    static void registerConnectionShortcuts();
    static void unregisterShortcutForConnection(const QString& key);
    // What a connection's shortcut does: makes it the default connection and says so, once.
    static void connectionShortcutPressed(const QString& key, const QString& name);
};

} // namespace sv
