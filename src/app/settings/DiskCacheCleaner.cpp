#include "app/settings/DiskCacheCleaner.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

// The kind of entry at the path itself (a link is a link, whatever it points at).
enum class Kind { Missing, File, Folder, Other };

Kind kindAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

// What follows the last "." of the name; empty for a name without one (or only a leading one).
QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

bool isOwnName(const QString& name) {
    return name.startsWith(QLatin1String("CustomLandingPage")) || name == QLatin1String("ffmpeg") ||
           name.startsWith(QLatin1String("History.sqlite"));
}

QString pathOfSetting(const QVariant& value) {
    const QUrl url = value.toUrl();
    if (url.isLocalFile())
        return url.toLocalFile();
    const QString text = value.toString();
    if (text.startsWith(QLatin1String("file:")))
        return QUrl(text).toLocalFile();
    return text;
}

} // namespace

const QStringList& DiskCacheCleaner::cachedExtensions() {
    static const QStringList list = {
        QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("png"), QStringLiteral("jpg"),
        QStringLiteral("m4a"), QStringLiteral("gif"), QStringLiteral("html")};
    return list;
}

DiskCacheCleaner::DiskCacheCleaner(QString folder, QStringList keep)
    : m_folder(std::move(folder))
    , m_keep(std::move(keep)) {
    while (m_folder.size() > 1 && m_folder.endsWith(QLatin1Char('/')))
        m_folder.chop(1);
    for (QString& path : m_keep)
        path = QDir::cleanPath(path);
}

QStringList DiskCacheCleaner::filesInUse(bool recordingRuns) {
    QStringList keep;
    const UserDefaults& defaults = UserDefaults::standard();
    for (const QString& key : {QStringLiteral("pretty_background_custom"),
                               QStringLiteral("screenshot_watermark_image")}) {
        const QString path = pathOfSetting(defaults.object(key));
        if (!path.isEmpty())
            keep << path;
    }
    if (recordingRuns)
        keep << QStringLiteral("Screen-Recording-*");
    return keep;
}

bool DiskCacheCleaner::isRemovable(const QString& path) const {
    const QString name = QFileInfo(path).fileName();
    if (kindAt(path) != Kind::File || isOwnName(name))
        return false;
    const QString extension = extensionOf(name);
    if (extension.isEmpty() || !cachedExtensions().contains(extension))
        return false;
    const QString clean = QDir::cleanPath(path);
    for (const QString& kept : m_keep) {
        if (kept == clean)
            return false;
        // A pattern of names ("Screen-Recording-*") keeps every file it matches.
        if (kept.endsWith(QLatin1Char('*')) && !kept.contains(QLatin1Char('/')) &&
            name.startsWith(kept.chopped(1)))
            return false;
    }
    return true;
}

Result<DiskCacheCleaner::Report> DiskCacheCleaner::clean() const {
    QDir dir(m_folder);
    if (m_folder.isEmpty() || kindAt(m_folder) != Kind::Folder || !dir.isReadable())
        return makeError(QStringLiteral("DiskCache"), 1,
                         QStringLiteral("The folder \"%1\" could not be read.").arg(m_folder));
    Report report;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : entries) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = m_folder + QLatin1Char('/') + name;
        const Kind kind = kindAt(path);
        if (kind == Kind::File) {
            if (isRemovable(path)) {
                SV_LOG_INFO(QStringLiteral("Deleting %1").arg(path));
                if (QFile::remove(path))
                    report.removed << path;
            }
        } else if (kind == Kind::Folder) {
            const QStringList inner = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                           QDir::Hidden | QDir::System);
            qsizetype removed = 0;
            for (const QString& innerName : inner) {
                const QString innerPath = path + QLatin1Char('/') + innerName;
                if (!isRemovable(innerPath))
                    continue;
                SV_LOG_INFO(QStringLiteral("Deleting %1").arg(innerPath));
                if (QFile::remove(innerPath)) {
                    report.removed << innerPath;
                    ++removed;
                }
            }
            if (removed == inner.size() && ::rmdir(QFile::encodeName(path).constData()) == 0)
                report.removed << path;
        }
    }
    return report;
}

} // namespace sv
