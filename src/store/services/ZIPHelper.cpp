#include "store/services/ZIPHelper.h"

#include "platform/Paths.h"
#include "store/services/ZipArchiveWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sv {

namespace {

// Unpacking on a case-insensitive file system would merge "A.txt" and "a.txt", so names are
// compared without case.
QString uniqueName(const QString& name, QSet<QString>& taken) {
    QString candidate = name;
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    const bool hasSuffix = !suffix.isEmpty() && !info.completeBaseName().isEmpty();
    const QString base = hasSuffix ? info.completeBaseName() : name;
    for (int n = 2; taken.contains(candidate.toCaseFolded()); ++n)
        candidate = hasSuffix ? QStringLiteral("%1 %2.%3").arg(base).arg(n).arg(suffix)
                              : QStringLiteral("%1 %2").arg(base).arg(n);
    taken.insert(candidate.toCaseFolded());
    return candidate;
}

Result<QString> makePrivateFolder() {
    const Result<QString> temporary = paths::temporaryFolder();
    if (!temporary)
        return temporary.error();
    QByteArray pattern = QFile::encodeName(*temporary + QStringLiteral("archive-XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr)
        return makeError(kArchiveErrorDomain, archiveerror::kCreateFailed,
                         QStringLiteral("The archive folder cannot be created: %1.")
                             .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return QFile::decodeName(pattern);
}

Status fillArchive(ZipArchiveWriter& writer, const QStringList& paths) {
    QSet<QString> taken;
    for (const QString& path : paths) {
        const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        const QFileInfo info(cleaned);
        if (!info.exists())
            return makeError(kArchiveErrorDomain, archiveerror::kNoSuchFile,
                             QStringLiteral("The file “%1” does not exist.").arg(cleaned),
                             {{QStringLiteral("path"), cleaned}});
        const QString name = uniqueName(
            info.fileName().isEmpty() ? QStringLiteral("Archive") : info.fileName(), taken);
        const QByteArray native = QFile::encodeName(cleaned);
        // The paths were chosen by the user, so a link given here is followed; links inside a
        // folder are not.
        const Status added =
            info.isDir() ? writer.addFolder(name, native)
                         : writer.addFile(name, native, ZipArchiveWriter::Compression::Deflate,
                                          ZipArchiveWriter::kDefaultBufferSize, true);
        if (!added)
            return added;
    }
    return {};
}

} // namespace

QString ZIPHelper::archiveName(const QDateTime& time) {
    return QStringLiteral("Archive-") + time.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")) +
           QStringLiteral(".zip");
}

Result<QString> ZIPHelper::createZipFrom(const QStringList& paths) {
    if (paths.isEmpty())
        return makeError(kArchiveErrorDomain, archiveerror::kEmpty,
                         QStringLiteral("No files were given for the archive."));
    const Result<QString> folder = makePrivateFolder();
    if (!folder)
        return folder.error();
    const QString archivePath =
        *folder + QLatin1Char('/') + archiveName(QDateTime::currentDateTime());
    Status status;
    {
        auto writer = ZipArchiveWriter::create(archivePath);
        status = writer ? fillArchive(**writer, paths) : Status(writer.error());
        if (status)
            status = (*writer)->commit();
    }
    if (!status) {
        QDir().rmdir(*folder);
        return status.error();
    }
    return archivePath;
}

} // namespace sv
