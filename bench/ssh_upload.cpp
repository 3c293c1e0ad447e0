// Sends one file through the SFTP upload branch, end to end (staging, connection, host-key
// check, key login, transfer, the end of the upload), for bench/ssh-upload to time against
// OpenSSH's sftp. Runs headless in the HOME and XDG folders it is given; prints the remote
// path on success.
//
//   ssh_upload <host:port> <user> <private key> <remote folder> <file>

#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "transports/ssh/SshUploadBranches.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/UploadCompletion.h"
#include "upload/VXSSHUpload.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

using namespace sv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: ssh_upload <host:port> <user> <private key> <remote folder> "
                             "<file>\n");
        return 2;
    }
    Keyring::setShared(std::make_shared<MemoryKeyring>());
    SecureDefaults::standard().setSecret(makeApplicationSecret());
    registerSshUploadBranches();

    const QFileInfo file(args[5]);
    UploadContext c;
    c.givenPath = file.absoluteFilePath();
    c.originalFilename = file.fileName();
    c.convertedPath = c.givenPath;
    c.pathToUpload = c.givenPath;
    c.preparedName = file.completeBaseName();
    c.extension = file.suffix();
    c.connectionKey = QStringLiteral("bench");
    c.uploadMethod = QStringLiteral("sftp");
    c.fileSize = file.size();
    c.fields.hostname = args[1];
    c.fields.username = args[2];
    c.fields.privateKeyBookmarkUrl = args[3];
    c.fields.savePath = args[4];
    c.fields.url = QStringLiteral("https://bench.example.test");
    c.flags.shortener = false;

    int status = 1;
    QString uploadedTo;
    UploadCompletion::setUploadEndHandler([&](const Dict& payload) {
        uploadedTo = payload.value(QStringLiteral("uploadedTo")).toString();
        status = 0;
        QCoreApplication::quit();
        return std::shared_ptr<Upload>();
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
    (*branch)(VXSSHUpload::create(), c);
    const int loop = app.exec();
    if (status == 0 && loop == 0)
        std::printf("%s\n", qPrintable(uploadedTo));
    return status == 0 && loop == 0 ? 0 : 1;
}
