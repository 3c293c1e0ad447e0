#pragma once

// Log files in one folder (mode 0700): "<base>-yyyyMMdd-HHmmss-zzz.log" (UTC time of creation,
// so names sort by age), each mode 0600. A new file is started when the current one is older
// than the roll interval or larger than the size limit; afterwards only the newest
// `maximumFiles` files are kept. A file started less than one interval ago is continued after a
// restart. Not thread-safe: the log writer thread owns it.

#include "platform/Error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace sv {

class RotatingLogFile {
public:
    struct Options {
        QString folder;
        QString baseName = QStringLiteral("skyvessel");
        qint64 rollIntervalSeconds = 691200; // eight days
        int maximumFiles = 8;
        // Guards the disk against a runaway logger between two time-based rolls.
        qint64 maximumFileSize = 16 * 1024 * 1024;
        std::function<QDateTime()> clock; // UTC now; empty = the system clock
    };

    explicit RotatingLogFile(Options options);
    ~RotatingLogFile();
    RotatingLogFile(const RotatingLogFile&) = delete;
    RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    // Appends the bytes to the current file, rolling first when it is due. After a failure the
    // file is reopened at the next call; the bytes of a failed call are lost.
    Status append(const QByteArray& bytes);
    QString currentPath() const { return m_path; }
    QString folder() const { return m_options.folder; }
    // Paths of the log files of this base name in the folder, oldest first.
    QStringList logFiles() const;

private:
    QDateTime now() const;
    Status ensureOpen();
    Status openExisting(const QString& path, const QDateTime& created);
    Status openNew();
    void close();
    void prune();
    QDateTime creationTimeOf(const QString& fileName) const;

    Options m_options;
    int m_fd = -1;
    QString m_path;
    QDateTime m_created;
    qint64 m_size = 0;
};

} // namespace sv
