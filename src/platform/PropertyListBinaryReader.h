#pragma once

// The binary property-list reader ("bplist00"), straight from the bytes to the value tree. It
// runs on lists that passed detail::checkBinary, so every object lies inside the buffer and the
// graph has no cycle; an object referred to from several places is converted once and shared.

#include "platform/Error.h"

#include <QByteArray>
#include <QVariant>

namespace sv::plist::detail {

Result<QVariant> readBinary(const QByteArray& bytes);

} // namespace sv::plist::detail
