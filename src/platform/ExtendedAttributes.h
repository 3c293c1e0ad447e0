#pragma once

// Extended attributes of files through the Linux system calls (listxattr, getxattr, setxattr,
// removexattr, and their l* forms that act on a symbolic link itself when `traverseLink` is
// false).
//
// Names: Linux keeps ordinary attributes in the "user." namespace, while the application uses
// bare names such as "com.apple.metadata:kMDItemWhereFroms". A name that does not start with
// one of the Linux namespaces ("user.", "trusted.", "security.", "system.") is stored as
// "user." + name, and a listed "user.X" is reported as "X" (unless X itself starts with a
// namespace prefix, which keeps the round trip exact). So "foo" and "user.foo" name the same
// attribute, and names in the other namespaces pass through unchanged.
//
// Errors: domain "NSPOSIXErrorDomain", code = errno, and in `info` the keys "error" (the
// system's text), "function" ("listxattr", "getxattr", "setxattr" or "removexattr"), ":path",
// ":traverseLink" and, where they apply, ":name", ":value.length" and ":mode".

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sv {

class ExtendedAttributes {
public:
    // Option bits of setValue (the system's values).
    static constexpr int kCreate = 1;  // fail when the attribute exists
    static constexpr int kReplace = 2; // fail when it does not

    static QByteArray systemName(const QString& name);
    static QString applicationName(const QByteArray& systemName);

    // Application names in the file system's order; empty when the file has none.
    static Result<QStringList> names(const QString& path, bool traverseLink);
    static Result<QByteArray> value(const QString& name, const QString& path, bool traverseLink);
    static Status setValue(const QString& name, const QByteArray& value, const QString& path,
                           bool traverseLink, int mode = 0);
    static Status remove(const QString& name, const QString& path, bool traverseLink);
};

} // namespace sv
