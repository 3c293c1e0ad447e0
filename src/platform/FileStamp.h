#pragma once

// What identifies one version of a file, for caches that read a file again only when it changed:
// a replacement by rename gives a new inode, an edit in place changes the time or the size.
//
// A freed inode number can come back at once, and the file system dates files with a coarse
// clock, so two replacements of the same size in quick succession could look alike. Writers that
// replace a file therefore date the new one with stampAsNewVersion() before the rename.

#include <QString>
#include <QtGlobal>

struct stat;

namespace sv {

struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampFrom(const struct stat& st);
FileStamp stampOf(const QString& path); // not existing when it cannot be examined
FileStamp stampOf(int fd);

// Sets the modification time of the open file `fd`, which is about to replace `replaced`, to the
// current time at full precision and later than that of the file it replaces.
void stampAsNewVersion(int fd, const QString& replaced);

} // namespace sv
