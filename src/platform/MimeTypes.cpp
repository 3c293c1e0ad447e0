#include "platform/MimeTypes.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <vector>

namespace sv::mime {

namespace {

struct TypeEntry {
    const char* identifier;
    const char* parents;    // space-separated
    const char* extensions; // space-separated, preferred first
    const char* mimeType;   // preferred MIME type, "" for abstract types
    const char* otherMimeTypes = "";
};

// Identifiers, their parents and their tags as the platform of the stored data knows them.
const std::vector<TypeEntry>& table() {
    static const std::vector<TypeEntry> entries = {
        {"public.item", "", "", ""},
        {"public.content", "public.item", "", ""},
        {"public.data", "public.item", "", ""},
        {"public.directory", "public.item", "", ""},
        {"public.folder", "public.directory", "", ""},
        {"public.composite-content", "public.content", "", ""},
        {"public.image", "public.data public.content", "", ""},
        {"public.png", "public.image", "png", "image/png"},
        {"public.jpeg", "public.image", "jpeg jpg jpe", "image/jpeg", "image/pjpeg"},
        {"public.heif-standard", "public.image", "", ""},
        {"public.heic", "public.heif-standard", "heic", "image/heic"},
        {"public.heif", "public.heif-standard", "heif", "image/heif"},
        {"com.compuserve.gif", "public.image", "gif", "image/gif"},
        {"public.tiff", "public.image", "tiff tif", "image/tiff"},
        {"com.microsoft.bmp", "public.image", "bmp", "image/bmp", "image/x-ms-bmp"},
        {"org.webmproject.webp", "public.image", "webp", "image/webp"},
        {"public.avif", "public.image", "avif", "image/avif"},
        {"public.svg-image", "public.image", "svg", "image/svg+xml"},
        {"com.microsoft.ico", "public.image", "ico", "image/vnd.microsoft.icon", "image/x-icon"},
        {"com.adobe.photoshop-image", "public.image", "psd", "image/vnd.adobe.photoshop"},
        {"public.audiovisual-content", "public.data public.content", "", ""},
        {"public.movie", "public.audiovisual-content", "", ""},
        {"public.mpeg-4", "public.movie", "mp4", "video/mp4"},
        {"com.apple.m4v-video", "public.mpeg-4", "m4v", "video/x-m4v"},
        {"com.apple.quicktime-movie", "public.movie", "mov qt", "video/quicktime"},
        {"public.avi", "public.movie", "avi", "video/x-msvideo", "video/avi"},
        {"public.mpeg", "public.movie", "mpeg mpg", "video/mpeg"},
        {"org.webmproject.webm", "public.movie", "webm", "video/webm"},
        {"org.matroska.mkv", "public.movie", "mkv", "video/x-matroska"},
        {"public.3gpp", "public.movie", "3gp", "video/3gpp"},
        {"public.audio", "public.audiovisual-content", "", ""},
        {"public.mp3", "public.audio", "mp3", "audio/mpeg"},
        {"com.apple.m4a-audio", "public.audio", "m4a", "audio/x-m4a", "audio/mp4"},
        {"com.microsoft.waveform-audio", "public.audio", "wav", "audio/vnd.wave", "audio/x-wav"},
        {"public.aiff-audio", "public.audio", "aiff aif", "audio/aiff", "audio/x-aiff"},
        {"public.text", "public.data public.content", "", ""},
        {"public.plain-text", "public.text", "txt text", "text/plain"},
        {"public.utf8-plain-text", "public.plain-text", "", ""},
        {"public.html", "public.text", "html htm", "text/html"},
        {"public.xml", "public.text", "xml", "application/xml", "text/xml"},
        {"public.json", "public.text", "json", "application/json"},
        {"net.daringfireball.markdown", "public.plain-text", "md markdown", "text/markdown"},
        {"public.rtf", "public.text", "rtf", "text/rtf", "application/rtf"},
        {"public.comma-separated-values-text", "public.text", "csv", "text/csv"},
        {"public.source-code", "public.plain-text", "", ""},
        {"public.swift-source", "public.source-code", "swift", ""},
        {"public.c-source", "public.source-code", "c", "text/x-csrc"},
        {"public.c-header", "public.source-code", "h", "text/x-chdr"},
        {"public.c-plus-plus-source", "public.source-code", "cpp cc cxx", "text/x-c++src"},
        {"public.python-script", "public.source-code", "py", "text/x-python"},
        {"com.netscape.javascript-source", "public.source-code", "js", "text/javascript",
         "application/javascript"},
        {"public.shell-script", "public.source-code", "sh", "application/x-shellscript"},
        {"com.adobe.pdf", "public.data public.composite-content", "pdf", "application/pdf"},
        {"public.archive", "public.data", "", ""},
        {"com.pkware.zip-archive", "public.archive", "", ""},
        {"public.zip-archive", "com.pkware.zip-archive", "zip", "application/zip"},
        {"org.gnu.gnu-zip-archive", "public.archive", "gz", "application/gzip"},
        {"public.tar-archive", "public.archive", "tar", "application/x-tar"},
        {"org.7-zip.7-zip-archive", "public.archive", "7z", "application/x-7z-compressed"},
        {"com.apple.mail.email", "public.data", "eml", "message/rfc822"},
        {"org.openxmlformats.wordprocessingml.document", "public.data public.composite-content",
         "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"org.openxmlformats.spreadsheetml.sheet", "public.data public.composite-content", "xlsx",
         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"org.openxmlformats.presentationml.presentation", "public.data public.composite-content",
         "pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    };
    return entries;
}

struct Index {
    QHash<QString, const TypeEntry*> byIdentifier; // lower-case identifier
    QHash<QString, const TypeEntry*> byExtension;
    QHash<QString, const TypeEntry*> byMimeType;
};

QStringList words(const char* list) {
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

const Index& index() {
    static const Index built = [] {
        Index i;
        for (const TypeEntry& e : table()) {
            i.byIdentifier.insert(QString::fromLatin1(e.identifier).toLower(), &e);
            for (const QString& ext : words(e.extensions))
                i.byExtension.insert(ext, &e);
            for (const QString& m : words(e.mimeType) + words(e.otherMimeTypes))
                i.byMimeType.insert(m, &e);
        }
        return i;
    }();
    return built;
}

const TypeEntry* entryFor(const QString& identifier) {
    return index().byIdentifier.value(identifier.toLower());
}

QString cleanExtension(const QString& extension) {
    QString e = extension.trimmed().toLower();
    if (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    return e;
}

bool conformsWithin(const QString& id, const QString& parent, int depth) {
    if (id.compare(parent, Qt::CaseInsensitive) == 0)
        return true;
    if (depth > 16) // the table has no cycles; this only bounds a mistake in it
        return false;
    const TypeEntry* e = entryFor(id);
    if (!e)
        return false;
    for (const QString& p : words(e->parents))
        if (conformsWithin(p, parent, depth + 1))
            return true;
    return false;
}

} // namespace

QString mimeTypeForExtension(const QString& extension) {
    const QString e = cleanExtension(extension);
    if (e.isEmpty())
        return kDefaultMimeType;
    return mimeTypeForPath(QStringLiteral("file.") + e);
}

QString mimeTypeForPath(const QString& path) {
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isDir())
        return QStringLiteral("inode/directory");
    // The table's answer first, so that a type and its identifier agree (HEIC is image/heic).
    if (const TypeEntry* entry = index().byExtension.value(info.suffix().toLower());
        entry && *entry->mimeType)
        return QString::fromLatin1(entry->mimeType);
    QMimeDatabase db; // cheap: instances share one loaded database
    const QMimeType type = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : kDefaultMimeType;
}

QString mimeTypeForFileContent(const QString& path) {
    QMimeDatabase db; // cheap: instances share one loaded database
    const QMimeType type = db.mimeTypeForFile(path, QMimeDatabase::MatchDefault);
    return type.isValid() && !type.isDefault() ? type.name() : kDefaultMimeType;
}

bool isImageMimeType(const QString& mimeType) {
    if (mimeType.startsWith(QLatin1String("image/")))
        return true;
    QMimeDatabase db; // cheap: instances share one loaded database
    const QMimeType type = db.mimeTypeForName(mimeType);
    for (const QString& parent : type.allAncestors())
        if (parent.startsWith(QLatin1String("image/")))
            return true;
    return false;
}

bool isImage(const QString& path) {
    const QString ext = QFileInfo(path).suffix();
    return conformsToImage(typeIdentifierForExtension(ext)) ||
           isImageMimeType(mimeTypeForPath(path));
}

QString typeIdentifierForMimeType(const QString& mimeType) {
    const TypeEntry* e = index().byMimeType.value(mimeType.trimmed().toLower());
    return e ? QString::fromLatin1(e->identifier) : QString();
}

QString typeIdentifierForExtension(const QString& extension) {
    const QString e = cleanExtension(extension);
    if (e.isEmpty())
        return kDataType;
    if (const TypeEntry* entry = index().byExtension.value(e))
        return QString::fromLatin1(entry->identifier);
    const QString mimeType = mimeTypeForExtension(e);
    if (mimeType == kDefaultMimeType)
        return kDataType;
    if (const QString id = typeIdentifierForMimeType(mimeType); !id.isEmpty())
        return id;
    if (mimeType.startsWith(QLatin1String("image/")))
        return kImageType;
    if (mimeType.startsWith(QLatin1String("video/")))
        return kMovieType;
    if (mimeType.startsWith(QLatin1String("audio/")))
        return kAudioType;
    if (mimeType.startsWith(QLatin1String("text/")))
        return kPlainTextType;
    return kDataType;
}

QString typeIdentifierForPath(const QString& path) {
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isDir())
        return kFolderType;
    return typeIdentifierForExtension(info.suffix());
}

QString preferredMimeType(const QString& typeIdentifier) {
    const TypeEntry* e = entryFor(typeIdentifier);
    return e ? QString::fromLatin1(e->mimeType) : QString();
}

QStringList extensionsForTypeIdentifier(const QString& typeIdentifier) {
    const TypeEntry* e = entryFor(typeIdentifier);
    return e ? words(e->extensions) : QStringList();
}

QString preferredExtension(const QString& typeIdentifier) {
    const QStringList all = extensionsForTypeIdentifier(typeIdentifier);
    return all.isEmpty() ? QString() : all.first();
}

bool conformsTo(const QString& typeIdentifier, const QString& parent) {
    if (typeIdentifier.startsWith(QLatin1String("dyn."), Qt::CaseInsensitive))
        return typeIdentifier.compare(parent, Qt::CaseInsensitive) == 0 ||
               parent.compare(kDataType, Qt::CaseInsensitive) == 0 ||
               parent.compare(kItemType, Qt::CaseInsensitive) == 0;
    return conformsWithin(typeIdentifier, parent, 0);
}

} // namespace sv::mime
