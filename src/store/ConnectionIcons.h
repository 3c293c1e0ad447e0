#pragma once

// What stands for a connection type in the windows (the wizard's tiles, the chooser's rows, the
// history's sidebar): the provider's own mark where the application ships one (from the
// simple-icons set, resources/providers), else a neutral symbol of its kind by its freedesktop
// name (a server, object storage, a cloud drive, an image host, an address of one's own).

#include <QString>

namespace sv::connectionicons {

// The mark's file name in resources/providers, without ".svg"; empty where none is shipped.
QString providerMark(const QString& type);
// The kind's symbol, for every type (the older SSH type for an empty one).
QString typeSymbol(const QString& type);

} // namespace sv::connectionicons
