#include "TestEnvironment.h"
#include "platform/LogSink.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace sv;
using namespace std::chrono_literals;

namespace {

LogRecord record(const QString& message, log::Level level = log::Level::Info) {
    return LogRecord{
        level, QDateTime::currentMSecsSinceEpoch(), "/src/upload/Upload.cpp", "start", 42, message};
}

// A console that the test reads back: a plain file behind a descriptor.
class ConsoleFile {
public:
    ConsoleFile()
        : m_path(test::home() + QStringLiteral("/console.txt")) {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    ~ConsoleFile() { ::close(m_fd); }
    int fd() const { return m_fd; }
    QByteArray text() const { return test::readFile(m_path); }

private:
    QString m_path;
    int m_fd = -1;
};

std::unique_ptr<RotatingLogFile> fileIn(const QString& folder) {
    RotatingLogFile::Options options;
    options.folder = folder;
    return std::make_unique<RotatingLogFile>(std::move(options));
}

TEST(LogSink, WritesRedactedLinesWithLevelFileFunctionAndLineToConsoleAndFile) {
    ConsoleFile console;
    const QString folder = test::home() + QStringLiteral("/logs");
    LogSink sink(LogSink::Options{console.fd()});
    sink.setFile(fileIn(folder));
    sink.submit(record(QStringLiteral("login with password=hunter2"), log::Level::Warning));
    ASSERT_TRUE(sink.flush());

    const QByteArray line = console.text();
    EXPECT_TRUE(line.contains("[WARNING] Upload.cpp:42 start: login with password=<redacted>\n"))
        << line.constData();
    EXPECT_FALSE(line.contains("hunter2"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [+-]\d{4} )"))
            .match(QString::fromUtf8(line))
            .hasMatch())
        << line.constData();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.log")});
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(test::readFile(folder + QLatin1Char('/') + files.first()), line);
}

TEST(LogSink, KeepsEveryMessageOfConcurrentWritersInTheirOrder) {
    ConsoleFile console;
    LogSink sink(LogSink::Options{console.fd(), true, 100000});
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&sink, t] {
            for (int i = 0; i < kPerThread; ++i)
                sink.submit(record(QStringLiteral("t%1 m%2").arg(t).arg(i)));
        });
    for (auto& th : threads)
        th.join();
    ASSERT_TRUE(sink.flush());

    const QList<QByteArray> lines = console.text().split('\n');
    std::vector<int> next(kThreads, 0);
    int total = 0;
    for (const QByteArray& line : lines) {
        const int at = line.indexOf(": t");
        if (at < 0)
            continue;
        const QList<QByteArray> parts = line.mid(at + 3).split(' ');
        const int t = parts[0].toInt();
        EXPECT_EQ(parts[1], "m" + QByteArray::number(next[t])) << line.constData();
        ++next[t];
        ++total;
    }
    EXPECT_EQ(total, kThreads * kPerThread);
}

TEST(LogSink, AStalledConsoleDropsMessagesInsteadOfBlockingCallers) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Fill the pipe so that the writer thread blocks on its first write.
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    const QByteArray filler(4096, 'f');
    qint64 filled = 0;
    for (ssize_t n; (n = ::write(fds[1], filler.constData(), filler.size())) > 0;)
        filled += n;
    ::fcntl(fds[1], F_SETFL, 0);

    LogSink sink(LogSink::Options{fds[1], true, 10});
    for (int i = 0; i < 1000; ++i)
        sink.submit(record(QStringLiteral("message %1").arg(i)));
    EXPECT_FALSE(sink.flush(50ms)); // still stalled, and the 1000 calls above returned

    QByteArray received;
    std::thread reader([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
    });
    EXPECT_TRUE(sink.flush());
    sink.shutdown();
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_TRUE(received.contains("log messages were dropped")) << received.size();
    EXPECT_TRUE(received.contains("message 0\n"));
    EXPECT_FALSE(received.contains("message 999\n"));
}

TEST(LogSink, AFailingFileIsReportedOnceAndNeverStopsTheConsole) {
    ConsoleFile console;
    const QString notAFolder = test::writeFile(QStringLiteral("plain"), "x");
    LogSink sink(LogSink::Options{console.fd()});
    sink.setFile(fileIn(notAFolder + QStringLiteral("/logs")));
    sink.submit(record(QStringLiteral("one")));
    ASSERT_TRUE(sink.flush());
    sink.submit(record(QStringLiteral("two")));
    ASSERT_TRUE(sink.flush());
    const QByteArray text = console.text();
    EXPECT_EQ(text.count("Log file could not be written"), 1) << text.constData();
    EXPECT_TRUE(text.contains("start: one\n"));
    EXPECT_TRUE(text.contains("start: two\n"));
}

TEST(LogSink, AfterShutdownMessagesAreWrittenAtOnce) {
    ConsoleFile console;
    LogSink sink(LogSink::Options{console.fd()});
    sink.shutdown();
    sink.submit(record(QStringLiteral("late token=abc")));
    EXPECT_TRUE(console.text().contains("start: late token=<redacted>\n"));
}

TEST(LogSinkFormat, EscapesControlCharactersAndCutsHugeMessages) {
    const QByteArray line = LogSink::format(record(QStringLiteral("a\x1b[2Jb\rc\nd\te")), 1000);
    EXPECT_TRUE(line.endsWith("start: a\\x1b[2Jb\\x0dc\nd\te\n")) << line.constData();

    const QByteArray cut = LogSink::format(record(QString(100, QLatin1Char('x'))), 10);
    EXPECT_TRUE(cut.endsWith("start: xxxxxxxxxx… (90 more characters)\n")) << cut.constData();
}

} // namespace
