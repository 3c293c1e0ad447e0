#pragma once

// Folder and extended-attribute operations that the stores and the upload pipeline share.
//
// Folder kinds map to the XDG locations of the user: application support is $XDG_DATA_HOME,
// caches $XDG_CACHE_HOME, documents, desktop, downloads, pictures, movies and music the XDG
// user folders (xdg-user-dirs), the trash $XDG_DATA_HOME/Trash. The local and system domains
// know only application support (/usr/local/share, /usr/share) and caches (/var/cache).
//
// Extended attributes use the names of ExtendedAttributes (bare names live in Linux's "user."
// namespace). The resource-fork attribute "com.apple.ResourceFork" is never read into, removed
// by or compared in the whole-dictionary operations. All operations are stateless and may run
// on any thread.

#include "platform/Error.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace sv {

// The numbers are those of the stored data's platform, so that error details read the same.
enum class SearchPathDirectory {
    Application = 1,
    Library = 5,
    Document = 9,
    Desktop = 12,
    Caches = 13,
    ApplicationSupport = 14,
    Downloads = 15,
    Movies = 17,
    Music = 18,
    Pictures = 19,
    Trash = 102,
};

namespace SearchPathDomain {
constexpr int User = 1;
constexpr int Local = 2;
constexpr int Network = 4;
constexpr int System = 8;
constexpr int All = 0x0ffff;
} // namespace SearchPathDomain

using ExtendedAttributeMap = QMap<QString, QByteArray>;

class FileManagerExtensions {
public:
    static inline const QString kResourceForkName = QStringLiteral("com.apple.ResourceFork");
    static inline const QString kDirectoryLocationDomain =
        QStringLiteral("DirectoryLocationDomain");

    // The folder of `directory` in the first domain of `domainMask` that has one (user first),
    // with `appendPathComponent` appended when given; missing folders are created (mode 0700).
    // No such folder: an error of domain "DirectoryLocationDomain", code 0, with the two
    // arguments under "NSSearchPathDirectory" and "NSSearchPathDomainMask".
    static Result<QString> findOrCreateDirectory(SearchPathDirectory directory, int domainMask,
                                                 const QString& appendPathComponent = {});
    // The application folder "$XDG_DATA_HOME/Skyvessel 5/" (trailing "/", mode 0700), created
    // on first use. A failure is logged; callers must then build no path on it.
    static Result<QString> applicationSupportDirectory();

    static Result<QStringList> extendedAttributeNamesAtPath(const QString& path, bool traverseLink);
    // True when the name is among the file's attributes (exact comparison).
    static Result<bool> hasExtendedAttribute(const QString& name, const QString& path,
                                             bool traverseLink);
    static Result<QByteArray> extendedAttribute(const QString& name, const QString& path,
                                                bool traverseLink);
    // Every attribute except the resource fork; an error as soon as one value cannot be read.
    static Result<ExtendedAttributeMap> extendedAttributesAtPath(const QString& path,
                                                                 bool traverseLink);
    // `mode`: ExtendedAttributes::kCreate / kReplace, or 0.
    static Status setExtendedAttribute(const QString& name, const QByteArray& value,
                                       const QString& path, bool traverseLink, int mode);
    static Status removeExtendedAttribute(const QString& name, const QString& path,
                                          bool traverseLink);
    // Sets every entry (mode 0). With `overwrite`, first removes the file's attributes that are
    // not in `attributes` (the resource fork excepted); when one of those removals fails,
    // nothing is set. Fails with the first error when any step failed.
    static Status setExtendedAttributes(const ExtendedAttributeMap& attributes, const QString& path,
                                        bool traverseLink, bool overwrite);
};

} // namespace sv
