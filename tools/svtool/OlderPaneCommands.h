#pragma once

// svtool older-pane PANE [--set CONTROL=VALUE]… [--invoke ACTION]… [--json]: a pane of the
// older settings window driven headless, by a short name. Each pane's source file adds its
// name with SV_OLDER_PANE(name, identifier); a pane with an own way of running gives `run`,
// otherwise it runs as `settings-page IDENTIFIER` does (controls set by property name, the
// recorders by their names, every shown value printed).

#include "Command.h"

#include <QString>
#include <functional>

namespace sv::tool {

struct OlderPane {
    QString name;       // "uploads"
    QString identifier; // the pane's class name, its page-factory identifier
    std::function<int(const Args& args)> run{}; // empty: the generic page driver
};

bool registerOlderPane(OlderPane pane);

} // namespace sv::tool

#define SV_OLDER_PANE(...)                                                                         \
    static const bool SV_TOOL_CONCAT(sv_older_pane_registered_, __LINE__) =                        \
        ::sv::tool::registerOlderPane(::sv::tool::OlderPane{__VA_ARGS__})
