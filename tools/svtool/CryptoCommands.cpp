// svtool hash / encrypt-file / decrypt-file: the digests and the upload-file encryption, for
// checking results against other tools from a shell.
#include "Command.h"
#include "platform/Crypto.h"
#include "store/services/AWFileHash.h"
#include "store/services/CryptoStatusError.h"
#include "store/services/Digests.h"
#include "store/services/Halvor.h"

#include <QFileInfo>
#include <QJsonObject>

namespace sv::tool {
namespace {

const QStringList kAlgorithms{QStringLiteral("md5"), QStringLiteral("sha1"),
                              QStringLiteral("sha256"), QStringLiteral("sha512"),
                              QStringLiteral("crc32")};

crypto::DigestAlgorithm digestAlgorithm(const QString& name) {
    if (name == QLatin1String("md5"))
        return crypto::DigestAlgorithm::Md5;
    if (name == QLatin1String("sha1"))
        return crypto::DigestAlgorithm::Sha1;
    if (name == QLatin1String("sha512"))
        return crypto::DigestAlgorithm::Sha512;
    return crypto::DigestAlgorithm::Sha256;
}

// The library refuses a destination without a folder part; on the command line a bare file
// name means the current folder.
QString absolute(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

QString describe(const Error& error) {
    const QString reason = error.info.value(kFailureReasonKey).toString();
    return reason.isEmpty() ? error.message : QStringLiteral("%1 (%2)").arg(error.message, reason);
}

int hash(const Args& args) {
    if (args.positional.size() != 1 || !kAlgorithms.contains(args.positional.first()))
        return fail(
            QStringLiteral("usage: hash md5|sha1|sha256|sha512|crc32 (--file F | --string S)"));
    for (const auto& [option, value] : args.ordered)
        if (option != QLatin1String("file") && option != QLatin1String("string"))
            return fail(QStringLiteral("unknown option --%1").arg(option));
    const bool file = args.has(QStringLiteral("file"));
    const bool string = args.has(QStringLiteral("string"));
    if (file == string || args.ordered.size() != 1)
        return fail(QStringLiteral("hash needs exactly one of --file F and --string S"));
    const QString algorithm = args.positional.first();
    const bool crc = algorithm == QLatin1String("crc32");
    QString digest;
    QString form = QStringLiteral("hex");
    if (file) {
        const QString path = args.value(QStringLiteral("file"));
        std::optional<QString> result;
        if (crc) {
            // The form storage services receive for a file.
            result = AWFileHash::crc32HashOfFileAtPath(path);
            form = QStringLiteral("base64");
        } else {
            result = fileHexDigest(digestAlgorithm(algorithm), path);
        }
        if (!result)
            return fail(QStringLiteral("cannot read \"%1\"").arg(path));
        digest = *result;
    } else {
        const QByteArray bytes = args.value(QStringLiteral("string")).toUtf8();
        digest =
            crc ? AWFileHash::crc32HashOfData(bytes)
                : QString::fromLatin1(crypto::digest(digestAlgorithm(algorithm), bytes).toHex());
    }
    if (args.json)
        printJson(QJsonObject{{QStringLiteral("algorithm"), algorithm},
                              {QStringLiteral("digest"), digest},
                              {QStringLiteral("form"), form}});
    else
        print(digest);
    return 0;
}

QJsonObject fileRecord(const QString& source, const QString& destination) {
    return QJsonObject{{QStringLiteral("source"), source},
                       {QStringLiteral("destination"), destination},
                       {QStringLiteral("size"), QFileInfo(destination).size()}};
}

int encryptFile(const Args& args) {
    if (args.positional.size() != 2 || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: encrypt-file IN OUT"));
    const QString source = absolute(args.positional.at(0));
    const QString destination = absolute(args.positional.at(1));
    const Result<QString> key = Halvor::randomEncryptionKeyWithError();
    if (!key)
        return fail(key.error().message);
    const Status status = Halvor::encryptFileAtPath(source, destination, *key);
    if (!status)
        return fail(QStringLiteral("could not encrypt \"%1\": %2")
                        .arg(args.positional.at(0), describe(status.error())));
    if (args.json) {
        QJsonObject record = fileRecord(source, destination);
        record.insert(QStringLiteral("key"), *key);
        printJson(record);
    } else {
        print(*key);
    }
    return 0;
}

int decryptFile(const Args& args) {
    if (args.positional.size() != 3 || !args.ordered.isEmpty())
        return fail(QStringLiteral("usage: decrypt-file IN OUT KEY"));
    const QString source = absolute(args.positional.at(0));
    const QString destination = absolute(args.positional.at(1));
    const QString& key = args.positional.at(2);
    if (key.isEmpty())
        return fail(QStringLiteral("the key must not be empty"));
    const Status status = Halvor::decryptFileAtPath(source, destination, key);
    if (!status) {
        const Error& e = status.error();
        if (e.domain == kCommonCryptoErrorDomain &&
            (e.code == cryptostatus::kDecodeError || e.code == cryptostatus::kAlignmentError))
            return fail(QStringLiteral("could not decrypt \"%1\": wrong key or damaged file (%2)")
                            .arg(args.positional.at(0), e.message));
        return fail(
            QStringLiteral("could not decrypt \"%1\": %2").arg(args.positional.at(0), describe(e)));
    }
    if (args.json)
        printJson(fileRecord(source, destination));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(
    QStringLiteral("hash"),
    QStringLiteral("hash md5|sha1|sha256|sha512|crc32 (--file F | --string S) [--json]: "
                   "lowercase hex digest; crc32 of a file prints the Base64 of its "
                   "four bytes (the form sent to storage services)"),
    {}, hash);
SV_TOOL_COMMAND(QStringLiteral("encrypt-file"),
                QStringLiteral("encrypt-file IN OUT [--json]: encrypt IN for upload with a fresh "
                               "random key, print the key"),
                {}, encryptFile);
SV_TOOL_COMMAND(
    QStringLiteral("decrypt-file"),
    QStringLiteral("decrypt-file IN OUT KEY [--json]: decrypt an encrypted upload file"), {},
    decryptFile);

} // namespace sv::tool
