#include "platform/Log.h"

#include <QFileInfo>
#include <atomic>
#include <cstdio>
#include <mutex>

// Minimal console logger; the rotating file sink and redaction are filled in by LogSink.
namespace sv::log {

static std::atomic<int> g_maxLevel{static_cast<int>(Level::Info)};
static std::atomic<bool> g_console{true};
static std::mutex g_mutex;

void write(Level level, const char* file, const char* function, int line, const QString& message) {
    if (static_cast<int>(level) > g_maxLevel.load())
        return;
    static const char* names[] = {"ERROR", "WARN", "INFO", "DEBUG"};
    const QString text = QStringLiteral("[%1] %2:%3 %4: %5")
                             .arg(QString::fromLatin1(names[static_cast<int>(level)]),
                                  QFileInfo(QString::fromUtf8(file)).fileName())
                             .arg(line)
                             .arg(QString::fromUtf8(function), redact(message));
    if (g_console.load()) {
        std::lock_guard lock(g_mutex);
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
}

void setUpFileLogging(const QString&) {}
void setMaximumLevel(Level level) { g_maxLevel = static_cast<int>(level); }
void setConsoleEnabled(bool enabled) { g_console = enabled; }
QString redact(const QString& message) { return message; }
void flush() {}

} // namespace sv::log
