// The sync folder: when it counts as signed in, its key-value store as a plain XML property list
// that another reader understands, changes that keep a damaged store and every change of
// concurrent writers, documents by plain name, and the conflict copies of sync tools ignored.
#include "PythonRun.h"
#include "TestEnvironment.h"
#include "platform/PropertyList.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <fcntl.h>
#include <functional>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace sv;

namespace {

class SyncFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = test::makeFolder(QStringLiteral("Shared Sync %1").arg(++s_count));
        ASSERT_TRUE(m_folder.setFolder(m_root));
    }
    QString store() const { return m_root + QStringLiteral("/kv.plist"); }

    static inline int s_count = 0;
    UserDefaults m_settings{test::home() + QStringLiteral("/sync-settings.plist")};
    SyncFolder m_folder{m_settings};
    QString m_root;
};

} // namespace

TEST_F(SyncFolderTest, OnlyAnExistingWritableFolderNamedByItsAbsolutePathIsSignedIn) {
    EXPECT_EQ(m_folder.folder(), std::optional<QString>(QFileInfo(m_root).canonicalFilePath()));
    struct Case {
        const char* name;
        QString setting;
    };
    const QString file = test::writeFile(QStringLiteral("a file"), "x");
    const Case cases[] = {
        {"unset", QString()},
        {"relative", QStringLiteral("Shared Sync 1")},
        {"missing", test::home() + QStringLiteral("/gone")},
        {"a file", file},
    };
    for (const Case& c : cases) {
        m_settings.setString(SyncFolder::kFolderKey, c.setting);
        EXPECT_FALSE(m_folder.isSignedIn()) << c.name;
        EXPECT_TRUE(m_folder.storePath().isEmpty()) << c.name;
        const auto values = m_folder.values();
        ASSERT_FALSE(values) << c.name;
        EXPECT_EQ(values.error().code, SyncFolder::NotSignedIn) << c.name;
        EXPECT_FALSE(m_folder.writeDocument(QStringLiteral("a.html"), "x")) << c.name;
    }
    // Only a folder that can be chosen is kept; the choice before stays.
    ASSERT_TRUE(m_folder.setFolder(m_root));
    EXPECT_FALSE(m_folder.setFolder(file));
    EXPECT_FALSE(m_folder.setFolder(test::home() + QStringLiteral("/gone")));
    EXPECT_TRUE(m_folder.isSignedIn());
    ASSERT_TRUE(m_folder.setFolder(QString()));
    EXPECT_FALSE(m_settings.contains(SyncFolder::kFolderKey));
}

TEST_F(SyncFolderTest, AReadOnlyFolderIsNotSignedIn) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write into any folder";
    QFile::setPermissions(m_root, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(m_folder.isSignedIn());
    QFile::setPermissions(m_root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(SyncFolderTest, TheStoreIsAnXmlPropertyListOfTypedValuesThatPlistlibReads) {
    const auto empty = m_folder.values();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    ASSERT_TRUE(m_folder.update([&](Dict& values) -> Status {
        values.insert(QStringLiteral("when"), when);
        values.insert(QStringLiteral("text"), QStringLiteral("Grüße"));
        values.insert(QStringLiteral("count"), qint64(7));
        values.insert(QStringLiteral("on"), true);
        values.insert(QStringLiteral("bytes"), QByteArray("\x00\x01", 2));
        values.insert(QStringLiteral("nested"), Dict{{QStringLiteral("value"), 0.5}});
        return {};
    }));
    const QByteArray bytes = test::readFile(store());
    EXPECT_FALSE(plist::isBinary(bytes));
    const auto run = test::python(QStringLiteral(R"(
import datetime, plistlib, sys
d = plistlib.load(open(sys.argv[1], 'rb'))
assert d['when'] == datetime.datetime(2023, 11, 14, 22, 13, 20), d['when']
assert d['text'] == 'Grüße' and d['count'] == 7 and d['on'] is True
assert d['bytes'] == b'\x00\x01' and d['nested'] == {'value': 0.5}
)"),
                                  {}, {store()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    // A change sees what is stored and removes what it drops.
    ASSERT_TRUE(m_folder.update([](Dict& values) -> Status {
        EXPECT_EQ(values.value(QStringLiteral("count")).toLongLong(), 7);
        values.remove(QStringLiteral("count"));
        return {};
    }));
    const auto after = m_folder.values();
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->contains(QStringLiteral("count")));
    EXPECT_EQ(after->value(QStringLiteral("when")).toDateTime(), when);
}

TEST_F(SyncFolderTest, AFailedChangeAndADamagedStoreLeaveTheFileAsItWas) {
    ASSERT_TRUE(m_folder.update([](Dict& values) -> Status {
        values.insert(QStringLiteral("kept"), true);
        return {};
    }));
    const QByteArray before = test::readFile(store());
    EXPECT_FALSE(m_folder.update([](Dict& values) -> Status {
        values.clear();
        return makeError(kAppErrorDomain, 9, QStringLiteral("no"));
    }));
    EXPECT_EQ(test::readFile(store()), before);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut short", before.left(before.size() / 2)},
        {"empty", QByteArray()},
        {"no dictionary", plist::write(QVariantList{qint64(1)}, plist::Format::Xml)},
    };
    for (const Case& c : cases) {
        test::writeFile(store(), c.bytes);
        const auto read = m_folder.values();
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().code, SyncFolder::Damaged) << c.name;
        EXPECT_TRUE(read.error().message.contains(QStringLiteral("kv.plist"))) << c.name;
        bool changed = false;
        const Status s = m_folder.update([&](Dict&) -> Status {
            changed = true;
            return {};
        });
        EXPECT_FALSE(s) << c.name;
        EXPECT_FALSE(changed) << c.name;
        EXPECT_EQ(test::readFile(store()), c.bytes) << c.name;
    }
}

TEST_F(SyncFolderTest, ChangesFromManyThreadsAreAllKept) {
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i)
                ASSERT_TRUE(m_folder.update([&](Dict& values) -> Status {
                    const QString key = QStringLiteral("count");
                    values.insert(key, values.value(key).toLongLong() + 1);
                    values.insert(QStringLiteral("t%1").arg(t), i);
                    return {};
                }));
        });
    for (auto& thread : threads)
        thread.join();
    const auto values = m_folder.values();
    ASSERT_TRUE(values);
    EXPECT_EQ(values->value(QStringLiteral("count")).toLongLong(), kThreads * kEach);
    // Nothing but the store and its lock file is left beside it.
    EXPECT_EQ(QDir(m_root).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".kv.plist.lock"), QStringLiteral("kv.plist")}));
}

TEST_F(SyncFolderTest, AChangeWaitsForALockThatAnotherHoldsOnlyAWhile) {
    ASSERT_TRUE(m_folder.update([](Dict& values) -> Status {
        values.insert(QStringLiteral("kept"), true);
        return {};
    }));
    const QByteArray before = test::readFile(store());
    // Another program's lock (its own open file, as flock sees it).
    const int held =
        ::open(QFile::encodeName(m_root + QStringLiteral("/.kv.plist.lock")).constData(),
               O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    QElapsedTimer waited;
    waited.start();
    bool changed = false;
    const Status locked = m_folder.update([&](Dict&) -> Status {
        changed = true;
        return {};
    });
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error().code, SyncFolder::NotLocked);
    // Said as a sentence the user can act on, not as the system's error text.
    EXPECT_TRUE(locked.error().message.contains(QLatin1String("try again in a moment")))
        << locked.error().message.toStdString();
    EXPECT_FALSE(locked.error().message.contains(QString::fromLocal8Bit(std::strerror(EWOULDBLOCK))))
        << locked.error().message.toStdString();
    EXPECT_GE(waited.elapsed(), SyncFolder::kLockWaitMs);
    EXPECT_FALSE(changed);
    EXPECT_EQ(test::readFile(store()), before);

    // Let go while a change waits: the change goes through.
    std::thread letGo([held] {
        ::usleep(200 * 1000);
        ::close(held);
    });
    EXPECT_TRUE(m_folder.update([](Dict& values) -> Status {
        values.insert(QStringLiteral("after"), true);
        return {};
    }));
    letGo.join();
    EXPECT_EQ(m_folder.values().valueOr({}).value(QStringLiteral("after")), QVariant(true));
}

TEST_F(SyncFolderTest, DocumentsGoByPlainNameAndConflictCopiesAreIgnored) {
    ASSERT_TRUE(m_folder.writeDocument(QStringLiteral("page.html"), "<p>new</p>"));
    EXPECT_EQ(test::readFile(m_root + QStringLiteral("/Documents/page.html")), "<p>new</p>");
    ASSERT_TRUE(m_folder.writeDocument(QStringLiteral("page.html"), "<p>newer</p>"));
    EXPECT_EQ(QDir(m_root + QStringLiteral("/Documents")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("page.html")});
    EXPECT_EQ(*m_folder.readDocument(QStringLiteral("page.html")), "<p>newer</p>");

    for (const char* name : {"", ".", "..", "../kv.plist", "sub/page.html"}) {
        const QString n = QString::fromLatin1(name);
        EXPECT_FALSE(m_folder.writeDocument(n, "x")) << name;
        EXPECT_FALSE(m_folder.readDocument(n)) << name;
        EXPECT_FALSE(m_folder.hasDocument(n)) << name;
    }
    EXPECT_FALSE(QFile::exists(m_root + QStringLiteral("/sub")));

    // What sync tools leave beside the files is never read.
    test::writeFile(m_root + QStringLiteral("/Documents/other (conflicted copy).html"), "c");
    test::writeFile(m_root + QStringLiteral("/kv (conflicted copy).plist"),
                    plist::write(Dict{{QStringLiteral("stale"), true}}, plist::Format::Xml));
    test::writeFile(m_root + QStringLiteral("/kv.sync-conflict-20240101-000000-ABC.plist"),
                    plist::write(Dict{{QStringLiteral("stale"), true}}, plist::Format::Xml));
    EXPECT_FALSE(m_folder.hasDocument(QStringLiteral("other.html")));
    const auto missing = m_folder.readDocument(QStringLiteral("other.html"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, SyncFolder::Missing);
    const auto values = m_folder.values();
    ASSERT_TRUE(values);
    EXPECT_TRUE(values->isEmpty());
}

// What the folder holds is outside input: the store and a document are read only when they are
// regular files of the folder's own, no larger than their caps. Anything else fails at once with
// the reason, and a change never replaces it.
TEST_F(SyncFolderTest, OnlyRegularFilesOfTheFolderAreReadAndNeverMoreThanTheirCap) {
    const QString secret = test::writeFile(QStringLiteral("private/key"), "the user's own file");
    const QString outside = test::makeFolder(QStringLiteral("outside documents"));
    test::writeFile(QStringLiteral("outside documents/page.html"), "<p>outside</p>");
    ASSERT_TRUE(QDir().mkpath(m_root + QStringLiteral("/Documents")));
    const QString documents = m_root + QStringLiteral("/Documents");
    const struct {
        const char* what;
        std::function<bool(const QString&)> make;
        bool regular = false; // a regular file of the folder, only too large to read
    } cases[] = {
        {"a FIFO",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a link to /dev/zero", [](const QString& p) { return QFile::link("/dev/zero", p); }},
        {"a link to the user's file", [&](const QString& p) { return QFile::link(secret, p); }},
        {"a folder", [](const QString& p) { return QDir().mkpath(p); }},
        {"larger than its cap",
         [](const QString& p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(SyncFolder::kMaxStoreBytes + 1);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& path : {store(), documents + QStringLiteral("/page.html")}) {
            QFile::remove(path);
            QDir(path).removeRecursively();
            ASSERT_TRUE(c.make(path));
        }
        const Result<Dict> values = m_folder.values();
        ASSERT_FALSE(values);
        EXPECT_EQ(values.error().code, SyncFolder::Unreadable);
        EXPECT_FALSE(m_folder.update([](Dict& v) -> Status {
            v.insert(QStringLiteral("k"), 1);
            return {};
        }));
        EXPECT_EQ(m_folder.hasDocument(QStringLiteral("page.html")), c.regular);
        const Result<QByteArray> page =
            m_folder.readDocument(QStringLiteral("page.html"), SyncFolder::kMaxStoreBytes);
        EXPECT_FALSE(page);
    }
    // The document folder itself as a link leads nowhere else either.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    ASSERT_TRUE(QFile::link(outside, documents));
    EXPECT_FALSE(m_folder.hasDocument(QStringLiteral("page.html")));
    EXPECT_FALSE(m_folder.readDocument(QStringLiteral("page.html")));
    // A regular store still reads and changes.
    QFile::remove(store());
    EXPECT_TRUE(m_folder.update([](Dict& v) -> Status {
        v.insert(QStringLiteral("k"), qint64(1));
        return {};
    }));
    ASSERT_TRUE(m_folder.values());
    EXPECT_EQ(m_folder.values()->value(QStringLiteral("k")), QVariant(qint64(1)));
}
