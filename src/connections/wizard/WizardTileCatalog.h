#pragma once

// What the chooser shows of each connection type: its wizard provider tag, its name, its group
// and the symbol that stands for the group until a provider has an icon of its own. The tiles
// are made from the program's list of connection types (store/ConnectionTypes.h), so a type
// added there needs a row here; the two ended kinds (the older Google Drive and the maker's
// cloud service) take no new connections and get no tile.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sv {

enum class WizardTileGroup { Servers, ObjectStorage, CloudDrives, ImageHosts, OwnApi, Import };

struct WizardTile {
    QString tag;       // the wizard provider tag
    QString title;     // the provider's name
    QString type = {}; // the `uploadMethod` it makes; empty for the import tile
    WizardTileGroup group = WizardTileGroup::Import;
    // The tile's symbol (platform/SymbolNames.h: the theme's icon or the shipped one).
    QString symbol = {};
};

namespace wizardtiles {

// The groups in the order the chooser shows them.
const QList<WizardTileGroup>& groups();
QString groupTitle(WizardTileGroup group);

// The tiles for these connection types, grouped in the order of groups() and, within a group,
// in the order of the catalogue (the common services first); a type without a row is left out (and
// logged), as are the ended kinds. The import tile comes last.
QList<WizardTile> forTypes(const QStringList& types);
// The ended kinds: no tile, no new connection.
const QStringList& endedTypes();
// The row of one type, if it has one.
std::optional<WizardTile> forType(const QString& type);

} // namespace wizardtiles

} // namespace sv
