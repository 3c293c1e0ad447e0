// The watch of the legacy screenshot folder: which files it hands over, and that each picture
// goes once however the file system reports it. Most cases drive the watch's own looks at the
// folder (scan, settle) with a settle interval of 0, so that nothing depends on timing; the last
// one runs the file-system watcher in the event loop.
#include "TestEnvironment.h"
#include "app/ScreenshotFolderWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct LegacyFolderWatch : ::testing::Test {
    void SetUp() override {
        folder = QFileInfo(makeFolder(QStringLiteral("shots-") +
                                      QUuid::createUuid().toString(QUuid::Id128)))
                     .canonicalFilePath();
        watch.setSettleInterval(0);
    }
    QString put(const QString& name, const QByteArray& bytes = "\x89PNG picture") const {
        QFile file(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(bytes);
        return file.fileName();
    }
    bool rename(const QString& from, const QString& to) const {
        return QFile::rename(folder + QLatin1Char('/') + from, folder + QLatin1Char('/') + to);
    }
    // Two looks: the first sees the file, the second finds it unchanged.
    void look() {
        watch.scan();
        watch.settle();
        watch.settle();
    }

    QString folder;
    QStringList uploaded;
    ScreenshotFolderWatch watch{[this](const QString& path) { uploaded << path; }};
};

TEST_F(LegacyFolderWatch, OnlyNewPicturesInTheFolderItselfAreHandedOver) {
    put(QStringLiteral("before.png"));
    watch.watch(folder);
    ASSERT_EQ(watch.folder(), folder);
    put(QStringLiteral("notes.txt"));
    put(QStringLiteral(".hidden.png"));
    QDir(folder).mkdir(QStringLiteral("sub"));
    put(QStringLiteral("sub/inner.png"));
    // A link to a picture elsewhere is not the folder's.
    const QString outside = writeFile(
        QStringLiteral("elsewhere-%1.png").arg(QUuid::createUuid().toString(QUuid::Id128)),
        "\x89PNG outside");
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link.png")));
    const QString shot = put(QStringLiteral("Screenshot 1.PNG"));
    look();
    EXPECT_EQ(uploaded, QStringList{shot});
    look();
    EXPECT_EQ(uploaded.size(), 1) << "a picture goes once";
}

TEST_F(LegacyFolderWatch, AFileStillBeingWrittenWaitsUntilItsSizeSettles) {
    watch.watch(folder);
    put(QStringLiteral("growing.png"), "");
    watch.scan();
    watch.settle();
    watch.settle();
    EXPECT_TRUE(uploaded.isEmpty()) << "an empty file is not a picture yet";
    put(QStringLiteral("growing.png"), "part one");
    watch.settle();
    EXPECT_TRUE(uploaded.isEmpty());
    put(QStringLiteral("growing.png"), "part two");
    watch.settle();
    EXPECT_TRUE(uploaded.isEmpty()) << "it grew since the last look";
    watch.settle();
    EXPECT_EQ(uploaded.size(), 1);
    EXPECT_EQ(watch.pendingCount(), 0);
}

TEST_F(LegacyFolderWatch, AWriteUnderATemporaryNameAndARenameMakeOneUpload) {
    watch.watch(folder);
    struct Case {
        const char* temporary;
        const char* final;
        bool settleBetween; // the temporary name settles (and goes) before the rename
    };
    for (const Case& c :
         {Case{".tmp-1", "one.png", false}, Case{"two.png.part", "two.png", false},
          Case{"three-tmp.png", "three.png", false}, Case{"four.png", "four-renamed.png", true}}) {
        SCOPED_TRACE(c.final);
        uploaded.clear();
        put(QString::fromLatin1(c.temporary));
        watch.scan();
        if (c.settleBetween) {
            watch.settle();
            watch.settle();
        }
        ASSERT_TRUE(rename(QString::fromLatin1(c.temporary), QString::fromLatin1(c.final)));
        look();
        look();
        ASSERT_EQ(uploaded.size(), 1) << uploaded.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(QFileInfo(uploaded.first()).fileName(),
                  QString::fromLatin1(c.settleBetween ? c.temporary : c.final));
    }
}

TEST_F(LegacyFolderWatch, APictureRemovedAfterItsUploadFreesItsPlaceForTheNextOne) {
    watch.watch(folder);
    const QString first = put(QStringLiteral("a.png"));
    look();
    ASSERT_EQ(uploaded.size(), 1);
    ASSERT_TRUE(QFile::remove(first));
    watch.scan();
    // The next picture may well get the freed inode, even under the same name.
    put(QStringLiteral("a.png"), "\x89PNG another");
    look();
    EXPECT_EQ(uploaded.size(), 2);
}

TEST_F(LegacyFolderWatch, StoppingOrAMissingFolderWatchesNothing) {
    watch.watch(folder + QStringLiteral("/missing"));
    EXPECT_FALSE(watch.isWatching());
    watch.watch(folder);
    ASSERT_TRUE(watch.isWatching());
    put(QStringLiteral("pending.png"));
    watch.scan();
    watch.stop();
    watch.settle();
    look();
    EXPECT_TRUE(uploaded.isEmpty());
    EXPECT_FALSE(watch.isWatching());
}

TEST_F(LegacyFolderWatch, TheFileSystemWatcherDrivesTheWatchInTheEventLoop) {
    watch.setSettleInterval(200);
    watch.watch(folder);
    put(QStringLiteral(".incoming"));
    ASSERT_TRUE(rename(QStringLiteral(".incoming"), QStringLiteral("shot.png")));
    ASSERT_TRUE(waitUntil(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return !uploaded.isEmpty() && watch.pendingCount() == 0;
        },
        30000));
    EXPECT_EQ(uploaded, QStringList{folder + QStringLiteral("/shot.png")});
}

} // namespace
