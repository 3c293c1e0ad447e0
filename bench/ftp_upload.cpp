// Sends one file through the FTP upload branch, end to end (staging copy, connection, login,
// folder change, transfer, the end of the upload), for bench/ftp-upload to time against
// `curl -T`. Runs headless in the HOME and XDG folders it is given; the password comes from
// $SV_FTP_PASSWORD (never the command line). On success it prints the remote path and, on a
// second line, the seconds from handing the file to the branch to the end of the upload
// (without the program's start-up and exit).
//
//   ftp_upload <host:port> <user> <remote folder> <file> [tls]

#include "BenchUpload.h"
#include "transports/ftp/FtpUploadBranch.h"

#include <QCoreApplication>
#include <cstdio>

using namespace sv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && !(args.size() == 6 && args[5] == QLatin1String("tls"))) {
        std::fprintf(stderr, "usage: ftp_upload <host:port> <user> <remote folder> <file> [tls]\n");
        return 2;
    }
    const auto keyring = bench::startHeadless();
    registerFtpUploadBranch();

    UploadContext c = bench::fileContext(args[4], QStringLiteral("ftp"));
    if (!keyring->write(kKeyringService, QStringLiteral("connection-%1-ftp").arg(c.connectionKey),
                        qEnvironmentVariable("SV_FTP_PASSWORD")))
        return 2;
    c.connection = Dict{{QStringLiteral("key"), c.connectionKey},
                        {QStringLiteral("uploadMethod"), c.uploadMethod},
                        {QStringLiteral("ftp_server"), args[1]},
                        {QStringLiteral("ftp_username"), args[2]},
                        {QStringLiteral("ftp_path"), args[3]},
                        {QStringLiteral("ftp_url"), QStringLiteral("https://bench.example.test")},
                        {QStringLiteral("ftp_passive"), true},
                        {QStringLiteral("ftp_tls"), args.size() == 6}};

    return bench::uploadAndReport(c, true);
}
