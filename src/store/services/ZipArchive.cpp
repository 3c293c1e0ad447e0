#include "store/services/ZipArchive.h"

#include "platform/Log.h"
#include "store/services/ZipArchiveWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sv {

namespace {

Status writeArchive(const QString& source, const QString& destination) {
    const QString cleaned = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    const QFileInfo info(cleaned);
    if (!info.exists())
        return makeError(kArchiveErrorDomain, archiveerror::kNoSuchFile,
                         QStringLiteral("The folder “%1” does not exist.").arg(cleaned),
                         {{QStringLiteral("path"), cleaned}});
    // The root folder has no name of its own to put its entries under.
    const QString name = info.fileName().isEmpty() ? QStringLiteral("Archive") : info.fileName();
    auto writer = ZipArchiveWriter::create(destination);
    if (!writer)
        return writer.error();
    const QByteArray native = QFile::encodeName(cleaned);
    const Status added =
        info.isDir() ? (*writer)->addFolder(name, native) : (*writer)->addFile(name, native);
    if (!added)
        return added;
    return (*writer)->commit();
}

} // namespace

Status zipTo(const QString& source, const QString& destination) {
    if (destination.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("ZIP: No destination given"));
        return makeError(kArchiveErrorDomain, archiveerror::kCreateFailed,
                         QStringLiteral("No destination was given for the archive."));
    }
    const Status status = writeArchive(source, destination);
    if (!status) {
        if (status.error().code == archiveerror::kDestinationExists)
            SV_LOG_ERROR(QStringLiteral("[ZIP]: %1").arg(status.error().message));
        SV_LOG_ERROR(QStringLiteral("[ZIP]: Error %1").arg(status.error().message));
        return status;
    }
    SV_LOG_INFO(QStringLiteral("[ZIP]: Created %1").arg(destination));
    return status;
}

} // namespace sv
