#include "platform/CurlHttpTransfer.h"

#include "platform/CurlErrors.h"
#include "platform/CurlRuntime.h"
#include "platform/HttpBodyReader.h"
#include "platform/LowSpeedWatch.h"

#include <QFile>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace sv {

namespace {

using Clock = std::chrono::steady_clock;

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

struct MimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Loopback never goes through a proxy, whatever the environment says about other hosts.
const QByteArray& noProxyList() {
    static const QByteArray list = [] {
        QByteArray env = qgetenv("no_proxy");
        if (env.isEmpty())
            env = qgetenv("NO_PROXY");
        if (env.trimmed() == "*")
            return QByteArray("*");
        QByteArray out = "localhost,127.0.0.1,::1";
        if (!env.trimmed().isEmpty())
            out = env.trimmed() + ',' + out;
        return out;
    }();
    return list;
}

size_t readBody(char* buffer, size_t size, size_t count, void* userdata) {
    auto* reader = static_cast<HttpBodyReader*>(userdata);
    const qint64 n = reader->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

int seekBody(void* userdata, curl_off_t offset, int origin) {
    auto* reader = static_cast<HttpBodyReader*>(userdata);
    if (origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    return reader->seek(qint64(offset)) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_CANTSEEK;
}

bool isValidHeaderName(const QByteArray& name) {
    if (name.isEmpty())
        return false;
    for (const char c : name)
        if (c <= ' ' || c == ':' || c == 127)
            return false;
    return true;
}

} // namespace

struct CurlHttpTransfer::State {
    const HttpRequest& request;
    const HttpClientSettings& settings;
    const QByteArray& caBundle;
    const bool followRedirect;

    curl::EasyHandle handle;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::unique_ptr<HttpBodyReader> bodyReader;
    std::vector<std::unique_ptr<HttpBodyReader>> partReaders;
    std::unique_ptr<curl_mime, MimeFree> mime;
    Slist headerList;

    HttpResponse response;
    QList<HttpHeaders::Field> rawHeaders;
    bool finalHeadersSeen = false;
    bool discardBody = false;
    int fd = -1;
    std::optional<Error> sinkError;

    bool connected = false;
    Clock::time_point lastActivity = Clock::now();
    TransferProgress last;
    bool cancelled = false;
    bool idleTimedOut = false;
    // A server that keeps the transfer alive with a byte now and then meets this rule instead.
    LowSpeedWatch pace;
    qint64 headerBytes = 0; // of the answer, which the progress counts leave out
    bool tooSlow = false;

    State(const HttpRequest& r, const HttpClientSettings& s, const QByteArray& ca, bool follow)
        : request(r)
        , settings(s)
        , caBundle(ca)
        , followRedirect(follow)
        , pace(LowSpeedWatch::forIdleLimit(s.idleTimeoutSeconds)) {}

    qint64 moved() const { return last.uploaded + last.downloaded + headerBytes; }

    ~State() {
        if (fd >= 0)
            ::close(fd);
    }

    Error error(int code, const QString& message) const {
        return makeError(kHttpErrorDomain, code, message,
                         {{QStringLiteral("host"), hostLabel(request.url)}});
    }

    QString detail(CURLcode code) const {
        QString text = QString::fromUtf8(errorBuffer).trimmed();
        if (text.isEmpty())
            text = QString::fromUtf8(curl_easy_strerror(code));
        return text;
    }

    std::optional<Error> setUp();
    std::optional<Error> setUpBody(CURL* h, bool& postMode);
    std::optional<Error> setUpHeaders(CURL* h, bool postMode);
    bool openSink();

    static size_t onHeader(char* buffer, size_t size, size_t count, void* userdata);
    static size_t onWrite(char* buffer, size_t size, size_t count, void* userdata);
    static int onProgress(void* userdata, curl_off_t downloadTotal, curl_off_t downloaded,
                          curl_off_t uploadTotal, curl_off_t uploaded);
    static int onPrerequest(void* userdata, char*, char*, int, int);
};

CurlHttpTransfer::CurlHttpTransfer(const HttpRequest& request, const HttpClientSettings& settings,
                                   const QByteArray& caBundle, bool redirectWillBeFollowed)
    : m_state(std::make_unique<State>(request, settings, caBundle, redirectWillBeFollowed)) {}

CurlHttpTransfer::~CurlHttpTransfer() = default;

std::optional<Error> CurlHttpTransfer::State::setUp() {
    CURL* h = handle.get();
    if (!h)
        return error(HttpErrorFailed,
                     QStringLiteral("The request could not be prepared: out of memory."));
    const QByteArray url = request.url.toUtf8();
    const QUrl parsed(request.url);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return error(HttpErrorInvalidRequest,
                     QStringLiteral("The request's address is not a valid http or https address."));

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    if (!request.requestTarget.isEmpty())
        curl_easy_setopt(h, CURLOPT_REQUEST_TARGET, request.requestTarget.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.isEmpty()) {
        curl_blob blob{const_cast<char*>(caBundle.constData()), size_t(caBundle.size()),
                       CURL_BLOB_COPY};
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeoutSeconds) * 1000L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 0L); // inactivity is watched in onProgress instead
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, noProxyList().constData());
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 256L * 1024L);
    // curl's own upload block: a block read from the file goes into the socket while it is still
    // in the processor's cache, where a larger one is read back from memory for that copy.
    curl_easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, 64L * 1024L);

    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &State::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &State::onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &State::onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &State::onPrerequest);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, this);

    bool postMode = false;
    if (auto failure = setUpBody(h, postMode))
        return failure;
    return setUpHeaders(h, postMode);
}

std::optional<Error> CurlHttpTransfer::State::setUpBody(CURL* h, bool& postMode) {
    const QByteArray& method = request.method;
    const HttpBody& body = request.body;
    const bool isPut = method == "PUT";

    if (body.kind() == HttpBody::Kind::Form) {
        mime.reset(curl_mime_init(h));
        if (!mime)
            return error(HttpErrorFailed,
                         QStringLiteral("The request could not be prepared: out of memory."));
        for (const MultipartForm::Part& part : body.form().parts()) {
            curl_mimepart* p = curl_mime_addpart(mime.get());
            curl_mime_name(p, part.name.toUtf8().constData());
            if (part.isFile()) {
                auto reader = HttpBodyReader::fromFile(part.path, part.offset, part.length);
                if (!reader)
                    return reader.error();
                HttpBodyReader* r = reader.value().get();
                curl_mime_data_cb(p, curl_off_t(r->size()), readBody, seekBody, nullptr, r);
                partReaders.push_back(std::move(reader.value()));
            } else {
                curl_mime_data(p, part.value.constData(), size_t(part.value.size()));
            }
            if (!part.filename.isEmpty())
                curl_mime_filename(p, part.filename.toUtf8().constData());
            if (!part.contentType.isEmpty())
                curl_mime_type(p, part.contentType.constData());
            if (!part.headers.isEmpty()) {
                curl_slist* list = nullptr;
                for (const auto& [name, value] : part.headers.fields())
                    list = curl_slist_append(list, (name + ": " + value).constData());
                curl_mime_headers(p, list, 1);
            }
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
        if (method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
        return std::nullopt;
    }

    if (body.kind() == HttpBody::Kind::None && !isPut) {
        if (method == "GET") {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        } else if (method == "POST") {
            postMode = true;
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
        } else {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
        }
        return std::nullopt;
    }

    auto reader = HttpBodyReader::open(body);
    if (!reader)
        return reader.error();
    bodyReader = std::move(reader.value());
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt(h, CURLOPT_READDATA, bodyReader.get());
    curl_easy_setopt(h, CURLOPT_SEEKFUNCTION, seekBody);
    curl_easy_setopt(h, CURLOPT_SEEKDATA, bodyReader.get());
    const curl_off_t size = curl_off_t(bodyReader->size());
    if (isPut) {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, size);
    } else {
        postMode = true;
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, size);
        if (method != "POST")
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    return std::nullopt;
}

std::optional<Error> CurlHttpTransfer::State::setUpHeaders(CURL* h, bool postMode) {
    curl_slist* list = nullptr;
    bool hasAccept = false, hasExpect = false, hasContentType = false;
    for (const auto& [name, value] : request.headers.fields()) {
        if (!isValidHeaderName(name) || value.contains('\r') || value.contains('\n') ||
            value.contains('\0')) {
            curl_slist_free_all(list);
            return error(HttpErrorInvalidRequest,
                         QStringLiteral("The request has a header that cannot be sent (%1).")
                             .arg(QString::fromLatin1(name.left(64))));
        }
        hasAccept |= name.compare("Accept", Qt::CaseInsensitive) == 0;
        hasExpect |= name.compare("Expect", Qt::CaseInsensitive) == 0;
        hasContentType |= name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        // "Name:" would tell libcurl to drop the header; "Name;" sends it with an empty value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        list = curl_slist_append(list, line.constData());
    }
    // libcurl's own additions, unless the caller asked for them.
    if (!hasAccept)
        list = curl_slist_append(list, "Accept:");
    if (!hasExpect)
        list = curl_slist_append(list, "Expect:");
    if (postMode && !hasContentType)
        list = curl_slist_append(list, "Content-Type:");
    headerList.reset(list);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    return std::nullopt;
}

bool CurlHttpTransfer::State::openSink() {
    response.headers = HttpHeaders();
    for (const auto& field : rawHeaders)
        response.headers.add(field.first, field.second);
    if (followRedirect && isRedirectStatus(response.status) &&
        response.headers.contains("Location")) {
        discardBody = true;
        return true;
    }
    if (request.downloadPath.isEmpty() || !response.isSuccess() || request.method == "HEAD")
        return true;
    fd = ::open(QFile::encodeName(request.downloadPath).constData(),
                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int err = errno;
        sinkError =
            makeError(kHttpErrorDomain, HttpErrorFileWrite,
                      QStringLiteral("The file %1 could not be written: %2.")
                          .arg(request.downloadPath, QString::fromLocal8Bit(std::strerror(err))),
                      {{QStringLiteral("path"), request.downloadPath}});
        return false;
    }
    response.bodyPath = request.downloadPath;
    return true;
}

size_t CurlHttpTransfer::State::onHeader(char* buffer, size_t size, size_t count, void* userdata) {
    auto* s = static_cast<State*>(userdata);
    const size_t n = size * count;
    s->lastActivity = Clock::now();
    s->headerBytes += qint64(n);
    QByteArray line(buffer, qsizetype(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);

    if (line.startsWith("HTTP/")) {
        // A new answer: "HTTP/1.1 200 OK", "HTTP/2 200"; 1xx answers come before the final one.
        s->rawHeaders.clear();
        s->finalHeadersSeen = false;
        const qsizetype space = line.indexOf(' ');
        s->response.httpVersion = line.mid(5, space < 0 ? -1 : space - 5);
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        const qsizetype space2 = rest.indexOf(' ');
        s->response.status = rest.left(space2 < 0 ? rest.size() : space2).toInt();
        s->response.reason = space2 < 0 ? QByteArray() : rest.mid(space2 + 1).trimmed();
        return n;
    }
    if (s->finalHeadersSeen)
        return n; // trailers of a chunked body
    if (line.isEmpty()) {
        if (s->response.status >= 200) {
            s->finalHeadersSeen = true;
            if (!s->openSink())
                return 0;
        }
        return n;
    }
    if ((line[0] == ' ' || line[0] == '\t') && !s->rawHeaders.isEmpty()) {
        s->rawHeaders.last().second += ' ' + line.trimmed(); // obsolete line folding
        return n;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        s->rawHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return n;
}

size_t CurlHttpTransfer::State::onWrite(char* buffer, size_t size, size_t count, void* userdata) {
    auto* s = static_cast<State*>(userdata);
    const size_t n = size * count;
    if (s->discardBody)
        return n;
    s->response.bodySize += qint64(n);
    if (s->fd >= 0) {
        size_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(s->fd, buffer + done, n - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                const int err = w < 0 ? errno : ENOSPC;
                s->sinkError = makeError(
                    kHttpErrorDomain, HttpErrorFileWrite,
                    QStringLiteral("The file %1 could not be written: %2.")
                        .arg(s->request.downloadPath, QString::fromLocal8Bit(std::strerror(err))),
                    {{QStringLiteral("path"), s->request.downloadPath}});
                return 0;
            }
            done += size_t(w);
        }
        return n;
    }
    if (s->response.body.size() + qint64(n) > s->request.maxMemoryBody) {
        s->sinkError = s->error(HttpErrorResponseTooLarge,
                                QStringLiteral("The answer from %1 is larger than %2 bytes.")
                                    .arg(hostLabel(s->request.url))
                                    .arg(s->request.maxMemoryBody));
        return 0;
    }
    s->response.body.append(buffer, qsizetype(n));
    return n;
}

int CurlHttpTransfer::State::onProgress(void* userdata, curl_off_t downloadTotal,
                                        curl_off_t downloaded, curl_off_t uploadTotal,
                                        curl_off_t uploaded) {
    auto* s = static_cast<State*>(userdata);
    if (s->request.cancel && s->request.cancel->isCancelled()) {
        s->cancelled = true;
        return 1;
    }
    const auto now = Clock::now();
    const TransferProgress p{qint64(uploaded), qint64(uploadTotal), qint64(downloaded),
                             qint64(downloadTotal)};
    const bool moved = p.uploaded != s->last.uploaded || p.downloaded != s->last.downloaded;
    const bool changed =
        moved || p.uploadTotal != s->last.uploadTotal || p.downloadTotal != s->last.downloadTotal;
    if (moved)
        s->lastActivity = now;
    if (changed) {
        s->last = p;
        if (s->request.progress && !s->request.progress(p)) {
            s->cancelled = true;
            return 1;
        }
    }
    if (!moved && s->connected && s->settings.idleTimeoutSeconds > 0 &&
        now - s->lastActivity >= std::chrono::seconds(s->settings.idleTimeoutSeconds)) {
        s->idleTimedOut = true;
        return 1;
    }
    if (s->connected && s->pace.tooSlow(s->moved(), now)) {
        s->tooSlow = true;
        return 1;
    }
    return 0;
}

int CurlHttpTransfer::State::onPrerequest(void* userdata, char*, char*, int, int) {
    auto* s = static_cast<State*>(userdata);
    // The idle clock starts once a connection is there; connecting has its own time-out.
    s->connected = true;
    s->lastActivity = Clock::now();
    s->pace.restart(s->moved(), s->lastActivity);
    return CURL_PREREQFUNC_OK;
}

Result<CurlHttpExchange> CurlHttpTransfer::run() {
    State& s = *m_state;
    if (auto failure = s.setUp())
        return *failure;
    if (s.request.cancel && s.request.cancel->isCancelled())
        return s.error(HttpErrorCancelled, QStringLiteral("The transfer was cancelled."));

    const CURLcode code = curl_easy_perform(s.handle.get());

    std::optional<Error> failure;
    if (code != CURLE_OK) {
        if (s.sinkError)
            failure = s.sinkError;
        if (!failure && s.bodyReader && s.bodyReader->error())
            failure = s.bodyReader->error();
        for (const auto& reader : s.partReaders)
            if (!failure && reader->error())
                failure = reader->error();
        if (!failure && s.idleTimedOut)
            failure = s.error(HttpErrorTimedOut,
                              QStringLiteral("The server %1 stopped responding: nothing was "
                                             "received or sent for %2 seconds.")
                                  .arg(hostLabel(s.request.url))
                                  .arg(s.settings.idleTimeoutSeconds));
        if (!failure && s.tooSlow)
            failure = s.error(HttpErrorTimedOut,
                              QStringLiteral("The server %1 stopped responding: it sent less "
                                             "than %2 bytes in %3 seconds.")
                                  .arg(hostLabel(s.request.url))
                                  .arg(s.pace.floorBytes())
                                  .arg(s.pace.seconds()));
        if (!failure && s.cancelled)
            failure = s.error(HttpErrorCancelled, QStringLiteral("The transfer was cancelled."));
        if (!failure) {
            long osError = 0;
            curl_easy_getinfo(s.handle.get(), CURLINFO_OS_ERRNO, &osError);
            failure = curlTransportError(code, s.request.url, s.detail(code), osError, s.connected,
                                         s.settings.connectTimeoutSeconds);
        }
    }
    if (s.fd >= 0) {
        const int closed = ::close(s.fd);
        const int err = errno;
        s.fd = -1;
        if (closed != 0 && !failure)
            failure = makeError(
                kHttpErrorDomain, HttpErrorFileWrite,
                QStringLiteral("The file %1 could not be written: %2.")
                    .arg(s.request.downloadPath, QString::fromLocal8Bit(std::strerror(err))),
                {{QStringLiteral("path"), s.request.downloadPath}});
        if (failure)
            ::unlink(QFile::encodeName(s.request.downloadPath).constData());
    }
    if (failure)
        return *failure;

    CurlHttpExchange exchange;
    exchange.response = std::move(s.response);
    if (!s.finalHeadersSeen) {
        // Headers without their closing empty line (HEAD answers end that way on some servers).
        exchange.response.headers = HttpHeaders();
        for (const auto& field : s.rawHeaders)
            exchange.response.headers.add(field.first, field.second);
    }
    if (s.discardBody) {
        exchange.response.body.clear();
        exchange.response.bodySize = 0;
    }
    char* effective = nullptr;
    if (curl_easy_getinfo(s.handle.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
        effective)
        exchange.response.effectiveUrl = QString::fromUtf8(effective);
    else
        exchange.response.effectiveUrl = s.request.url;
    char* redirect = nullptr;
    if (isRedirectStatus(exchange.response.status) &&
        curl_easy_getinfo(s.handle.get(), CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        exchange.redirectUrl = QString::fromUtf8(redirect);
    return exchange;
}

} // namespace sv
