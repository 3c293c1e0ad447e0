#pragma once

// Loads the program's modules (see ModuleHost.h) on first use. A module is looked for beside the
// program as installed (<program folder>/../lib/skyvessel) and then in the build's module folder;
// nowhere else, whatever the environment says.

#include <QString>
#include <QStringList>

namespace sv::modules {

// The table of module `name` (libsv_<name>.so), loaded and started once per process; nothing
// when it cannot be loaded, which is logged once with the reason.
const void* load(const char* name);

template <typename Table> const Table* load(const char* name) {
    return static_cast<const Table*>(load(name));
}

// The folders looked in, in order.
QStringList searchPath();

} // namespace sv::modules
