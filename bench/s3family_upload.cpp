// Sends one file through the S3-family upload branch, end to end (the temporary copy or the
// landing-page staging, the signed transfer, the end of the upload), for bench/s3family-upload
// to time against the AWS SDK on the same file. Runs headless in the HOME and XDG folders it is
// given; the secret key comes from $SV_S3_SECRET (never the command line); prints the object
// key on success.
//
//   s3family_upload <host:port> <bucket> <file> [landing]

#include "platform/ApplicationSecret.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/SecureDefaults.h"
#include "transports/s3family/S3FamilyUploadBranch.h"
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
    const bool landing = args.size() == 5 && args[4] == QLatin1String("landing");
    if (args.size() != 4 && !landing) {
        std::fprintf(stderr, "usage: s3family_upload <host:port> <bucket> <file> [landing]\n");
        return 2;
    }
    log::setMaximumLevel(log::Level::Warning);
    Keyring::setShared(std::make_shared<MemoryKeyring>());
    SecureDefaults::standard().setSecret(makeApplicationSecret());
    registerS3FamilyUploadBranches();

    const QFileInfo file(args[3]);
    UploadContext c;
    c.givenPath = file.absoluteFilePath();
    c.originalFilename = file.fileName();
    c.convertedPath = c.givenPath;
    c.pathToUpload = c.givenPath;
    c.preparedName = file.completeBaseName();
    c.extension = file.suffix();
    c.connectionKey = QStringLiteral("bench");
    c.uploadMethod = QStringLiteral("customs3");
    c.mimeType = QStringLiteral("application/octet-stream");
    c.fileSize = file.size();
    c.fields.s3Bucket = args[2];
    c.fields.customs3Server = args[1];
    c.fields.customs3Region = QStringLiteral("us-east-1");
    c.fields.s3PathStyle = true;
    c.fields.s3AccessKey = qEnvironmentVariable("SV_S3_ACCESS", QStringLiteral("S3RVER"));
    c.fields.s3SecretKey = qEnvironmentVariable("SV_S3_SECRET");
    c.connection = Dict{{QStringLiteral("key"), c.connectionKey},
                        {QStringLiteral("uploadMethod"), c.uploadMethod}};
    c.flags.shortener = false;
    c.flags.landingPage = landing;
    if (landing)
        c.landingPageTemplate =
            QStringLiteral("<html><a href=\"__PATH__\">__FILENAME__</a></html>");

    int status = 1;
    QString uploadedTo;
    UploadCompletion::setUploadEndHandler([&](const Dict& payload) {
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
    (*branch)(VXSSHUpload::create(), c);
    const int loop = app.exec();
    if (status == 0 && loop == 0)
        std::printf("%s\n", qPrintable(uploadedTo));
    return status == 0 && loop == 0 ? 0 : 1;
}
