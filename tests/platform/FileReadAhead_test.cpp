// The read-ahead under SFTP uploads: a file several times the ring's size comes out whole and
// in order through the doubly mapped ring, whatever stretches the transfer takes at a time, and
// a file that is shorter than announced (it shrank meanwhile) ends in a failure, not in bytes
// that were never read.
#include "platform/FileReadAhead.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

using namespace sv;

namespace {

QByteArray patterned(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    std::mt19937 random(7);
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

int openFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return -1;
    file.close();
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
}

} // namespace

TEST(FileReadAhead, AFileLargerThanTheRingComesOutWholeInAnyStretches) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray content = patterned(21 * 1024 * 1024 + 12345);
    const int fd = openFile(folder.filePath(QStringLiteral("big")), content);
    ASSERT_GE(fd, 0);
    {
        FileReadAhead ahead(fd, content.size());
        ASSERT_FALSE(ahead.failed());
        // Stretches of changing lengths, some across the ring's end; what was taken is released
        // a little late, as acknowledgements come in behind the writes.
        const size_t most[] = {30000, 2 * 1024 * 1024, 1, 777777, 4096};
        qint64 at = 0;
        qint64 released = 0;
        QByteArray seen;
        for (int i = 0; at < content.size(); ++i) {
            const size_t n = ahead.readable(at, most[i % 5]);
            ASSERT_GT(n, 0u) << "at " << at;
            ASSERT_LE(n, most[i % 5]);
            seen.append(ahead.data(at), qsizetype(n));
            at += qint64(n);
            if (i % 3 == 2) {
                released = at;
                ahead.release(released);
            }
        }
        EXPECT_EQ(seen.size(), content.size());
        EXPECT_TRUE(seen == content);
    }
    ::close(fd);
}

TEST(FileReadAhead, AFileShorterThanAnnouncedFailsAtItsEnd) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray content = patterned(3 * 1024 * 1024);
    const int fd = openFile(folder.filePath(QStringLiteral("short")), content);
    ASSERT_GE(fd, 0);
    {
        FileReadAhead ahead(fd, content.size() + 100);
        qint64 at = 0;
        while (const size_t n = ahead.readable(at, 1024 * 1024)) {
            EXPECT_EQ(QByteArray(ahead.data(at), qsizetype(n)), content.mid(at, qsizetype(n)));
            at += qint64(n);
            ahead.release(at);
        }
        EXPECT_EQ(at, content.size());
    }
    ::close(fd);
}

TEST(FileReadAhead, StopsWhenTheTransferEndsEarly) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray content = patterned(20 * 1024 * 1024);
    const int fd = openFile(folder.filePath(QStringLiteral("cancelled")), content);
    ASSERT_GE(fd, 0);
    {
        // The ring fills and the reading thread waits for room that never comes: leaving must
        // not wait for it.
        FileReadAhead ahead(fd, content.size());
        ASSERT_GT(ahead.readable(0, 1024), 0u);
    }
    ::close(fd);
}
