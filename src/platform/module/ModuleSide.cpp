// The program's side as a module sees it: its logger, reached through the host the program
// handed over, and the entry point that hands back the module's table.
#include "platform/Log.h"
#include "platform/ModuleHost.h"

namespace sv {

namespace {
const modules::Host* g_host = nullptr;
} // namespace

void log::write(Level level, const char* file, const char* function, int line,
                const QString& message) {
    if (g_host && g_host->log)
        g_host->log(static_cast<int>(level), file, function, line, message);
}

} // namespace sv

extern "C" __attribute__((visibility("default"))) const void*
sv_module_entry(const sv::modules::Host* host) {
    if (!host || host->version != sv::modules::kHostVersion)
        return nullptr;
    sv::g_host = host;
    return sv::modules::table();
}
