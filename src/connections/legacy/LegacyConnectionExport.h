#pragma once

// The older connection pane's file of one connection: the payload of the six types it exports
// (the older SCP type, S3, custom S3, Azure, Backblaze B2, Rackspace) and the record an imported
// payload becomes. The file around it (passphrase envelope, hexadecimal text, keyed archive) is
// the connection export file's; the application installs its encoding.

#include "platform/Dict.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace sv {

class Keyring;

namespace legacyexport {

inline const QString kSuffix = QStringLiteral("skyvesselconnection");
constexpr int kVersion = 2;

struct Refusal {
    QString title;
    QString text;
};
// Why a connection of this type is not exported; nothing for the six exported types.
std::optional<Refusal> refusal(const QString& uploadMethod);

// "<key>.skyvesselconnection".
QString fileName(const Dict& record);

// The payload of an exportable record: its type's fields and secret, `name` and `version` 2.
// Values the record or the keyring lack are left out; the key files' texts never go in.
Dict payload(const Dict& record, Keyring& keyring);

struct Imported {
    Dict record;
    QString account; // the keyring account of the secret ("" for none)
    QString secret;
};
// The record a payload becomes under `key` (the file's key unless that one is taken), made at
// `created`: its type's fields and its first non-empty secret.
Imported fromPayload(const Dict& payload, const QString& key, const QDateTime& created);

} // namespace legacyexport
} // namespace sv
