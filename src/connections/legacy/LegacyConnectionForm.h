#pragma once

// The forms of the older connection pane as one dictionary of control values, named after the
// controls ("hostname", "s3_secret_key", "customS3_bucket", "regionIndex", ...): loading a
// connection into them, checking them and writing them back into the record and the keyring.
// Pure functions over a record and a keyring, so that the pane, svtool and the benchmark share
// them.

#include "platform/Dict.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sv {

class Keyring;

struct LegacyRegionRow {
    QString constant; // stored in the record
    QString name;     // shown
};

namespace legacyform {

// The sixteen S3 regions of the older editor (hosts of the S3 region table), and the two
// Rackspace regions.
const QList<LegacyRegionRow>& s3Regions();
const QList<LegacyRegionRow>& rackspaceRegions();

// The edit sheet's form for a type: "scp", "s3", "rackspace", "customs3", "b2", or "" when the
// type has none in the edit sheet. The empty type and a missing one are the older SCP type.
QString formForType(const QString& uploadMethod);
bool isScpType(const QString& uploadMethod);

enum class FieldKind {
    Text,
    Secure,
    Check,
    Region,
    RackspaceRegion,
    PrivateKeyFile,
    PublicKeyFile
};
struct Field {
    QString name;
    QString label;
    FieldKind kind;
    QString toolTip;
};
// The controls of one form ("scp", "s3", "rackspace", "customs3", "b2", "azure"), in order.
const QList<Field>& fields(const QString& form);

// The state of every control: the selected connection loaded over `previous` (a combo box keeps
// its row when the record names no row; the tab stays for a type without a tab). With an empty
// record every text is empty and `enabled` is false.
Dict load(const Dict& record, Keyring& keyring, const Dict& previous);

struct Check {
    bool ok = true;
    QString title;   // the alert's message when not ok
    QString text;    // its informative text
    QString newName; // with `rename`: the name made from the form ("" keeps the name)
};
// The rules of the record's type over the form; `rename` also makes the first name's
// replacement when the record still has it.
Check validate(const Dict& record, const Dict& form, bool rename);

// Writes the form into `record` (and the keyring) as the save does; `form` gets the save path
// and address as they were stored. Keyring failures are ignored.
void apply(Dict& record, Dict& form, Keyring& keyring);

} // namespace legacyform
} // namespace sv
