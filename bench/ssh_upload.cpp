// Sends one file through the SFTP upload branch, end to end (staging, connection, host-key
// check, key login, transfer, the end of the upload), for bench/ssh-upload to time against
// OpenSSH's sftp. Runs headless in the HOME and XDG folders it is given; prints the remote
// path on success.
//
//   ssh_upload <host:port> <user> <private key> <remote folder> <file>

#include "BenchUpload.h"
#include "transports/ssh/SshUploadBranches.h"

#include <QCoreApplication>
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
    bench::startHeadless();
    registerSshUploadBranches();

    UploadContext c = bench::fileContext(args[5], QStringLiteral("sftp"));
    c.fields.hostname = args[1];
    c.fields.username = args[2];
    c.fields.privateKeyBookmarkUrl = args[3];
    c.fields.savePath = args[4];
    c.fields.url = QStringLiteral("https://bench.example.test");

    return bench::uploadAndReport(c);
}
