#pragma once

// Levelled logging to the console (stderr) and to rotating files. Every message carries a
// timestamp, its level, source file, function and line. Writing is asynchronous: the macros
// only queue the message, a background thread writes it (see LogSink). The sink redacts secrets
// (passwords, tokens, Authorization headers, presigned signatures, SAS tokens, "#dec=" keys,
// delete hashes, private keys; see LogRedactor) before anything is written, console included.

#include <QString>

namespace sv::log {

enum class Level { Error = 0, Warning = 1, Info = 2, Debug = 3 };

void write(Level level, const char* file, const char* function, int line, const QString& message);

// Starts the file logger in `folder` (created 0700 when missing; files 0600). A new file is
// started every 691,200 seconds (eight days) and at most 8 files are kept, the oldest removed.
// Until then only the console is written.
void setUpFileLogging(const QString& folder);
// The folder of the file logger; empty before setUpFileLogging().
QString fileLoggingFolder();
// Messages above this level are dropped (default Info: error, warning and info are active).
void setMaximumLevel(Level level);
// Mutes the console (svtool keeps its stdout for results).
void setConsoleEnabled(bool enabled);
// Replaces every secret that the sink recognises with "<redacted>".
QString redact(const QString& message);
// Blocks until every queued message has been written (at most ten seconds, so a stalled
// console cannot hang the caller).
void flush();

} // namespace sv::log

#define SV_LOG_AT(level, message) ::sv::log::write(level, __FILE__, __func__, __LINE__, message)
#define SV_LOG_ERROR(message) SV_LOG_AT(::sv::log::Level::Error, message)
#define SV_LOG_WARNING(message) SV_LOG_AT(::sv::log::Level::Warning, message)
#define SV_LOG_INFO(message) SV_LOG_AT(::sv::log::Level::Info, message)
#define SV_LOG_DEBUG(message) SV_LOG_AT(::sv::log::Level::Debug, message)
