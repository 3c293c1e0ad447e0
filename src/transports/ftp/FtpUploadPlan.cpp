#include "transports/ftp/FtpUploadPlan.h"

#include "store/services/FilenameTemplate.h"
#include "upload/UploadNaming.h"

namespace sv {

FtpConnectionSettings FtpConnectionSettings::fromRecord(const Dict& record) {
    FtpConnectionSettings s;
    s.server = dict::getString(record, QStringLiteral("ftp_server"));
    s.username = dict::getString(record, QStringLiteral("ftp_username"));
    s.path = dict::getString(record, QStringLiteral("ftp_path"));
    s.url = dict::getString(record, QStringLiteral("ftp_url"));
    s.tls = dict::getBool(record, QStringLiteral("ftp_tls"));
    s.passive = dict::getBool(record, QStringLiteral("ftp_passive"));
    s.chunks = dict::getBool(record, QStringLiteral("ftp_chunks"));
    return s;
}

QString FtpUploadPlan::withExtension(const QString& name, const QString& extension) {
    return FilenameTemplate::withExtension(name, extension);
}

QString FtpUploadPlan::safeName(const QString& name) {
    QString out = name;
    for (QChar& c : out)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            c = QLatin1Char('_');
    return out;
}

bool FtpUploadPlan::isSendable(const QString& text) {
    return safeName(text) == text;
}

QStringList FtpUploadPlan::cumulativeLevels(const QString& remoteDirectory) {
    QStringList levels;
    QString prefix = remoteDirectory.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : remoteDirectory.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += part + QLatin1Char('/');
        levels << prefix;
    }
    return levels;
}

FtpUploadPlan FtpUploadPlan::make(const FtpConnectionSettings& settings, const QString& baseName,
                                  const QString& extension, const QString& folderName,
                                  bool landingPage, const QDateTime& now) {
    FtpUploadPlan plan;
    plan.landingPage = landingPage;
    plan.createMissingLevels = settings.path.contains(QLatin1Char('%'));
    plan.remoteDirectory = pathByReplacingPlaceholders(settings.path, now);
    plan.publicBase = pathByReplacingPlaceholders(settings.url, now);
    plan.baseName = safeName(baseName);
    plan.extension = safeName(extension);
    plan.folderName = safeName(folderName);
    plan.fileName = withExtension(plan.baseName, plan.extension);
    plan.chunkSize = settings.chunks ? kSmallChunkSize : kLargeChunkSize;

    const QString& R = plan.remoteDirectory;
    const QString& U = plan.publicBase;
    const QString& F = plan.folderName;
    if (landingPage) {
        plan.remoteFileName = plan.fileName;
        plan.url = QStringLiteral("%1/%2").arg(U, F);
        plan.directUrl = QStringLiteral("%1/%2/%3").arg(U, F, plan.fileName);
        const QString inFolder = QStringLiteral("%1/%2").arg(F, plan.fileName);
        plan.uploadedTo = R.isEmpty() ? inFolder : QStringLiteral("%1/%2").arg(R, inFolder);
    } else {
        plan.remoteFileName = withExtension(F, plan.extension);
        plan.url = QStringLiteral("%1/%2").arg(U, plan.remoteFileName);
        plan.directUrl = plan.url;
        plan.uploadedTo =
            R.isEmpty() ? plan.remoteFileName : QStringLiteral("%1/%2").arg(R, plan.remoteFileName);
    }
    return plan;
}

} // namespace sv
