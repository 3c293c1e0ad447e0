#include "platform/Log.h"

#include "platform/LogRedactor.h"
#include "platform/LogSink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace sv::log {

namespace {

std::atomic<int> g_maxLevel{static_cast<int>(Level::Info)};

void shutDownSink();

// Never destroyed: code running in static destructors may still log. The writer thread is
// stopped when the application object goes (before static objects that it might use are
// destroyed) or, without one, at exit; later messages are written at once by their caller.
LogSink& sink() {
    static LogSink* instance = [] {
        // Qt's calendar, locale and time-zone data that a line's stamp is made with are made on
        // first use and destroyed at exit in the reverse order: made here, before the writer's
        // stop is registered, they outlive the writer, which may still be formatting at exit.
        // (The redaction's patterns are never destroyed: the writer makes them, off the thread
        // that logs first.)
        (void)LogSink::stamp(QDateTime::currentMSecsSinceEpoch());
        auto* s = new LogSink();
        qAddPostRoutine(shutDownSink);
        std::atexit(shutDownSink);
        return s;
    }();
    return *instance;
}

void shutDownSink() {
    sink().shutdown();
}

} // namespace

void write(Level level, const char* file, const char* function, int line, const QString& message) {
    if (static_cast<int>(level) > g_maxLevel.load(std::memory_order_relaxed))
        return;
    sink().submit(LogRecord{level, QDateTime::currentMSecsSinceEpoch(), file ? file : "",
                            function ? function : "", line, message});
}

namespace {
std::mutex g_folderMutex;
QString g_fileFolder;
} // namespace

void setUpFileLogging(const QString& folder) {
    RotatingLogFile::Options options;
    options.folder = folder;
    sink().setFile(std::make_unique<RotatingLogFile>(std::move(options)));
    std::lock_guard lock(g_folderMutex);
    g_fileFolder = folder;
}

QString fileLoggingFolder() {
    std::lock_guard lock(g_folderMutex);
    return g_fileFolder;
}

void setMaximumLevel(Level level) {
    g_maxLevel = static_cast<int>(level);
}
void setConsoleEnabled(bool enabled) {
    sink().setConsoleEnabled(enabled);
}
QString redact(const QString& message) {
    return LogRedactor::redact(message);
}
void flush() {
    sink().flush();
}

} // namespace sv::log
