#pragma once

// What a connection export file carries: the payload dictionary built from a connection record
// and its keyring item, the types that are never exported (with what the user is told), and the
// file name an export is offered under. Encoding and writing the file are left to the caller.

#include "platform/Dict.h"

#include <QString>
#include <optional>

namespace sv {

class Keyring;

struct ExportRefusal {
    QString title;
    QString text;
};

namespace connectionexport {

inline constexpr qint64 kPayloadVersion = 2;

// The refusal for a type whose sign-in stays on this computer; nothing for every other type.
std::optional<ExportRefusal> refusal(const QString& uploadMethod);

// The payload of a record, or nothing for a type that has none. A secret the keyring does not
// hold (or cannot read) is left out. A key file is never carried, and of a user-defined HTTP
// API only text, number, switch and date fields travel.
std::optional<Dict> payload(const Dict& record, Keyring& keyring);

// The connection's name with every "/" replaced by "-", plus ".svconn".
QString fileNameFor(const Dict& record);

} // namespace connectionexport
} // namespace sv
