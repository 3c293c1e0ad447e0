#include "transports/ftp/FtpClient.h"

#include "platform/CurlRuntime.h"
#include "platform/Log.h"
#include "platform/RemoteTemporaryName.h"

#include <QFile>
#include <QUrl>
#include <cerrno>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sv {

namespace {

constexpr long kSmallUploadBuffer = 64 * 1024;        // libcurl's own default
constexpr long kLargeUploadBuffer = 2 * 1024 * 1024;  // the most libcurl accepts
constexpr qint64 kSmallChunkLimit = 10 * 1024 * 1024; // "small chunks" of the connection
constexpr qsizetype kReplyLimit = 512;
constexpr long kLongestWaitMs = 20;

bool holdsLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
           text.contains(QChar(0));
}

Error clientError(int code, const QString& message) {
    return makeError(kAppErrorDomain, code, message);
}

// A directory as the client names it: from the login directory, or from "/".
struct RemoteDir {
    bool absolute = false;
    QStringList parts;

    // `path` applied to this directory; "." and empty parts are skipped, ".." steps up where
    // it can and is kept for the server otherwise.
    RemoteDir resolved(const QString& path) const {
        RemoteDir out = *this;
        if (path.startsWith(QLatin1Char('/'))) {
            out.absolute = true;
            out.parts.clear();
        }
        for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (part == QLatin1String("."))
                continue;
            if (part == QLatin1String("..") && !out.parts.isEmpty() &&
                out.parts.last() != QLatin1String("..")) {
                out.parts.removeLast();
                continue;
            }
            if (part == QLatin1String("..") && out.absolute && out.parts.isEmpty())
                continue; // above "/" is "/"
            out.parts << part;
        }
        return out;
    }

    QString text() const {
        const QString joined = parts.join(QLatin1Char('/'));
        return absolute ? QLatin1Char('/') + joined : joined;
    }

    // The URL path libcurl descends: one CWD per part; a leading "%2F" makes it start at "/".
    QByteArray urlPath() const {
        QByteArray out = absolute ? QByteArray("/%2F") : QByteArray("/");
        for (const QString& part : parts)
            out += QUrl::toPercentEncoding(part) + '/';
        return out;
    }
};

} // namespace

FtpClientSettings FtpClientSettings::defaults() {
    FtpClientSettings settings;
    settings.extraCaBundlePath = qEnvironmentVariable("SV_EXTRA_CA_BUNDLE");
    return settings;
}

struct FtpClient::State {
    FtpClientSettings settings;
    Progress progress;
    CURL* handle = nullptr;
    CURLM* multi = nullptr;
    bool connected = false;
    RemoteDir directory;
    QString lastError;
    bool stopped = false;
    QString lastReply;
    QByteArray lastVerb; // of the last command sent, e.g. "STOR"
    QByteArray caBundle;
    bool caBundleRead = false;
    bool warnedPassive = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The upload in progress.
    int fd = -1;
    qint64 fileSize = 0;
    int readErrno = 0;
    bool reportProgress = false;

    Status fail(Error error) {
        lastError = error.message;
        return error;
    }

    Status validate(const QString& text, const QString& what) {
        if (holdsLineBreak(text))
            return fail(clientError(InvalidName,
                                    QStringLiteral("The %1 contains a line break or NUL character, "
                                                   "which cannot be sent to an FTP server.")
                                        .arg(what)));
        return {};
    }

    Status readCaBundle() {
        if (caBundleRead || settings.extraCaBundlePath.isEmpty())
            return {};
        QFile extra(settings.extraCaBundlePath);
        if (!extra.open(QIODevice::ReadOnly))
            return fail(clientError(1000 + CURLE_SSL_CACERT_BADFILE,
                                    QStringLiteral("The trusted certificates in %1 could not be "
                                                   "read: %2.")
                                        .arg(settings.extraCaBundlePath, extra.errorString())));
        // Added to the system's trust, never instead of it.
        QFile system(QFile::decodeName(curl::defaultCaBundlePath()));
        if (!system.fileName().isEmpty() && system.open(QIODevice::ReadOnly))
            caBundle = system.readAll() + '\n';
        caBundle += extra.readAll();
        caBundleRead = true;
        return {};
    }

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* userdata) {
        auto* self = static_cast<State*>(userdata);
        // Of what the client sends only the command's verb is kept: PASS carries the password.
        if (type == CURLINFO_HEADER_OUT) {
            self->lastVerb = QByteArray(data, qsizetype(size)).left(4).toUpper();
            return 0;
        }
        if (type != CURLINFO_HEADER_IN)
            return 0;
        const QString text = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!text.isEmpty())
            self->lastReply = text.section(QLatin1Char('\n'), -1).trimmed().left(kReplyLimit);
        return 0;
    }

    static int onProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t ultotal,
                          curl_off_t ulnow) {
        auto* self = static_cast<State*>(userdata);
        if (!self->progress)
            return 0;
        const qint64 total = self->reportProgress ? (ultotal > 0 ? ultotal : self->fileSize) : 0;
        const qint64 sent = self->reportProgress ? qint64(ulnow) : 0;
        if (!self->progress(sent, total)) {
            self->stopped = true;
            return 1;
        }
        return 0;
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* userdata) {
        auto* self = static_cast<State*>(userdata);
        for (;;) {
            const ssize_t n = ::read(self->fd, buffer, size * count);
            if (n >= 0)
                return size_t(n);
            if (errno == EINTR)
                continue;
            self->readErrno = errno;
            return CURL_READFUNC_ABORT;
        }
    }

    static int onSeek(void* userdata, curl_off_t offset, int origin) {
        auto* self = static_cast<State*>(userdata);
        return ::lseek(self->fd, off_t(offset), origin) < 0 ? CURL_SEEKFUNC_FAIL : CURL_SEEKFUNC_OK;
    }

    // libcurl before 8.0 cannot protect an active data connection with TLS (it fails after the
    // server has connected back), so TLS connections use passive ones there.
    bool activeUnavailable() {
        if (!settings.authTls || curl_version_info(CURLVERSION_NOW)->version_num >= 0x080000)
            return false;
        if (!warnedPassive) {
            warnedPassive = true;
            SV_LOG_WARNING(QStringLiteral("FTP: active data connections with TLS need libcurl 8; "
                                          "using passive ones"));
        }
        return true;
    }

    static size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

    Status prepare(const QByteArray& urlPath) {
        if (Status s = readCaBundle(); !s)
            return s;
        if (!handle) {
            curl::ensureInitialised();
            handle = curl_easy_init();
            if (!handle)
                return fail(clientError(1000 + CURLE_OUT_OF_MEMORY,
                                        QStringLiteral("The FTP connection could not be prepared: "
                                                       "out of memory.")));
        } else {
            // Options only: the open connection stays in the handle's cache.
            curl_easy_reset(handle);
        }
        CURL* h = handle;
        const bool v6 = settings.host.contains(QLatin1Char(':'));
        const QByteArray url = "ftp://" +
                               (v6 ? '[' + settings.host.toUtf8() + ']' : settings.host.toUtf8()) +
                               ':' + QByteArray::number(settings.port) + urlPath;
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_PROXY, ""); // never through a proxy from the environment
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        errorBuffer[0] = 0;
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        if (!settings.username.isEmpty()) {
            curl_easy_setopt(h, CURLOPT_USERNAME, settings.username.toUtf8().constData());
            if (!settings.password.isEmpty())
                curl_easy_setopt(h, CURLOPT_PASSWORD, settings.password.toUtf8().constData());
        }
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.idleTimeoutSeconds));
        // An inactivity limit, never a total one: a slow upload that keeps moving goes on.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(settings.idleTimeoutSeconds));
        curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, long(settings.idleTimeoutSeconds) * 1000L);
        curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_MULTICWD));
        if (!settings.passive && !activeUnavailable())
            curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
        if (settings.authTls) {
            curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!caBundle.isEmpty()) {
                curl_blob blob{caBundle.data(), size_t(caBundle.size()), CURL_BLOB_COPY};
                curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
            }
        } else {
            curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        }
        // No request of the client has a body to read: what libcurl would write (the header
        // lines it makes of SIZE and MDTM answers) is dropped instead of going to stdout.
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &State::discard);
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &State::onDebug);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &State::onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        return {};
    }

    // The transfer through a multi handle of our own rather than curl_easy_perform: libcurl
    // 7.88 may set up an FTP data connection only when its wait times out (a second each
    // time), so the wait is kept short. The multi handle's connection cache keeps the
    // logged-in control connection between operations.
    CURLcode perform() {
        if (!multi)
            multi = curl_multi_init();
        if (!multi || curl_multi_add_handle(multi, handle) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
        CURLcode result = CURLE_OK;
        int running = 1;
        while (running) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (!running)
                break;
            long wait = -1;
            curl_multi_timeout(multi, &wait);
            if (wait < 0 || wait > kLongestWaitMs)
                wait = kLongestWaitMs;
            curl_multi_poll(multi, nullptr, 0, int(wait), nullptr);
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
                result = message->data.result;
        curl_multi_remove_handle(multi, handle);
        return result;
    }

    Status run(const QString& what) {
        stopped = false;
        lastReply.clear();
        lastVerb.clear();
        readErrno = 0;
        const CURLcode rc = perform();
        if (rc == CURLE_OK) {
            lastError.clear();
            return {};
        }
        if (stopped)
            return fail(clientError(Stopped, QStringLiteral("%1 was stopped.").arg(what)));
        QString text =
            QStringLiteral("%1 failed: %2").arg(what, QString::fromUtf8(curl_easy_strerror(rc)));
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        if (!detail.isEmpty() && detail != QString::fromUtf8(curl_easy_strerror(rc)))
            text += QStringLiteral(" (%1)").arg(detail);
        if (readErrno != 0)
            text += QStringLiteral(" (reading the local file: %1)")
                        .arg(QString::fromLocal8Bit(strerror(readErrno)));
        if (!lastReply.isEmpty())
            text += QStringLiteral(". Last reply of the server: %1").arg(lastReply);
        return fail(clientError(1000 + int(rc), text));
    }

    Status checkConnected() {
        if (!connected || !handle)
            return fail(
                clientError(NotConnected, QStringLiteral("Not connected to the FTP server.")));
        return {};
    }

    // The directory and file name of a remote name relative to the current directory.
    Result<std::pair<RemoteDir, QString>> target(const QString& remoteName) {
        if (Status s = validate(remoteName, QStringLiteral("remote file name")); !s)
            return s.error();
        const qsizetype slash = remoteName.lastIndexOf(QLatin1Char('/'));
        const QString file = remoteName.mid(slash + 1);
        if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
            return fail(clientError(InvalidName,
                                    QStringLiteral("The remote file name \"%1\" names no file.")
                                        .arg(remoteName)))
                .error();
        const RemoteDir dir =
            slash < 0 ? directory : directory.resolved(remoteName.left(slash + 1));
        return std::make_pair(dir, file);
    }

    // Sends `commands` after changing into `dir` (as "post-quote" commands of a request without
    // a body); the first refused one ends the list and fails the request.
    Status quote(const RemoteDir& dir, const QList<QByteArray>& commands, const QString& what) {
        if (Status p = prepare(dir.urlPath()); !p)
            return p;
        curl_slist* list = nullptr;
        for (const QByteArray& command : commands)
            list = curl_slist_append(list, command.constData());
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTQUOTE, list);
        Status r = run(what);
        curl_easy_setopt(handle, CURLOPT_POSTQUOTE, nullptr);
        curl_slist_free_all(list);
        return r;
    }

    // The server's size of `name` in `dir` (SIZE), -1 when it does not say.
    Result<qint64> remoteSize(const RemoteDir& dir, const QString& name) {
        if (Status p = prepare(dir.urlPath() + QUrl::toPercentEncoding(name)); !p)
            return p.error();
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        if (Status r = run(QStringLiteral("Looking up %1").arg(name)); !r)
            return r.error();
        curl_off_t size = -1;
        if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
            return qint64(-1);
        return qint64(size);
    }

    // After the transfer to `temporary`: the server must hold every byte of it (where it tells
    // the size: a data connection that broke off looks like the end of the file to the server),
    // then it takes the file's name. A server that keeps an existing name refuses that rename;
    // the old file goes first then, and the rename is tried again. When anything failed the
    // temporary is removed (best effort), unless it is the only whole copy left. Progress is
    // not watched meanwhile; the error reported is the first one, and a stop by the progress
    // callback stays reported as such.
    Status putInPlace(Status outcome, const RemoteDir& dir, const QString& temporary,
                      const QString& file) {
        const bool wasStopped = stopped;
        const Progress watching = std::exchange(progress, Progress());
        const QByteArray renameFrom = "RNFR " + temporary.toUtf8();
        const QByteArray renameTo = "RNTO " + file.toUtf8();
        bool keepTemporary = false;
        if (outcome) {
            Result<qint64> size = remoteSize(dir, temporary);
            if (!size)
                outcome = size.error();
            else if (*size >= 0 && *size != fileSize)
                outcome = clientError(Incomplete,
                                      QStringLiteral("Uploading %1 failed: the server received %2 "
                                                     "of its %3 bytes.")
                                          .arg(file)
                                          .arg(*size)
                                          .arg(fileSize));
        }
        if (outcome) {
            outcome = quote(dir, {renameFrom, renameTo},
                            QStringLiteral("Renaming %1 to %2").arg(temporary, file));
            // Only a refused RNTO means the server accepted the RNFR of the whole file.
            if (!outcome && outcome.error().code == 1000 + CURLE_QUOTE_ERROR &&
                lastVerb == "RNTO" &&
                quote(dir, {"DELE " + file.toUtf8()}, QStringLiteral("Removing %1").arg(file))) {
                outcome = quote(dir, {renameFrom, renameTo},
                                QStringLiteral("Renaming %1 to %2").arg(temporary, file));
                keepTemporary = !outcome;
                if (keepTemporary)
                    SV_LOG_WARNING(QStringLiteral("FTP: the new %1 stays on the server as %2")
                                       .arg(file, temporary));
            }
        }
        if (!outcome && !keepTemporary &&
            !quote(dir, {"DELE " + temporary.toUtf8()},
                   QStringLiteral("Removing %1").arg(temporary)))
            SV_LOG_INFO(QStringLiteral("FTP: the temporary file %1 stays on the server: %2")
                            .arg(temporary, lastError));
        progress = watching;
        stopped = wasStopped;
        if (outcome) {
            lastError.clear();
            return outcome;
        }
        return fail(outcome.error());
    }

    Status upload(const QString& localPath, const QString& remoteName, long bufferBytes,
                  bool withProgress, const QString& what) {
        if (Status s = checkConnected(); !s)
            return s;
        auto place = target(remoteName);
        if (!place)
            return place.error();
        const auto& [dir, file] = place.value();
        fd = ::open(QFile::encodeName(localPath).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(clientError(
                LocalFile, QStringLiteral("%1 failed: %2 cannot be read (%3).")
                               .arg(what, localPath, QString::fromLocal8Bit(strerror(errno)))));
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            fd = -1;
            return fail(clientError(
                LocalFile, QStringLiteral("%1 failed: %2 is not a file.").arg(what, localPath)));
        }
        fileSize = qint64(info.st_size);
        // The bytes go to a temporary name that takes the file's name once they all arrived,
        // so a transfer that breaks off leaves an earlier file of that name as it was.
        const QString temporary = remoteTemporaryName(file);
        Status s = prepare(dir.urlPath() + QUrl::toPercentEncoding(temporary));
        const bool attempted = s.ok();
        if (s) {
            curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(handle, CURLOPT_READFUNCTION, &State::onRead);
            curl_easy_setopt(handle, CURLOPT_READDATA, this);
            curl_easy_setopt(handle, CURLOPT_SEEKFUNCTION, &State::onSeek);
            curl_easy_setopt(handle, CURLOPT_SEEKDATA, this);
            curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(fileSize));
            curl_easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, bufferBytes);
            reportProgress = withProgress;
            s = run(what);
            reportProgress = false;
        }
        ::close(fd);
        fd = -1;
        return attempted ? putInPlace(s, dir, temporary, file) : s;
    }
};

FtpClient::FtpClient(FtpClientSettings settings)
    : m_state(std::make_unique<State>()) {
    m_state->settings = std::move(settings);
}

FtpClient::~FtpClient() {
    disconnect();
}

void FtpClient::setProgress(Progress progress) {
    m_state->progress = std::move(progress);
}

Status FtpClient::connect() {
    State& s = *m_state;
    disconnect();
    if (s.settings.host.isEmpty())
        return s.fail(clientError(InvalidName, QStringLiteral("No FTP server is set.")));
    for (const auto& [text, what] : {std::pair{s.settings.host, QStringLiteral("server name")},
                                     std::pair{s.settings.username, QStringLiteral("user name")},
                                     std::pair{s.settings.password, QStringLiteral("password")}})
        if (Status v = s.validate(text, what); !v)
            return v;
    // Logging in and learning the login directory is a request for the login directory
    // itself without a body.
    if (Status p = s.prepare("/"); !p)
        return p;
    curl_easy_setopt(s.handle, CURLOPT_NOBODY, 1L);
    if (Status r =
            s.run(QStringLiteral("Connecting to %1:%2").arg(s.settings.host).arg(s.settings.port));
        !r) {
        disconnect();
        return r;
    }
    s.connected = true;
    s.directory = RemoteDir();
    return {};
}

Status FtpClient::changeRemoteDir(const QString& directory) {
    State& s = *m_state;
    if (Status c = s.checkConnected(); !c)
        return c;
    if (Status v = s.validate(directory, QStringLiteral("remote directory")); !v)
        return v;
    const RemoteDir next = s.directory.resolved(directory);
    if (Status p = s.prepare(next.urlPath()); !p)
        return p;
    curl_easy_setopt(s.handle, CURLOPT_NOBODY, 1L);
    if (Status r = s.run(QStringLiteral("Changing into %1").arg(directory)); !r)
        return r;
    s.directory = next;
    return {};
}

Status FtpClient::createRemoteDir(const QString& name) {
    State& s = *m_state;
    if (Status c = s.checkConnected(); !c)
        return c;
    if (Status v = s.validate(name, QStringLiteral("directory name")); !v)
        return v;
    if (name.isEmpty())
        return s.fail(clientError(InvalidName, QStringLiteral("No directory name was given.")));
    // MKD is sent after libcurl has changed into the current directory, so a relative name
    // lands there.
    return s.quote(s.directory, {"MKD " + name.toUtf8()},
                   QStringLiteral("Creating the directory %1").arg(name));
}

Status FtpClient::putFile(const QString& localPath, const QString& remoteName) {
    return m_state->upload(localPath, remoteName, kSmallUploadBuffer, false,
                           QStringLiteral("Uploading %1").arg(remoteName));
}

Status FtpClient::largeFileUpload(const QString& localPath, const QString& remoteName,
                                  qint64 chunkSize) {
    // The file always goes as one STOR stream; the chunk size only shapes how it is fed to
    // the connection. libcurl bounds its upload buffer at 2 MiB, so "small chunks" (10 MiB and
    // less) keep libcurl's standard 64 KiB writes and any larger chunk takes the 2 MiB maximum.
    const long buffer = chunkSize <= kSmallChunkLimit ? kSmallUploadBuffer : kLargeUploadBuffer;
    return m_state->upload(localPath, remoteName, buffer, true,
                           QStringLiteral("Uploading %1").arg(remoteName));
}

// The command is sent after libcurl has changed into the folder that holds the entry.
Status FtpClient::removeEntry(const QString& path, const char* verb) {
    State& s = *m_state;
    if (Status c = s.checkConnected(); !c)
        return c;
    if (Status v = s.validate(path, QStringLiteral("remote path")); !v)
        return v;
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    auto place = s.target(trimmed);
    if (!place)
        return place.error();
    const auto& [dir, name] = place.value();
    return s.quote(dir, {QByteArray(verb) + ' ' + name.toUtf8()},
                   QStringLiteral("Removing %1").arg(path));
}

Status FtpClient::deleteRemoteFile(const QString& path) {
    return removeEntry(path, "DELE");
}

Status FtpClient::removeRemoteDir(const QString& path) {
    return removeEntry(path, "RMD");
}

void FtpClient::disconnect() {
    State& s = *m_state;
    if (s.handle) {
        curl_easy_cleanup(s.handle);
        s.handle = nullptr;
    }
    if (s.multi) {
        // Closes the cached control connection, with QUIT.
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }
    s.connected = false;
    s.directory = RemoteDir();
}

bool FtpClient::isConnected() const {
    return m_state->connected;
}

QString FtpClient::currentRemoteDir() const {
    return m_state->directory.text();
}

void FtpClient::resetRemoteDir() {
    m_state->directory = RemoteDir();
}

QString FtpClient::lastErrorText() const {
    return m_state->lastError;
}

bool FtpClient::wasStopped() const {
    return m_state->stopped;
}

} // namespace sv
