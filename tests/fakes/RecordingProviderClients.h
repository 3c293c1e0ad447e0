#pragma once

// Stand-ins for every client of the cloud-drive, image-host and HTTP-API branches, registered in
// ProviderClients until the providers' own clients exist (and beside them in tests that look at
// the dispatch alone). Each stand-in appends every call it gets as one JSON line to a log file:
// {"client": type, "call": name, "path": file handed over, "sha256": its digest at that moment,
// "name": the remote name, ...the call's other arguments}, and answers as the script says.
//
// Script: a JSON object keyed by connection type; each value an object with any of
//   "fail": text          the client reports a failure with this text
//   "link", "directLink", "deleteLink", "identifier", "remotePath", "rawBody", "deletion",
//   "imageId"             the values of a success (defaults built from the type and the name)
//   "progress": [f, …]    fractions reported before the answer (default [0.5, 1.0])
//   "update": {"token": t, "expiry": e}   Zoho: a new token reported before the refresh ends
//   "refresh": false, "refreshError": text Zoho: the token refresh fails
//   "noSession": true     Dropbox: no client for the account
// svtool's test build reads it from the file named by $SV_TEST_CLIENTS_SCRIPT.

#include <QJsonObject>
#include <QList>
#include <QString>

namespace sv::test {

class RecordingProviderClients {
public:
    // Registers the stand-ins for every client kind.
    static void install(const QString& logPath, const QJsonObject& script = {});
    // The script in the file named by $SV_TEST_CLIENTS_SCRIPT (empty without one).
    static QJsonObject scriptFromEnvironment();
    // The log's lines.
    static QList<QJsonObject> readLog(const QString& logPath);
};

} // namespace sv::test
