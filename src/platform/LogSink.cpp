#include "platform/LogSink.h"

#include "platform/LogRedactor.h"

#include <QDateTime>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace sv {

namespace {

struct Item {
    enum class Kind { Record, SetFile, SetConsole } kind = Kind::Record;
    LogRecord record;
    std::unique_ptr<RotatingLogFile> file;
    bool console = true;
};

const char* levelName(log::Level level) {
    switch (level) {
    case log::Level::Error:
        return "ERROR";
    case log::Level::Warning:
        return "WARNING";
    case log::Level::Info:
        return "INFO";
    case log::Level::Debug:
        return "DEBUG";
    }
    return "INFO";
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Control characters other than newline and tab could rewrite a terminal or fake log lines.
QString escapeControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t') || u == 0x7f)
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a console that cannot be written is not worth failing for
        data += n;
        left -= n;
    }
}

} // namespace

struct LogSink::Impl {
    Options options;

    std::mutex mutex; // guards the queue and the counters
    std::condition_variable wake;
    std::condition_variable written;
    std::deque<Item> queue;
    quint64 submitted = 0;
    quint64 done = 0;
    quint64 dropped = 0;
    bool stopping = false;
    bool stopped = false;
    std::thread thread;

    std::mutex writerMutex; // guards the writer state below
    std::unique_ptr<RotatingLogFile> file;
    bool console = true;
    bool fileFailureReported = false;

    void process(std::deque<Item>& items, quint64 droppedBefore) {
        std::lock_guard lock(writerMutex);
        QByteArray out;
        if (droppedBefore > 0) {
            LogRecord note{log::Level::Warning,
                           QDateTime::currentMSecsSinceEpoch(),
                           __FILE__,
                           __func__,
                           __LINE__,
                           QStringLiteral("%1 log messages were dropped (the log writer fell "
                                          "behind)")
                               .arg(droppedBefore)};
            out += format(note, options.maximumMessageLength);
        }
        for (Item& item : items) {
            switch (item.kind) {
            case Item::Kind::Record:
                out += format(item.record, options.maximumMessageLength);
                break;
            case Item::Kind::SetFile:
                writeOut(out);
                out.clear();
                file = std::move(item.file);
                fileFailureReported = false;
                break;
            case Item::Kind::SetConsole:
                writeOut(out);
                out.clear();
                console = item.console;
                break;
            }
        }
        writeOut(out);
    }

    void writeOut(const QByteArray& bytes) {
        if (bytes.isEmpty())
            return;
        if (console)
            writeAll(options.consoleFd, bytes);
        if (!file)
            return;
        Status s = file->append(bytes);
        if (s.ok()) {
            fileFailureReported = false;
        } else if (!fileFailureReported) {
            fileFailureReported = true;
            writeAll(options.consoleFd, QByteArray("[WARNING] Log file could not be written: ") +
                                            escapeControls(s.error().message).toUtf8() + '\n');
        }
    }

    void run() {
        for (;;) {
            std::deque<Item> batch;
            quint64 droppedBefore = 0;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty() && stopping)
                    return;
                batch.swap(queue);
                droppedBefore = dropped;
                dropped = 0;
            }
            process(batch, droppedBefore);
            {
                std::lock_guard lock(mutex);
                done += batch.size();
            }
            written.notify_all();
        }
    }

    void enqueue(Item item) {
        {
            std::unique_lock lock(mutex);
            if (!stopped) {
                if (item.kind == Item::Kind::Record &&
                    queue.size() >= options.maximumQueuedRecords) {
                    ++dropped;
                    return;
                }
                queue.push_back(std::move(item));
                ++submitted;
                lock.unlock();
                wake.notify_one();
                return;
            }
        }
        std::deque<Item> one;
        one.push_back(std::move(item));
        process(one, 0);
    }
};

LogSink::LogSink()
    : LogSink(Options{}) {}

LogSink::LogSink(Options options)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->options = options;
    m_impl->console = options.consoleEnabled;
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->run(); });
}

LogSink::~LogSink() {
    shutdown();
}

void LogSink::submit(LogRecord record) {
    Item item;
    item.record = std::move(record);
    m_impl->enqueue(std::move(item));
}

void LogSink::setFile(std::unique_ptr<RotatingLogFile> file) {
    Item item;
    item.kind = Item::Kind::SetFile;
    item.file = std::move(file);
    m_impl->enqueue(std::move(item));
}

void LogSink::setConsoleEnabled(bool enabled) {
    Item item;
    item.kind = Item::Kind::SetConsole;
    item.console = enabled;
    m_impl->enqueue(std::move(item));
}

bool LogSink::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_impl->mutex);
    if (m_impl->stopped)
        return true;
    const quint64 target = m_impl->submitted;
    return m_impl->written.wait_for(lock, timeout, [&] { return m_impl->done >= target; });
}

void LogSink::shutdown() {
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->stopped)
            return;
        m_impl->stopping = true;
    }
    m_impl->wake.notify_one();
    if (m_impl->thread.joinable() && m_impl->thread.get_id() != std::this_thread::get_id())
        m_impl->thread.join();
    std::lock_guard lock(m_impl->mutex);
    m_impl->stopped = true;
    m_impl->written.notify_all();
}

QString LogSink::stamp(qint64 msecsSinceEpoch) {
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    const int offset = time.offsetFromUtc() / 60;
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
           QStringLiteral(" %1%2%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
               .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
}

QByteArray LogSink::format(const LogRecord& record, qsizetype maximumMessageLength) {
    const QString stamp = LogSink::stamp(record.msecsSinceEpoch);
    QString message = LogRedactor::redact(record.message);
    if (maximumMessageLength > 0 && message.size() > maximumMessageLength) {
        const qsizetype cut = message.size() - maximumMessageLength;
        message.truncate(maximumMessageLength);
        message += QStringLiteral("… (%1 more characters)").arg(cut);
    }
    QByteArray line = stamp.toUtf8();
    line += " [";
    line += levelName(record.level);
    line += "] ";
    line += baseName(record.file);
    line += ':';
    line += QByteArray::number(record.line);
    line += ' ';
    line += record.function;
    line += ": ";
    line += escapeControls(message).toUtf8();
    line += '\n';
    return line;
}

} // namespace sv
