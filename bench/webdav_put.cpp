// Sends one file with the WebDAV client's plain upload (a streamed PUT with Basic
// authentication and progress), for bench/webdav-put to time against `curl -T`. The password
// comes from $SV_DAV_PASSWORD (never the command line). On success it prints the link, then the
// seconds of the upload, then the program's peak resident memory in KiB.
//
//   webdav_put <server folder URL> <user> <file>

#include "providers/drives/WebDavClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

using namespace sv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: webdav_put <server folder URL> <user> <file>\n");
        return 2;
    }
    const Dict record{{QStringLiteral("key"), QStringLiteral("bench")},
                      {QStringLiteral("uploadMethod"), QStringLiteral("webdav")},
                      {QStringLiteral("webdav_server"), args[1]},
                      {QStringLiteral("webdav_username"), args[2]},
                      {QStringLiteral("webdav_url"), args[1]}};
    WebDavClient client(WebDavClient::Kind::WebDav, record,
                        qEnvironmentVariable("SV_DAV_PASSWORD"));
    QString failure, link;
    int reports = 0;
    QElapsedTimer timer;
    timer.start();
    client.uploadFileAtPath(
        args[3],
        [&](const std::optional<Error>& error, const QString& message, const QString& l,
            const QString&, const QString&) {
            if (error)
                failure = message;
            link = l;
        },
        [&reports](double) {
            ++reports;
            return true;
        });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "webdav_put: %s\n", qPrintable(failure));
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s\n%.6f\n%ld\n", qPrintable(link), seconds, usage.ru_maxrss);
    return reports > 0 ? 0 : 1;
}
