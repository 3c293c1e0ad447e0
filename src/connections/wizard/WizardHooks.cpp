#include "connections/wizard/WizardHooks.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QTimer>
#include <mutex>

namespace sv::wizardhooks {

namespace {

std::mutex g_mutex;

struct Hooks {
    Import import;
    Version version;
    Schedule schedule;
    std::function<Flags()> flags;
    std::function<void()> openDiagnostics;
    std::function<void(const QString&)> importFile;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

} // namespace

void setImportConnection(Import import) {
    std::lock_guard lock(g_mutex);
    hooks().import = std::move(import);
}

void importConnection() {
    Import import;
    {
        std::lock_guard lock(g_mutex);
        import = hooks().import;
    }
    if (!import) {
        SV_LOG_INFO(QStringLiteral("No connection import in this run"));
        return;
    }
    import();
}

void setVersion(Version version) {
    std::lock_guard lock(g_mutex);
    hooks().version = std::move(version);
}

Version version() {
    std::lock_guard lock(g_mutex);
    return hooks().version;
}

void setFlags(std::function<Flags()> flags) {
    std::lock_guard lock(g_mutex);
    hooks().flags = std::move(flags);
}

Flags flags() {
    std::function<Flags()> get;
    {
        std::lock_guard lock(g_mutex);
        get = hooks().flags;
    }
    return get ? get() : Flags{};
}

void setScheduler(Schedule schedule) {
    std::lock_guard lock(g_mutex);
    hooks().schedule = std::move(schedule);
}

void schedule(int milliseconds, std::function<void()> job) {
    Schedule scheduler;
    {
        std::lock_guard lock(g_mutex);
        scheduler = hooks().schedule;
    }
    if (scheduler) {
        scheduler(milliseconds, std::move(job));
        return;
    }
    QTimer::singleShot(milliseconds, QCoreApplication::instance(), std::move(job));
}

void setOpenDiagnostics(std::function<void()> open) {
    std::lock_guard lock(g_mutex);
    hooks().openDiagnostics = std::move(open);
}

void openDiagnostics() {
    std::function<void()> open;
    {
        std::lock_guard lock(g_mutex);
        open = hooks().openDiagnostics;
    }
    if (!open) {
        SV_LOG_INFO(QStringLiteral("No diagnostics window in this run"));
        return;
    }
    open();
}

void setImportConnectionFile(std::function<void(const QString& path)> import) {
    std::lock_guard lock(g_mutex);
    hooks().importFile = std::move(import);
}

void importConnectionFile(const QString& path) {
    std::function<void(const QString&)> import;
    {
        std::lock_guard lock(g_mutex);
        import = hooks().importFile;
    }
    if (!import) {
        SV_LOG_INFO(QStringLiteral("No connection import in this run"));
        return;
    }
    import(path);
}

} // namespace sv::wizardhooks
