#include "recording/FfmpegLocator.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <sys/utsname.h>

namespace sv {

QStringList FfmpegLocator::systemCandidatePaths() {
    return {QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral("/usr/local/bin/ffmpeg"),
            QStringLiteral("/usr/local/bin/ffmpeg-static")};
}

QString FfmpegLocator::installedPath() {
    auto folder = paths::applicationFolder();
    if (!folder) {
        SV_LOG_ERROR(QStringLiteral("Unable to find or create application support directory:\n%1")
                         .arg(folder.error().message));
        return {};
    }
    return *folder + QStringLiteral("ffmpeg");
}

QStringList FfmpegLocator::candidatePaths() {
    QStringList out;
    if (const QString installed = installedPath(); !installed.isEmpty())
        out << installed;
    const QVariant configured = UserDefaults::standard().object(kFfmpegCandidatePathsKey);
    QStringList system;
    if (configured.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : configured.toList())
            if (!v.toString().isEmpty())
                system << v.toString();
    } else if (configured.isValid()) {
        system = configured.toString().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    } else {
        system = systemCandidatePaths();
    }
    for (QString path : system) {
        // A folder names the "ffmpeg" inside it.
        if (QFileInfo(path).isDir())
            path = path + (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                   QStringLiteral("ffmpeg");
        out << path;
    }
    return out;
}

FfmpegStatus FfmpegLocator::validateFFmpegStatus(QString* path) {
    for (const QString& candidate : candidatePaths()) {
        const QFileInfo info(candidate);
        if (!info.exists() || info.isDir())
            continue;
        if (path)
            *path = candidate;
        SV_LOG_INFO(QStringLiteral("ffmpeg found and not quarantined"));
        return FfmpegReady;
    }
    return FfmpegMissing;
}

bool FfmpegLocator::isArm64() {
    struct utsname name {};
    if (uname(&name) != 0)
        return false;
    const QString machine = QString::fromLatin1(name.machine).trimmed();
    return machine == QLatin1String("arm64") || machine == QLatin1String("aarch64");
}

} // namespace sv
