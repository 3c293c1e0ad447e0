#include "platform/FileStamp.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>
#include <time.h>

namespace sv {

FileStamp stampFrom(const struct stat& st) {
    return FileStamp{true, static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                     static_cast<qint64>(st.st_size),
                     static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

FileStamp stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return stampFrom(st);
}

FileStamp stampOf(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return stampFrom(st);
}

void stampAsNewVersion(int fd, const QString& replaced) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    qint64 ns = static_cast<qint64>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const FileStamp old = stampOf(replaced);
    if (old.exists)
        ns = std::max(ns, old.mtimeNs + 1);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {ns / 1000000000LL, ns % 1000000000LL}};
    ::futimens(fd, times);
}

} // namespace sv
