#include "connections/transfer/ExportFileWriter.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace sv::exportwriter {

Status write(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return makeError(kErrorDomain, 1, QStringLiteral("%1 is a symbolic link.").arg(path));
    if (info.exists() && !info.isFile())
        return makeError(kErrorDomain, 2, QStringLiteral("%1 is not a file.").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(kErrorDomain, 3, file.errorString());
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        return makeError(kErrorDomain, 3, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return makeError(kErrorDomain, 3, reason);
    }
    if (!file.commit())
        return makeError(kErrorDomain, 3, file.errorString());
    return {};
}

} // namespace sv::exportwriter
