#pragma once

// User-defaults keys and record fields of the connection store.

#include <QString>

namespace sv::connkeys {

// Encrypted user defaults.
inline const QString connections = QStringLiteral("connections");
inline const QString activeConnection = QStringLiteral("activeConnection");
// Plain user defaults.
inline const QString hasCreatedSortIndex = QStringLiteral("hasCreatedSortIndex");

// Fields every record has.
inline const QString key = QStringLiteral("key");
inline const QString name = QStringLiteral("name");
inline const QString created = QStringLiteral("created");
inline const QString uploadMethod = QStringLiteral("uploadMethod");
inline const QString sortIndex = QStringLiteral("sortIndex");
inline const QString showInChooser = QStringLiteral("showInChooser");
inline const QString shortcutData = QStringLiteral("shortcutData");

} // namespace sv::connkeys
