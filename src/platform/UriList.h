#pragma once

// The local files of a `text/uri-list` (drags, the clipboard), in their order: one URL a line,
// comments and anything that is not a local file skipped.

#include <QByteArray>
#include <QStringList>

namespace sv::urilist {

QStringList localPaths(const QByteArray& bytes);

} // namespace sv::urilist
