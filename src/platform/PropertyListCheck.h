#pragma once

// Structural checks run before a property list reaches libplist, whose parsers recurse without a
// depth limit and copy shared binary references: a list that passes these checks is bounded in
// nesting depth and expanded size, and every binary object lies inside the buffer.

#include "platform/Error.h"
#include "platform/PropertyList.h"

#include <QByteArray>

namespace sv::plist::detail {

Status checkBinary(const QByteArray& bytes, const ReadLimits& limits);
Status checkXml(const QByteArray& bytes, const ReadLimits& limits);

} // namespace sv::plist::detail
