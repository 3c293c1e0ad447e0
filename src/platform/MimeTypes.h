#pragma once

// MIME types of files (through Qt's shared MIME database) and a small table of uniform type
// identifiers ("public.png", "com.apple.quicktime-movie", …): the identifier of a file-name
// extension, its preferred MIME type and extension, and conformance along the identifiers'
// parent chains (a PNG conforms to "public.image", Markdown to "public.plain-text" and
// "public.text", a folder to "public.folder"). Stateless and safe on any thread.

#include <QString>
#include <QStringList>

namespace sv::mime {

inline const QString kDefaultMimeType = QStringLiteral("application/octet-stream");

// Type identifiers the upload code tests against.
inline const QString kItemType = QStringLiteral("public.item");
inline const QString kDataType = QStringLiteral("public.data");
inline const QString kFolderType = QStringLiteral("public.folder");
inline const QString kImageType = QStringLiteral("public.image");
inline const QString kMovieType = QStringLiteral("public.movie");
inline const QString kAudioType = QStringLiteral("public.audio");
inline const QString kTextType = QStringLiteral("public.text");
inline const QString kPlainTextType = QStringLiteral("public.plain-text");
inline const QString kPdfType = QStringLiteral("com.adobe.pdf");
inline const QString kArchiveType = QStringLiteral("public.archive");

// The MIME type that the file name's last extension stands for (the file need not exist): the
// preferred MIME type of the extension's identifier in the table below, else the shared MIME
// database's; an unknown or missing extension gives "application/octet-stream". An existing
// folder gives "inode/directory".
QString mimeTypeForPath(const QString& path);
// Same for an extension given alone, with or without its leading ".".
QString mimeTypeForExtension(const QString& extension);
// Looks at the content as well: for files whose name says nothing (no or a wrong extension).
QString mimeTypeForFileContent(const QString& path);
// True when the MIME type is an image type or inherits from one.
bool isImageMimeType(const QString& mimeType);
// True when the file name's extension names an image type.
bool isImage(const QString& path);

// The identifier for a file-name extension (case-insensitive, with or without "."). An
// extension outside the table is mapped through its MIME type: to the table's identifier of
// that MIME type, else to the general "public.image", "public.movie", "public.audio" or
// "public.plain-text" for image/, video/, audio/ and text/ types; everything else, and no
// extension, is "public.data".
QString typeIdentifierForExtension(const QString& extension);
// The identifier for a path: "public.folder" for an existing folder, else by its extension.
QString typeIdentifierForPath(const QString& path);
// The table's identifier for a MIME type, or "" when it has none.
QString typeIdentifierForMimeType(const QString& mimeType);
// The preferred MIME type of an identifier, or "" when it has none (abstract types such as
// "public.image" or "public.data").
QString preferredMimeType(const QString& typeIdentifier);
// The extensions of an identifier, the preferred one first (empty when it has none).
QStringList extensionsForTypeIdentifier(const QString& typeIdentifier);
QString preferredExtension(const QString& typeIdentifier);

// True when `typeIdentifier` is `parent` or one of its ancestors is (compared without case).
// Identifiers outside the table conform only to themselves, except dynamic ("dyn.…") ones,
// which conform to "public.data" and "public.item".
bool conformsTo(const QString& typeIdentifier, const QString& parent);
inline bool conformsToImage(const QString& id) {
    return conformsTo(id, kImageType);
}
inline bool conformsToMovie(const QString& id) {
    return conformsTo(id, kMovieType);
}
inline bool conformsToText(const QString& id) {
    return conformsTo(id, kTextType);
}
inline bool conformsToPdf(const QString& id) {
    return conformsTo(id, kPdfType);
}

} // namespace sv::mime
