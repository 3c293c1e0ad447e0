#include "TestEnvironment.h"
#include "platform/Dispatch.h"
#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>

using namespace sv;
using namespace std::chrono_literals;

namespace {

ProcessRequest shell(const QString& script) {
    ProcessRequest request;
    request.program = QStringLiteral("sh");
    request.arguments = {QStringLiteral("-c"), script};
    return request;
}

ProcessResult runOk(const ProcessRequest& request) {
    Result<ProcessResult> result = ProcessRunner::run(request);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message.toStdString());
    return result.ok() ? *result : ProcessResult{};
}

QString makeScript(const QString& name, const QByteArray& body, bool executable = true) {
    const QString path = test::writeFile(QStringLiteral("bin/") + name, body);
    QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                           : QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// True once the process is gone or only a zombie waiting for its parent.
bool isGone(qint64 pid) {
    const QByteArray stat = test::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return true;
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && stat.mid(close + 2, 1) == "Z";
}

TEST(ProcessRunner, PassesEveryArgumentVerbatimWithoutAShell) {
    const QStringList arguments = {QStringLiteral("two words"),
                                   QStringLiteral("\"double\" and 'single' quotes"),
                                   QStringLiteral("$HOME; rm -rf / `id` *"),
                                   QString(),
                                   QStringLiteral("line\nbreak"),
                                   QStringLiteral("ünï ✓")};
    ProcessRequest request;
    request.program = QStringLiteral("printf");
    request.arguments = QStringList{QStringLiteral("%s\\0")} + arguments;
    const ProcessResult result = runOk(request);
    ASSERT_TRUE(result.succeeded());
    QList<QByteArray> seen = result.standardOutput.split('\0');
    ASSERT_EQ(seen.takeLast(), QByteArray());
    QStringList decoded;
    for (const QByteArray& s : seen)
        decoded << QString::fromUtf8(s);
    EXPECT_EQ(decoded, arguments);
}

TEST(ProcessRunner, ReportsExitCodesAndKeepsTheTwoStreamsApart) {
    const ProcessResult result = runOk(shell(QStringLiteral("echo out; echo err >&2; exit 3")));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(result.crashed);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.standardOutput, QByteArray("out\n"));
    EXPECT_EQ(result.standardError, QByteArray("err\n"));
    EXPECT_EQ(runOk(shell(QStringLiteral("exit 0"))).exitCode, 0);
}

TEST(ProcessRunner, FeedsLargeInputWhileReadingLargeOutput) {
    QByteArray input;
    for (int i = 0; i < 200000; ++i)
        input += QByteArray::number(i) + '\n';
    ProcessRequest request;
    request.program = QStringLiteral("cat");
    request.standardInput = input;
    const ProcessResult result = runOk(request);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, input);
    EXPECT_FALSE(result.outputTruncated);

    // Without input data the program reads an empty input instead of waiting for one.
    request.standardInput.clear();
    EXPECT_EQ(runOk(request).standardOutput, QByteArray());
}

TEST(ProcessRunner, AProgramThatStopsReadingItsInputDoesNotHurtTheCaller) {
    ProcessRequest request = shell(QStringLiteral("head -c 1; exit 0"));
    request.standardInput = QByteArray(4 * 1024 * 1024, 'x');
    const ProcessResult result = runOk(request);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput, QByteArray("x"));
}

TEST(ProcessRunner, BoundsTheCapturedOutputButLetsTheProgramFinish) {
    ProcessRequest request = shell(QStringLiteral("head -c 300000 /dev/zero; echo done >&2"));
    request.maximumOutputBytes = 1000;
    const ProcessResult result = runOk(request);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.standardOutput.size(), 1000);
    EXPECT_TRUE(result.outputTruncated);
    EXPECT_EQ(result.standardError, QByteArray("done\n"));
}

TEST(ProcessRunner, UsesTheWorkingFolderAndTheAddedEnvironment) {
    const QString folder = test::makeFolder(QStringLiteral("work dir"));
    ProcessRequest request = shell(QStringLiteral("pwd; echo \"$SV_EXTRA\"; echo \"$HOME\""));
    request.workingDirectory = folder;
    request.environment = {{QStringLiteral("SV_EXTRA"), QStringLiteral("a b=c")}};
    const ProcessResult result = runOk(request);
    EXPECT_EQ(QString::fromUtf8(result.standardOutput), QDir(folder).canonicalPath() +
                                                            QStringLiteral("\na b=c\n") +
                                                            test::home() + QStringLiteral("\n"));
}

TEST(ProcessRunner, LooksTheProgramUpInThePathOfTheGivenEnvironment) {
    makeScript(QStringLiteral("sv-hello"), "#!/bin/sh\necho hello \"$1\"\n");
    ProcessRequest request;
    request.program = QStringLiteral("sv-hello");
    request.arguments = {QStringLiteral("you")};
    request.environment = {
        {QStringLiteral("PATH"), test::home() + QStringLiteral("/bin:/usr/bin:/bin")}};
    EXPECT_EQ(runOk(request).standardOutput, QByteArray("hello you\n"));
}

TEST(ProcessRunner, ATimeOutKillsTheWholeProcessGroup) {
    ProcessRequest request = shell(QStringLiteral("sleep 30 & echo $!; wait"));
    request.timeout = 300ms;
    const ProcessResult result = runOk(request);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.crashed);
    EXPECT_FALSE(result.succeeded());
    const qint64 helper = result.standardOutput.trimmed().toLongLong();
    ASSERT_GT(helper, 0) << result.standardOutput.constData();
    EXPECT_TRUE(test::waitUntil([&] { return isGone(helper); }, 5000));
}

TEST(ProcessRunner, AProgramIgnoringSigtermIsKilledAfterTheGracePeriod) {
    ProcessRequest request = shell(QStringLiteral("trap '' TERM; sleep 30"));
    request.timeout = 200ms;
    request.killGracePeriod = 200ms;
    const ProcessResult result = runOk(request);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.signal, SIGKILL);
}

TEST(ProcessRunner, ReportsACrash) {
    const ProcessResult result = runOk(shell(QStringLiteral("kill -SEGV $$")));
    EXPECT_TRUE(result.crashed);
    EXPECT_EQ(result.signal, SIGSEGV);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_FALSE(result.timedOut);
}

TEST(ProcessRunner, AProgramThatCannotBeStartedGivesAnErrorNamingIt) {
    const QString notExecutable = makeScript(QStringLiteral("plain"), "#!/bin/sh\n", false);
    const QString missingFolder = test::home() + QStringLiteral("/missing");
    struct Case {
        QString program;
        QString workingDirectory;
    };
    for (const Case& c : {Case{QStringLiteral("sv-no-such-program-xyz"), {}},
                          Case{QStringLiteral("/no/such/sv-tool"), {}}, Case{notExecutable, {}},
                          Case{QStringLiteral("sh"), missingFolder}}) {
        ProcessRequest request;
        request.program = c.program;
        request.workingDirectory = c.workingDirectory;
        Result<ProcessResult> result = ProcessRunner::run(request);
        ASSERT_FALSE(result.ok()) << c.program.toStdString();
        EXPECT_TRUE(result.error().message.contains(c.program))
            << result.error().message.toStdString();
    }
}

TEST(ProcessRunner, RunsAsynchronouslyAndCallsBackOffTheCallingThread) {
    std::atomic<bool> done{false};
    QByteArray output;
    QThread* where = nullptr;
    ProcessRequest request;
    request.program = QStringLiteral("echo");
    request.arguments = {QStringLiteral("async")};
    ProcessRunner::runAsync(request, [&](Result<ProcessResult> result) {
        output = result.ok() ? result->standardOutput : QByteArray("failed");
        where = QThread::currentThread();
        done = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done.load(); }));
    EXPECT_EQ(output, QByteArray("async\n"));
    EXPECT_NE(where, QCoreApplication::instance()->thread());
}

TEST(ProcessRunnerFindExecutable, SearchesTheFoldersInOrderForExecutableFilesOnly) {
    const QString bin = test::home() + QStringLiteral("/bin");
    const QString other = test::makeFolder(QStringLiteral("other"));
    makeScript(QStringLiteral("sv-tool"), "#!/bin/sh\n");
    makeScript(QStringLiteral("sv-plain"), "#!/bin/sh\n", false);
    test::makeFolder(QStringLiteral("other/sv-tool")); // a folder of that name is skipped
    const QString otherPlain = test::writeFile(QStringLiteral("other/sv-plain"), "#!/bin/sh\n");
    QFile::setPermissions(otherPlain, QFile::ReadOwner | QFile::ExeOwner);

    EXPECT_EQ(ProcessRunner::findExecutable(QStringLiteral("sv-tool"), {other, bin}),
              bin + QStringLiteral("/sv-tool"));
    EXPECT_EQ(ProcessRunner::findExecutable(QStringLiteral("sv-plain"), {bin, other}), otherPlain);
    EXPECT_EQ(ProcessRunner::findExecutable(QStringLiteral("sv-missing"), {bin, other}), QString());
    EXPECT_EQ(ProcessRunner::findExecutable(bin + QStringLiteral("/sv-tool"), {}),
              bin + QStringLiteral("/sv-tool"));
    EXPECT_FALSE(ProcessRunner::findExecutable(QStringLiteral("sh")).isEmpty());
}

TEST(ProcessRunnerFindExecutable, NeverSearchesTheCurrentFolderThroughAnEmptyEntry) {
    makeScript(QStringLiteral("sv-local"), "#!/bin/sh\n");
    const QString saved = QDir::currentPath();
    QDir::setCurrent(test::home() + QStringLiteral("/bin"));
    EXPECT_EQ(ProcessRunner::findExecutable(QStringLiteral("sv-local"),
                                            {QString(), QStringLiteral("/usr/bin")}),
              QString());
    QDir::setCurrent(saved);
}

} // namespace
