#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace sv {

// The text of `bytes` as UTF-8, or nullopt when they are not valid UTF-8 (so that a wrong key
// that happens to pass the padding check does not produce mangled text).
std::optional<QString> decodeUtf8Strictly(const QByteArray& bytes);

} // namespace sv
