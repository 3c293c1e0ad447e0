#pragma once

// Writing inside a folder that other programs and computers also write (the sync folder): a
// symbolic link placed there in place of one of its folders must not carry a write, a rename or
// a removal to wherever the link points. The root is taken as it is (the user chose it, link or
// not); every folder below it is opened from its parent's descriptor without following a link
// (O_NOFOLLOW | O_DIRECTORY), and a missing one is made there (mkdirat). Files are then written,
// replaced and removed through that folder's descriptor only (openat, renameat, unlinkat), so
// nothing below the root can be swapped for a link between the check and the write.

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sv {

inline const QString kFolderBelowErrorDomain = QStringLiteral("net.lumeno.Skyvessel.FolderBelow");

class FolderBelow {
public:
    enum ErrorCode { Missing = 1, NotAFolder = 2, BadName = 3, Failed = 4 };

    // `relative` ("History/Skyvessel6/<device>", "" for the root itself) below `root`. With
    // `create`, missing folders on the way are made. A part that is a symbolic link or no
    // folder is refused (NotAFolder) with a message naming it.
    static Result<FolderBelow> open(const QString& root, const QString& relative, bool create);

    FolderBelow(FolderBelow&& other) noexcept;
    FolderBelow& operator=(FolderBelow&& other) noexcept;
    FolderBelow(const FolderBelow&) = delete;
    FolderBelow& operator=(const FolderBelow&) = delete;
    ~FolderBelow();

    // The folder's path as opened (root + "/" + relative).
    const QString& path() const { return m_path; }

    // Replaces the file `name` (a plain name) as one step: the bytes go to a new hidden file of
    // this folder (O_EXCL | O_NOFOLLOW), are flushed, and it is renamed over `name`, which is
    // replaced even when it is a link (the link, never what it points to). A failure leaves the
    // old file as it was.
    Status writeFile(const QString& name, const QByteArray& bytes, int mode = 0600) const;
    // Removes the file `name` (a link is removed itself); a missing file is no failure.
    Status removeFile(const QString& name) const;
    // The names of the regular files in the folder (links and other kinds left out).
    QStringList fileNames() const;

private:
    FolderBelow(int fd, QString path)
        : m_fd(fd)
        , m_path(std::move(path)) {}

    int m_fd = -1;
    QString m_path;
};

} // namespace sv
