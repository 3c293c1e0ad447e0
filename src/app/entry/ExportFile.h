#pragma once

// The passphrase-protected export files (connections `.svconn`, preferences `.svpref`), outermost
// first: the passphrase envelope (AES-256-CBC, key and vector from SHA-384 of the passphrase),
// upper-case hexadecimal text, a keyed archive, and in it a dictionary. Only dictionaries,
// strings, numbers and dates (and, where the file kind allows it, data) may occur in the archive.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>

namespace sv::exportfile {

inline const QString kErrorDomain = QStringLiteral("net.lumeno.Skyvessel.Import");

enum ErrorCode {
    Unreadable = 1,    // the file could not be read
    Undecryptable = 2, // the envelope or the hexadecimal text is damaged (a wrong passphrase)
    Unarchivable = 3,  // the archive could not be unpacked, or holds a kind that is not allowed
    TooLarge = 4,      // the file is larger than its kind can be
};

enum class Kinds { WithoutData, WithData };

// What read() takes at most without a `maximumBytes` of its own.
inline constexpr qint64 kMaximumReadBytes = 256LL * 1024 * 1024;

// The payload dictionary. An Error's message says what failed, for the log. Only a regular file
// is read (a FIFO or a device fails as Unreadable at once), and no more than `maximumBytes`
// (kMaximumReadBytes when not set): a longer file fails as TooLarge before anything is
// decrypted.
Result<Dict> read(const QString& path, const QString& passphrase, Kinds kinds,
                  qint64 maximumBytes = -1);
Result<Dict> decode(const QByteArray& fileBytes, const QString& passphrase, Kinds kinds);
// The file's bytes for a payload (the writers' form, used for fixtures and by svtool).
Result<QByteArray> encode(const Dict& payload, const QString& passphrase);

// True when the value and everything inside it is of an allowed kind.
bool hasOnlyAllowedKinds(const QVariant& value, Kinds kinds);

} // namespace sv::exportfile
