#pragma once

// "Upload a file and return its link", as another program asks for it over D-Bus: the file,
// an optional connection name (the first connection of that exact name in the list, else the
// default connection; none given while `alwaysAskForConnection` is on: the connection chooser)
// and whether to skip the landing page. Answered exactly once, with code 4
// and the link, or code 5 and the reason the user was told (empty when none is known).

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace sv {

struct VXUploadFileIntent {
    QString file;           // a local path; empty: no file
    QString connectionName; // optional
    bool skipLandingPage = false;
};

struct VXUploadFileIntentResponse {
    static constexpr qint64 kSuccess = 4;
    static constexpr qint64 kFailure = 5;
    qint64 code = kFailure;
    QUrl url;
    QString reason; // of a failure
    static VXUploadFileIntentResponse successIntentResponseWithUrl(const QUrl& url) {
        return {kSuccess, url, {}};
    }
    static VXUploadFileIntentResponse failureWithReason(const QString& reason) {
        return {kFailure, {}, reason};
    }
};

class UploadIntentHandler {
public:
    UploadIntentHandler() = delete;
    // The connection key the intent uploads to.
    static QString connectionFor(const QString& connectionName);
    // The names a connection can be asked for by, in the connections' order.
    static QStringList connectionNames();
    static void handleUploadFile(const VXUploadFileIntent& intent,
                                 std::function<void(const VXUploadFileIntentResponse&)> completion);
};

} // namespace sv
