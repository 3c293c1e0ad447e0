#include "platform/Modules.h"

#include "platform/Log.h"
#include "platform/ModuleHost.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <dlfcn.h>
#include <mutex>

namespace sv::modules {

namespace {

void hostLog(int level, const char* file, const char* function, int line, const QString& message) {
    log::write(static_cast<log::Level>(level), file, function, line, message);
}

const Host& host() {
    static const Host h{kHostVersion, &hostLog};
    return h;
}

struct Loaded {
    std::once_flag once;
    const void* table = nullptr;
};

const void* open(const QString& name) {
    const QString file = QStringLiteral("libsv_%1.so").arg(name);
    QStringList reasons;
    for (const QString& folder : searchPath()) {
        const QString path = folder + QLatin1Char('/') + file;
        if (!QFileInfo::exists(path))
            continue;
        // Local: the module's own symbols stay its own and cannot stand in for anything else.
        void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            reasons << QString::fromLocal8Bit(::dlerror());
            continue;
        }
        using Entry = const void* (*)(const Host*);
        const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kEntryName));
        const void* table = entry ? entry(&host()) : nullptr;
        if (table)
            return table; // stays loaded for the rest of the process
        reasons << QStringLiteral("%1 is not a module of this build").arg(path);
        ::dlclose(handle);
    }
    SV_LOG_ERROR(QStringLiteral("The module %1 could not be loaded: %2")
                     .arg(file, reasons.isEmpty()
                                    ? QStringLiteral("not found in %1")
                                          .arg(searchPath().join(QStringLiteral(", ")))
                                    : reasons.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace

QStringList searchPath() {
    QStringList folders;
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!program.isEmpty())
        folders << QDir::cleanPath(QFileInfo(program).absolutePath() +
                                   QStringLiteral("/../lib/skyvessel"));
#ifdef SV_BUILD_MODULE_DIR
    folders << QStringLiteral(SV_BUILD_MODULE_DIR);
#endif
    return folders;
}

const void* load(const char* name) {
    static std::mutex mutex;
    // Never destroyed, as the modules are never unloaded: its slots stay reachable to the end
    // of the process (a leak checker at exit sees nothing lost).
    static auto& loaded = *new QHash<QString, Loaded*>;
    Loaded* slot = nullptr;
    {
        std::lock_guard lock(mutex);
        Loaded*& s = loaded[QString::fromLatin1(name)];
        if (!s)
            s = new Loaded; // kept for the process, as the module is
        slot = s;
    }
    std::call_once(slot->once, [&] { slot->table = open(QString::fromLatin1(name)); });
    return slot->table;
}

} // namespace sv::modules
