// Sends one file through the FTP upload branch, end to end (staging copy, connection, login,
// folder change, transfer, the end of the upload), for bench/ftp-upload to time against
// `curl -T`. Runs headless in the HOME and XDG folders it is given; the password comes from
// $SV_FTP_PASSWORD (never the command line). On success it prints the remote path and, on a
// second line, the seconds from handing the file to the branch to the end of the upload
// (without the program's start-up and exit).
//
//   ftp_upload <host:port> <user> <remote folder> <file> [tls]

#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "transports/ftp/FtpUploadBranch.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

using namespace sv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 && !(args.size() == 6 && args[5] == QLatin1String("tls"))) {
        std::fprintf(stderr, "usage: ftp_upload <host:port> <user> <remote folder> <file> [tls]\n");
        return 2;
    }
    auto keyring = std::make_shared<MemoryKeyring>();
    Keyring::setShared(keyring);
    SecureDefaults::standard().setSecret(makeApplicationSecret());
    registerFtpUploadBranch();

    const QString key = QStringLiteral("bench");
    if (!keyring->write(kKeyringService, QStringLiteral("connection-bench-ftp"),
                        qEnvironmentVariable("SV_FTP_PASSWORD")))
        return 2;

    const QFileInfo file(args[4]);
    UploadContext c;
    c.givenPath = file.absoluteFilePath();
    c.originalFilename = file.fileName();
    c.convertedPath = c.givenPath;
    c.pathToUpload = c.givenPath;
    c.preparedName = file.completeBaseName();
    c.extension = file.suffix();
    c.connectionKey = key;
    c.uploadMethod = QStringLiteral("ftp");
    c.fileSize = file.size();
    c.connection = Dict{{QStringLiteral("key"), key},
                        {QStringLiteral("uploadMethod"), c.uploadMethod},
                        {QStringLiteral("ftp_server"), args[1]},
                        {QStringLiteral("ftp_username"), args[2]},
                        {QStringLiteral("ftp_path"), args[3]},
                        {QStringLiteral("ftp_url"), QStringLiteral("https://bench.example.test")},
                        {QStringLiteral("ftp_passive"), true},
                        {QStringLiteral("ftp_tls"), args.size() == 6}};
    c.flags.shortener = false;

    int status = 1;
    QString uploadedTo;
    QElapsedTimer timer;
    qint64 branchNs = 0;
    UploadCompletion::setUploadEndHandler([&](const Dict& payload) {
        branchNs = timer.nsecsElapsed();
        uploadedTo = payload.value(QStringLiteral("uploadedTo")).toString();
        status = 0;
        QCoreApplication::quit();
        return UploadCompletion::UploadEndHandler::result_type();
    });
    NotificationCenter::defaultCenter().addObserver(
        notes::setStatusMenubarIcon, [](const Notification& n) {
            if (n.userInfo.value(QStringLiteral("iconName")).toString() ==
                QLatin1String("menu-error"))
                QCoreApplication::exit(1);
        });

    auto branch = UploadBranchRegistry::shared().branchFor(c.uploadMethod);
    if (!branch)
        return 2;
    timer.start();
    (*branch)(VXSSHUpload::create(), c);
    const int loop = app.exec();
    if (status == 0 && loop == 0)
        std::printf("%s\n%.6f\n", qPrintable(uploadedTo), double(branchNs) / 1e9);
    return status == 0 && loop == 0 ? 0 : 1;
}
