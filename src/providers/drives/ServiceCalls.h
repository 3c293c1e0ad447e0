#pragma once

// How the cloud-drive clients send: every request on the HTTP client with one idle limit for
// all of them (a call fails when its service sent and took nothing for that long; never a limit
// on the whole call), a file body streamed from disk, its progress handed on as the bytes
// of the body sent so far and in all (a false answer stops the request), and one cancel token per
// client, so that `cancelAll` (from any thread, a progress callback included) stops what runs
// and whatever would still be started. Answers are read in one place: the service answered or
// not, its status, its body and the body as a JSON object when it is one.

#include "platform/CancelToken.h"
#include "platform/Error.h"
#include "platform/HttpClient.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace sv {

struct ServiceAnswer {
    bool responded = false; // an HTTP answer arrived (not a transport failure or a cancel)
    int status = 0;
    QByteArray body;
    HttpHeaders headers;               // of the answer
    QString transportError;            // the platform's text when the service did not answer
    std::optional<QJsonObject> object; // the body, when it is a JSON object

    // The body as UTF-8 text, or "-" when it is not valid UTF-8.
    QString bodyText() const;
    // A text member of the object (or of a nested object, "data.attributes.permalink").
    QString string(const QString& dottedPath) const;
    // Whether the object holds text at that path.
    bool hasString(const QString& dottedPath) const;
};

class ServiceCalls {
public:
    using Done = std::function<void(const ServiceAnswer&)>;
    using Progress = std::function<bool(qint64 sent, qint64 total)>;

    // The idle limit of every client's calls.
    static constexpr int kIdleLimitSeconds = 60;

    ServiceCalls();
    // A call set with its own idle limit (long transfers whose service may pause for a while).
    explicit ServiceCalls(int idleLimitSeconds);

    // The limit clients made from now on use: kIdleLimitSeconds unless a test shortened it.
    static int idleLimitSeconds();
    static void setIdleLimitSeconds(int seconds);

    // Sends on the low-priority global queue; `done` runs there. With `progress`, reports of
    // the body sent go to it.
    void send(HttpRequest request, Done done, Progress progress = {});
    // Sends on the caller's thread and returns the answer; calls made one after the other from
    // one thread go over one reused connection.
    ServiceAnswer perform(HttpRequest request, Progress progress = {});
    void cancelAll() { m_cancel.cancel(); }
    bool isCancelled() const { return m_cancel.isCancelled(); }

    static ServiceAnswer read(const Result<HttpResponse>& response);

private:
    void prepare(HttpRequest& request, const Progress& progress) const;

    HttpClient m_client;
    CancelToken m_cancel;
};

// A dotted path into a JSON object ("data.id"); an undefined value when a step is missing.
QJsonValue jsonAt(const QJsonObject& object, const QString& dottedPath);

// The error's text as the user sees it, also for errors that carry none of their own.
QString describedError(const Error& error);

// Whether `text` may go into an HTTP header as it is (no CR, LF, NUL or other control).
bool isHeaderSafe(const QString& text);

} // namespace sv
