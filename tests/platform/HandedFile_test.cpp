// Files handed in from outside: only regular files and folders, nothing of /proc, /sys or /dev
// (a link into them included), and a FIFO is judged without being opened.
#include "TestEnvironment.h"
#include "platform/HandedFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

using namespace sv;

TEST(HandedFile, OnlyRegularFilesAndFoldersOutsideTheSystemsFoldersAreTaken) {
    const QString regular = test::writeFile(QStringLiteral("handed/a.txt"), "a");
    const QString folder = test::makeFolder(QStringLiteral("handed/folder"));
    const QString fifo = test::home() + QStringLiteral("/handed/fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString intoProc = test::home() + QStringLiteral("/handed/environ");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/environ"), intoProc));
    const QString intoDev = test::home() + QStringLiteral("/handed/zero");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), intoDev));

    using handedfile::Folders;
    struct Row {
        const char* name;
        QString path;
        Folders folders;
        int refusal; // 0: taken
    } rows[] = {
        {"a regular file", regular, Folders::Refused, 0},
        {"a folder where folders are taken", folder, Folders::Taken, 0},
        {"a folder where they are not", folder, Folders::Refused, handedfile::kFolder},
        {"a FIFO", fifo, Folders::Taken, handedfile::kNotRegular},
        {"a device", QStringLiteral("/dev/zero"), Folders::Taken, handedfile::kSystemFile},
        {"a link to a device", intoDev, Folders::Taken, handedfile::kSystemFile},
        {"the environment", QStringLiteral("/proc/self/environ"), Folders::Taken,
         handedfile::kSystemFile},
        {"a link to it", intoProc, Folders::Taken, handedfile::kSystemFile},
        {"a folder of /sys", QStringLiteral("/sys/kernel"), Folders::Taken,
         handedfile::kSystemFile},
        {"/dev itself", QStringLiteral("/dev"), Folders::Taken, handedfile::kSystemFile},
        {"the way round", QStringLiteral("/tmp/../proc/self/status"), Folders::Taken,
         handedfile::kSystemFile},
        {"nothing there", test::home() + QStringLiteral("/handed/none"), Folders::Taken,
         handedfile::kMissing},
        {"a relative path", QStringLiteral("handed/a.txt"), Folders::Taken, handedfile::kMissing},
        {"a NUL inside", regular + QChar(0) + QStringLiteral("x"), Folders::Taken,
         handedfile::kMissing},
        {"empty", QString(), Folders::Taken, handedfile::kMissing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Status taken = handedfile::check(row.path, row.folders);
        EXPECT_EQ(taken.ok() ? 0 : taken.error().code, row.refusal)
            << (taken.ok() ? std::string() : taken.error().message.toStdString());
        if (!taken.ok()) {
            EXPECT_NE(taken.error().message.indexOf(row.path), -1)
                << taken.error().message.toStdString();
        }
    }
}

TEST(HandedFile, TheRefusalSaysWhyAndNamesThePath) {
    const QString fifo = test::home() + QStringLiteral("/refused-fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Row {
        QString path;
        QString title;
    } rows[] = {
        {fifo, QStringLiteral("Cannot upload file: Not a regular file or folder.")},
        {QStringLiteral("/proc/self/environ"),
         QStringLiteral("Cannot upload file: Files of the system are not uploaded.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        const Status taken = handedfile::check(row.path);
        ASSERT_FALSE(taken);
        const Alert alert = handedfile::refusalAlert(taken.error());
        EXPECT_EQ(alert.title, row.title);
        EXPECT_EQ(alert.text, row.path);
        EXPECT_EQ(alert.identifier, QStringLiteral("upload.refusedFile"));
        EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("Close")});
    }
    EXPECT_EQ(handedfile::check(fifo).error().message,
              fifo + QStringLiteral(" is neither a regular file nor a folder."));
}
