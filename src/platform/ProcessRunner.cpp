#include "platform/ProcessRunner.h"

#include "platform/Dispatch.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sv {

namespace {

using Clock = std::chrono::steady_clock;

const QString kPosixDomain = QStringLiteral("NSPOSIXErrorDomain");

Error startError(const QString& program, int err, const QString& detail = {}) {
    const QString reason = detail.isEmpty() ? QString::fromLocal8Bit(std::strerror(err)) : detail;
    return makeError(kPosixDomain, err,
                     QStringLiteral("Could not start the program “%1”: %2").arg(program, reason),
                     {{QStringLiteral("program"), program}});
}

bool isExecutableFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(native.constData(), X_OK) == 0;
}

// Closes the descriptor when it goes out of scope or is closed early.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool open() const { return m_fd >= 0; }
    void reset(int fd) {
        close();
        m_fd = fd;
    }
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

bool makePipe(Fd& readEnd, Fd& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Writing to a program that closed its input raises SIGPIPE; keep it away from this thread
// (and the process) while we feed the program, and swallow one that became pending.
class SigpipeBlocker {
public:
    SigpipeBlocker() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SigpipeBlocker() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        const timespec zero{0, 0};
        while (sigtimedwait(&set, nullptr, &zero) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }

private:
    sigset_t m_old;
};

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    return -1;
#endif
}

// The inherited environment with the request's variables added or replaced.
std::vector<QByteArray> buildEnvironment(const QMap<QString, QString>& additions) {
    std::vector<QByteArray> entries;
    for (char** e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        const qsizetype eq = entry.indexOf('=');
        const QString name = QString::fromLocal8Bit(entry.left(eq < 0 ? entry.size() : eq));
        if (!additions.contains(name))
            entries.push_back(entry);
    }
    for (auto it = additions.begin(); it != additions.end(); ++it)
        entries.push_back(it.key().toLocal8Bit() + '=' + it.value().toLocal8Bit());
    return entries;
}

std::vector<char*> pointers(std::vector<QByteArray>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (QByteArray& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Reads what is available; false once the stream has ended.
bool drain(Fd& fd, QByteArray& into, qsizetype limit, bool& truncated) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0) {
            const qsizetype room = std::max<qsizetype>(0, limit - into.size());
            if (n > room)
                truncated = true;
            into.append(buffer, std::min<qsizetype>(n, room));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        fd.close();
        return false;
    }
}

bool hasExited(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid != 0;
}

} // namespace

QString ProcessRunner::findExecutable(const QString& name, const QStringList& pathList) {
    if (name.isEmpty())
        return {};
    if (name.contains(QLatin1Char('/')))
        return isExecutableFile(name) ? QFileInfo(name).absoluteFilePath() : QString();
    for (const QString& folder : pathList) {
        if (folder.isEmpty())
            continue;
        const QString candidate = folder + QLatin1Char('/') + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

QString ProcessRunner::findExecutable(const QString& name) {
    return findExecutable(name, QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':')));
}

Result<ProcessResult> ProcessRunner::run(const ProcessRequest& request) {
    const QString& program = request.program;
    if (program.isEmpty())
        return makeError(kPosixDomain, EINVAL, QStringLiteral("No program was given to run."));

    QString path;
    if (program.contains(QLatin1Char('/'))) {
        path = QFileInfo(program).absoluteFilePath();
    } else {
        QString searchPath = request.environment.contains(QStringLiteral("PATH"))
                                 ? request.environment.value(QStringLiteral("PATH"))
                                 : QString::fromLocal8Bit(qgetenv("PATH"));
        if (searchPath.isEmpty())
            searchPath = QStringLiteral("/usr/local/bin:/usr/bin:/bin");
        path = findExecutable(program, searchPath.split(QLatin1Char(':')));
        if (path.isEmpty())
            return makeError(kPosixDomain, ENOENT,
                             QStringLiteral("Could not find the program “%1”.").arg(program),
                             {{QStringLiteral("program"), program}});
    }
    if (!request.workingDirectory.isEmpty() && !QFileInfo(request.workingDirectory).isDir())
        return startError(
            program, ENOENT,
            QStringLiteral("the folder “%1” does not exist").arg(request.workingDirectory));

    Fd inRead, inWrite, outRead, outWrite, errRead, errWrite;
    const bool feedInput = !request.standardInput.isEmpty();
    if ((feedInput && !makePipe(inRead, inWrite)) || !makePipe(outRead, outWrite) ||
        !makePipe(errRead, errWrite))
        return startError(program, errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (feedInput)
        posix_spawn_file_actions_adddup2(&actions, inRead.get(), 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
    const QByteArray workingDirectory = QFile::encodeName(request.workingDirectory);
    if (!workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.constData());
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&defaults, sig);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::vector<QByteArray> argStrings;
    argStrings.push_back(program.toLocal8Bit());
    for (const QString& a : request.arguments)
        argStrings.push_back(a.toLocal8Bit());
    std::vector<char*> argv = pointers(argStrings);
    std::vector<QByteArray> envStrings = buildEnvironment(request.environment);
    std::vector<char*> envp = pointers(envStrings);

    const QByteArray nativePath = QFile::encodeName(path);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, nativePath.constData(), &actions, &attributes,
                                      argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return startError(program, spawned);

    inRead.close();
    outWrite.close();
    errWrite.close();
    if (inWrite.open())
        setNonBlocking(inWrite.get());
    setNonBlocking(outRead.get());
    setNonBlocking(errRead.get());
    Fd pidFd(openPidFd(pid));
    SigpipeBlocker noSigpipe;

    ProcessResult result;
    qsizetype inputWritten = 0;
    const auto start = Clock::now();
    const auto never = Clock::time_point::max();
    const auto deadline = request.timeout.count() > 0 ? start + request.timeout : never;
    auto killAt = never;
    auto drainUntil = never;
    bool exited = false;
    bool termSent = false;
    bool killSent = false;

    for (;;) {
        if (!exited && hasExited(pid)) {
            exited = true;
            // Helpers that keep the pipes open must not keep us here for long.
            drainUntil = Clock::now() + std::chrono::milliseconds(200);
        }
        const auto now = Clock::now();
        if (exited && (!outRead.open() && !errRead.open()))
            break;
        if (exited && now >= drainUntil)
            break;
        if (!exited && !termSent && now >= deadline) {
            result.timedOut = true;
            termSent = true;
            ::kill(-pid, SIGTERM);
            killAt = now + request.killGracePeriod;
        }
        if (!exited && termSent && !killSent && now >= killAt) {
            killSent = true;
            ::kill(-pid, SIGKILL);
        }

        std::vector<pollfd> fds;
        if (outRead.open())
            fds.push_back({outRead.get(), POLLIN, 0});
        if (errRead.open())
            fds.push_back({errRead.get(), POLLIN, 0});
        if (inWrite.open())
            fds.push_back({inWrite.get(), POLLOUT, 0});
        if (!exited && pidFd.open())
            fds.push_back({pidFd.get(), POLLIN, 0});

        auto wakeAt = std::min(
            {exited ? drainUntil : never, termSent ? never : deadline, killSent ? never : killAt});
        int waitMs = -1;
        if (!pidFd.open() && !exited)
            waitMs = 20; // no process descriptor: look at the child now and then
        if (wakeAt != never) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
            const int ms = static_cast<int>(std::clamp<long long>(left, 0, 60000));
            waitMs = waitMs < 0 ? ms : std::min(waitMs, ms);
        }
        if (::poll(fds.data(), fds.size(), waitMs) < 0)
            continue; // EINTR; the checks above run again
        for (const pollfd& p : fds) {
            if (p.revents == 0)
                continue;
            if (p.fd == outRead.get())
                drain(outRead, result.standardOutput, request.maximumOutputBytes,
                      result.outputTruncated);
            else if (p.fd == errRead.get())
                drain(errRead, result.standardError, request.maximumOutputBytes,
                      result.outputTruncated);
            else if (p.fd == inWrite.get()) {
                const qsizetype left = request.standardInput.size() - inputWritten;
                const ssize_t n =
                    ::write(inWrite.get(), request.standardInput.constData() + inputWritten,
                            static_cast<size_t>(std::min<qsizetype>(left, 65536)));
                if (n > 0)
                    inputWritten += n;
                if ((n < 0 && errno != EAGAIN && errno != EINTR) ||
                    inputWritten >= request.standardInput.size())
                    inWrite.close(); // done, or the program stopped reading
            }
        }
    }

    // The leader is a zombie until reaped, so its group id still names only our processes.
    if (result.timedOut)
        ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.crashed = !result.timedOut;
    }
    return result;
}

void ProcessRunner::runAsync(ProcessRequest request, Completion completion) {
    dispatch::global(dispatch::QoS::Default,
                     [request = std::move(request), completion = std::move(completion)] {
                         Result<ProcessResult> result = run(request);
                         if (completion)
                             completion(std::move(result));
                     });
}

} // namespace sv
