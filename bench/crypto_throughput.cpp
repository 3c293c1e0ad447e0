// One crypto operation of ours on a file, for bench/run to time against the openssl program:
//   crypto_throughput sha256 FILE          prints the SHA-256 (hex), read in 4,096-byte chunks
//   crypto_throughput md5 FILE             prints the MD5 (hex) of the file-hash class
//   crypto_throughput encrypt IN OUT KEY   writes the .enc form of IN to OUT
// It also prints the time spent in the operation itself on stderr.
#include "store/services/AWFileHash.h"
#include "store/services/Digests.h"
#include "store/services/Halvor.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

using namespace sv;

static int usage() {
    std::fprintf(stderr, "usage: crypto_throughput sha256|md5 FILE | encrypt IN OUT KEY\n");
    return 2;
}

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const QString op = QString::fromLocal8Bit(argv[1]);
    const QString in = QString::fromLocal8Bit(argv[2]);
    QElapsedTimer timer;
    timer.start();
    int rc = 0;
    if (op == QLatin1String("sha256") || op == QLatin1String("md5")) {
        std::optional<QString> hex;
        if (op == QLatin1String("sha256")) {
            hex = fileSHA256HexDigest(in, kDefaultDigestChunkSize);
        } else if (const auto base64 = AWFileHash::md5HashOfFileAtPath(in)) {
            hex = QString::fromLatin1(QByteArray::fromBase64(base64->toLatin1()).toHex());
        }
        if (!hex) {
            std::fprintf(stderr, "crypto_throughput: cannot read %s\n", argv[2]);
            return 1;
        }
        std::printf("%s\n", hex->toLatin1().constData());
    } else if (op == QLatin1String("encrypt") && argc == 5) {
        const Status status = Halvor::encryptFileAtPath(in, QString::fromLocal8Bit(argv[3]),
                                                        QString::fromLocal8Bit(argv[4]));
        if (!status) {
            std::fprintf(stderr, "crypto_throughput: %s\n",
                         status.error().message.toUtf8().constData());
            rc = 1;
        }
    } else {
        return usage();
    }
    std::fprintf(stderr, "%s: %.3f s in process\n", argv[1], double(timer.nsecsElapsed()) / 1e9);
    return rc;
}
