#pragma once

// The writer behind the logging macros. Callers only queue a record (a short lock, never any
// I/O); one background thread redacts, formats and writes the records to the console and to
// the rotating log file. When the queue is full, new records are dropped and counted, and the
// writer notes how many were lost, so a stalled console or disk never stalls the application.
// A failed write is reported once on the console and never stops the writer.
//
// Line format: "2024-05-01 12:30:00.123 +0200 [INFO] Upload.cpp:42 start: message".

#include "platform/Log.h"
#include "platform/RotatingLogFile.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace sv {

struct LogRecord {
    log::Level level = log::Level::Info;
    qint64 msecsSinceEpoch = 0;
    const char* file = ""; // string literals (__FILE__, __func__): they outlive the record
    const char* function = "";
    int line = 0;
    QString message;
};

class LogSink {
public:
    struct Options {
        int consoleFd = 2;
        bool consoleEnabled = true;
        std::size_t maximumQueuedRecords = 10000;
        // Longer messages are cut (after redaction) to keep a runaway dump out of the files.
        qsizetype maximumMessageLength = 256 * 1024;
    };

    LogSink();
    explicit LogSink(Options options);
    ~LogSink(); // writes what is queued, then stops the thread
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;

    void submit(LogRecord record);
    // Takes effect for the records submitted after the call.
    void setFile(std::unique_ptr<RotatingLogFile> file);
    void setConsoleEnabled(bool enabled);
    // Waits until every record submitted before the call is written; false on time-out.
    bool flush(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Writes what is queued and stops the thread; later records are written synchronously.
    void shutdown();

    // The redacted text of one record, ending in "\n".
    static QByteArray format(const LogRecord& record, qsizetype maximumMessageLength);
    // A line's time stamp, "2024-05-01 12:30:00.123 +0200".
    static QString stamp(qint64 msecsSinceEpoch);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sv
