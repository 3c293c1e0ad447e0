// Sends one file through the S3-family upload branch, end to end (the temporary copy or the
// landing-page staging, the signed transfer, the end of the upload), for bench/s3family-upload
// to time against the AWS SDK on the same file. Runs headless in the HOME and XDG folders it is
// given; the secret key comes from $SV_S3_SECRET (never the command line); prints the object
// key on success.
//
//   s3family_upload <host:port> <bucket> <file> [landing]

#include "BenchUpload.h"
#include "platform/Log.h"
#include "transports/s3family/S3FamilyUploadBranch.h"

#include <QCoreApplication>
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
    bench::startHeadless();
    registerS3FamilyUploadBranches();

    UploadContext c = bench::fileContext(args[3], QStringLiteral("customs3"));
    c.mimeType = QStringLiteral("application/octet-stream");
    c.fields.s3Bucket = args[2];
    c.fields.customs3Server = args[1];
    c.fields.customs3Region = QStringLiteral("us-east-1");
    c.fields.s3PathStyle = true;
    c.fields.s3AccessKey = qEnvironmentVariable("SV_S3_ACCESS", QStringLiteral("S3RVER"));
    c.fields.s3SecretKey = qEnvironmentVariable("SV_S3_SECRET");
    c.connection = Dict{{QStringLiteral("key"), c.connectionKey},
                        {QStringLiteral("uploadMethod"), c.uploadMethod}};
    c.flags.landingPage = landing;
    if (landing)
        c.landingPageTemplate =
            QStringLiteral("<html><a href=\"__PATH__\">__FILENAME__</a></html>");

    return bench::uploadAndReport(c);
}
