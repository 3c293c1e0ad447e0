#pragma once

// The imports that the process arguments ask for at launch: a connection file, a preferences file
// and a landing page into one of the five custom slots. Each pair of switches counts when both
// appear; a task reads "FIRST path SECOND value" at every position of its first switch.

#include <QString>
#include <QStringList>
#include <functional>

namespace sv {

struct CommandLineImporters {
    // Connection and preferences files; their owners install these (a missing one only logs).
    std::function<void(const QString& path, const QString& passphrase)> importConnection;
    std::function<void(const QString& path, const QString& passphrase)> importPreferences;
};

class CommandLineImports {
public:
    // The tasks the arguments ask for, in their order (connection, preferences, landing page).
    static QList<std::function<void()>> tasks(const QStringList& arguments,
                                              const CommandLineImporters& importers);

    static void importConnections(const QStringList& arguments, const CommandLineImporters& importers);
    static void importPreferences(const QStringList& arguments, const CommandLineImporters& importers);
    static void importLandingPages(const QStringList& arguments);

    static CommandLineImporters& installed();
};

} // namespace sv
