#include "PythonRun.h"
#include "TestEnvironment.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace sv;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = test::makeFolder(QStringLiteral("defaults-%1").arg(++s_counter));
        m_path = m_folder + QStringLiteral("/net.lumeno.Skyvessel.plist");
    }
    std::unique_ptr<UserDefaults> open() const { return std::make_unique<UserDefaults>(m_path); }

    QStringList damagedCopies() const {
        return QDir(m_folder).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    }

    QString m_folder;
    QString m_path;
    static inline int s_counter = 0;
};

// Collects the keys of UserDefaultsDidChange notes posted by one defaults object.
struct ChangeLog {
    explicit ChangeLog(const UserDefaults& defaults)
        : m_observer(notes::UserDefaultsDidChange, [this, &defaults](const Notification& note) {
            if (note.object != &defaults)
                return;
            std::lock_guard lock(m_mutex);
            m_keys << note.userInfo.value(QStringLiteral("key")).toString();
        }) {}
    QStringList take() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_keys, {});
    }
    std::mutex m_mutex;
    QStringList m_keys;
    ScopedObserver m_observer;
};

} // namespace

TEST_F(UserDefaultsTest, PersistentValuesOverrideRegisteredOnes) {
    auto d = open();
    d->registerDefaults({{QStringLiteral("padding"), 125}, {QStringLiteral("shadow"), true}});
    EXPECT_EQ(d->integerForKey(QStringLiteral("padding")), 125);
    EXPECT_TRUE(d->contains(QStringLiteral("shadow")));
    EXPECT_FALSE(QFileInfo::exists(m_path)); // registration is never written

    d->setInteger(QStringLiteral("padding"), 10);
    EXPECT_EQ(d->integerForKey(QStringLiteral("padding")), 10);
    EXPECT_EQ(d->persistentDomain(), (Dict{{QStringLiteral("padding"), qint64(10)}}));
    EXPECT_EQ(d->dictionaryRepresentation(),
              (Dict{{QStringLiteral("padding"), qint64(10)}, {QStringLiteral("shadow"), true}}));

    d->remove(QStringLiteral("padding"));
    EXPECT_EQ(d->integerForKey(QStringLiteral("padding")), 125);
    EXPECT_TRUE(d->persistentDomain().isEmpty());
    d->setObject(QStringLiteral("shadow"), QVariant()); // nothing persistent to remove
    EXPECT_TRUE(d->boolForKey(QStringLiteral("shadow")));
}

TEST_F(UserDefaultsTest, TypedReadersFollowTheReadingRules) {
    auto d = open();
    struct Case {
        QVariant stored;
        bool asBool;
        qint64 asInt;
        QString asString;
    };
    const QList<Case> cases{
        {QVariant(), false, 0, QString()},
        {QStringLiteral("YES"), true, 0, QStringLiteral("YES")},
        {QStringLiteral("true"), true, 0, QStringLiteral("true")},
        {QStringLiteral("no"), false, 0, QStringLiteral("no")},
        {QStringLiteral("12abc"), true, 12, QStringLiteral("12abc")},
        {QStringLiteral("0"), false, 0, QStringLiteral("0")},
        {qint64(7), true, 7, QStringLiteral("7")},
        {3.5, true, 3, QStringLiteral("3.5")},
        {true, true, 1, QStringLiteral("1")},
        {QByteArray("x"), false, 0, QString()},
        {QVariantList{1}, false, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        d->setObject(QStringLiteral("k"), c.stored);
        EXPECT_EQ(d->boolForKey(QStringLiteral("k")), c.asBool);
        EXPECT_EQ(d->integerForKey(QStringLiteral("k")), c.asInt);
        EXPECT_EQ(d->stringForKey(QStringLiteral("k")), c.asString);
    }
    d->setData(QStringLiteral("data"), QByteArray("\x01\x02", 2));
    EXPECT_EQ(d->dataForKey(QStringLiteral("data")), QByteArray("\x01\x02", 2));
    EXPECT_TRUE(d->dictForKey(QStringLiteral("data")).isEmpty());
    d->setDouble(QStringLiteral("real"), 2.0);
    EXPECT_EQ(d->object(QStringLiteral("real")).typeId(), QMetaType::Double);
}

TEST_F(UserDefaultsTest, WritesAreVisibleToAnotherInstanceAtOnce) {
    auto first = open();
    auto second = open();
    ChangeLog secondChanges(*second);
    EXPECT_FALSE(second->contains(QStringLiteral("name")));

    first->setString(QStringLiteral("name"), QStringLiteral("Zoë"));
    first->setObject(QStringLiteral("nested"),
                     QVariantMap{{QStringLiteral("list"), QVariantList{1, QStringLiteral("two")}}});
    EXPECT_EQ(second->stringForKey(QStringLiteral("name")), QStringLiteral("Zoë"));
    EXPECT_EQ(second->dictForKey(QStringLiteral("nested")).value(QStringLiteral("list")),
              QVariant(QVariantList{qint64(1), QStringLiteral("two")}));
    // The second instance noticed the change on disk and announced it.
    EXPECT_EQ(secondChanges.take(),
              (QStringList{QStringLiteral("name"), QStringLiteral("nested")}));

    // A change by the second one is merged, not lost, when the first writes again.
    second->setBool(QStringLiteral("flag"), true);
    first->setInteger(QStringLiteral("count"), 3);
    auto third = open();
    EXPECT_EQ(third->persistentDomain().keys(),
              (QStringList{QStringLiteral("count"), QStringLiteral("flag"), QStringLiteral("name"),
                           QStringLiteral("nested")}));
}

TEST_F(UserDefaultsTest, TheFileIsAnXmlListOnlyTheOwnerCanRead) {
    auto d = open();
    d->setString(QStringLiteral("text"), QStringLiteral("Grüße <&>"));
    d->setInteger(QStringLiteral("int"), -42);
    d->setBool(QStringLiteral("flag"), true);
    d->setDouble(QStringLiteral("real"), 0.5);
    d->setData(QStringLiteral("data"), QByteArray("\xde\xad", 2));
    d->setObject(QStringLiteral("date"), QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC));
    d->setObject(QStringLiteral("list"), QVariantList{QVariantMap{{QStringLiteral("a"), 1}}});

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray bytes = test::readFile(m_path);
    EXPECT_TRUE(bytes.startsWith("<?xml"));
    const auto run = test::python(QStringLiteral(R"(
import sys, plistlib, datetime
d = plistlib.load(open(sys.argv[1], 'rb'))
assert d == {'text': 'Grüße <&>', 'int': -42, 'flag': True, 'real': 0.5, 'data': b'\xde\xad',
             'date': datetime.datetime(2024, 2, 29, 12, 0), 'list': [{'a': 1}]}, d
print('ok')
)"),
                                  {}, {m_path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), "ok");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(m_folder).entryList({QStringLiteral("*.tmp-*")}, QDir::Files), QStringList());
}

TEST_F(UserDefaultsTest, ReadsAFileWrittenByAnotherProgram) {
    const auto run = test::python(QStringLiteral(R"(
import sys, plistlib
plistlib.dump({'shortener_5': 3, 'name': 'x'}, open(sys.argv[1], 'wb'))
)"),
                                  {}, {m_path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    auto d = open();
    EXPECT_EQ(d->integerForKey(QStringLiteral("shortener_5")), 3);
    // Replaced behind its back: the next read sees the new content.
    test::python(QStringLiteral(R"(
import sys, plistlib
plistlib.dump({'shortener_5': 4}, open(sys.argv[1], 'wb'), fmt=plistlib.FMT_BINARY)
)"),
                 {}, {m_path});
    EXPECT_EQ(d->integerForKey(QStringLiteral("shortener_5")), 4);
    EXPECT_FALSE(d->contains(QStringLiteral("name")));
}

TEST_F(UserDefaultsTest, ADamagedFileReadsEmptyAndIsKeptBeforeItIsReplaced) {
    const QByteArray garbage("<?xml version=\"1.0\"?><plist><dict><key>conn");
    test::writeFile(m_path, garbage);
    auto d = open();
    EXPECT_FALSE(d->damage()); // nothing read yet
    EXPECT_FALSE(d->contains(QStringLiteral("connections")));
    EXPECT_TRUE(d->persistentDomain().isEmpty());
    // Reading never touches the file, but the damage is kept for whoever reports it.
    EXPECT_EQ(test::readFile(m_path), garbage);
    EXPECT_TRUE(d->synchronize().ok());
    EXPECT_EQ(test::readFile(m_path), garbage);
    EXPECT_TRUE(damagedCopies().isEmpty());
    ASSERT_TRUE(d->damage());
    EXPECT_EQ(d->damage()->path, m_path);
    EXPECT_FALSE(d->damage()->reason.isEmpty());
    EXPECT_TRUE(d->damage()->keptAs.isEmpty());

    d->setString(QStringLiteral("fresh"), QStringLiteral("value"));
    const QStringList copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(test::readFile(m_folder + QLatin1Char('/') + copies.first()), garbage);
    ASSERT_TRUE(d->damage());
    EXPECT_EQ(d->damage()->keptAs, m_folder + QLatin1Char('/') + copies.first());
    auto reopened = open();
    EXPECT_EQ(reopened->persistentDomain(),
              (Dict{{QStringLiteral("fresh"), QStringLiteral("value")}}));

    // A root that is not a dictionary counts as damaged as well.
    test::writeFile(m_path, plist::write(QVariantList{1, 2}, plist::Format::Xml));
    EXPECT_TRUE(reopened->persistentDomain().isEmpty());
    reopened->setBool(QStringLiteral("again"), true);
    EXPECT_EQ(damagedCopies().size(), 2);
}

TEST_F(UserDefaultsTest, ChangesAreAnnouncedOncePerActualChange) {
    auto d = open();
    ChangeLog changes(*d);
    d->setString(QStringLiteral("a"), QStringLiteral("1"));
    d->setString(QStringLiteral("a"), QStringLiteral("1")); // same value: no note
    d->setInteger(QStringLiteral("b"), 1);
    d->setDouble(QStringLiteral("b"), 1.0); // another kind is a change
    d->remove(QStringLiteral("a"));
    d->remove(QStringLiteral("missing"));
    EXPECT_EQ(changes.take(), (QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                           QStringLiteral("b"), QStringLiteral("a")}));

    // Observers run outside the lock, so they may use the defaults themselves.
    QString seen;
    ScopedObserver reentrant(notes::UserDefaultsDidChange, [&](const Notification& note) {
        if (note.object == d.get())
            seen = d->stringForKey(note.userInfo.value(QStringLiteral("key")).toString());
    });
    d->setString(QStringLiteral("c"), QStringLiteral("nested read"));
    EXPECT_EQ(seen, QStringLiteral("nested read"));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    auto shared = open();
    auto other = open(); // a second object on the same file, as a second process would be
    const int threads = 8, keysPerThread = 40;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            UserDefaults& target = t % 2 ? *other : *shared;
            for (int k = 0; k < keysPerThread; ++k) {
                const QString key = QStringLiteral("t%1-k%2").arg(t).arg(k);
                target.setInteger(key, t * 1000 + k);
                EXPECT_EQ(target.integerForKey(key), t * 1000 + k);
            }
        });
    }
    for (auto& w : workers)
        w.join();
    auto fresh = open();
    const Dict all = fresh->persistentDomain();
    EXPECT_EQ(all.size(), threads * keysPerThread);
    for (int t = 0; t < threads; ++t)
        for (int k = 0; k < keysPerThread; ++k)
            EXPECT_EQ(all.value(QStringLiteral("t%1-k%2").arg(t).arg(k)).toLongLong(),
                      t * 1000 + k);
}

TEST_F(UserDefaultsTest, UpdatesFromSeveralWritersLoseNoEdit) {
    // Each edit reads the list, appends and writes it back; a second object on the same file
    // stands for another process.
    auto shared = open();
    auto other = open();
    const int threads = 6, editsPerThread = 20;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            UserDefaults& target = t % 2 ? *other : *shared;
            for (int k = 0; k < editsPerThread; ++k) {
                const Status s = target.update([&](Dict& values) {
                    List items = dict::toList(values.value(QStringLiteral("items")));
                    items << QStringLiteral("t%1-k%2").arg(t).arg(k);
                    values.insert(QStringLiteral("items"), items);
                    return Status();
                });
                EXPECT_TRUE(s.ok());
            }
        });
    }
    for (auto& w : workers)
        w.join();
    QStringList items;
    for (const QVariant& v : open()->arrayForKey(QStringLiteral("items")))
        items << v.toString();
    EXPECT_EQ(items.size(), threads * editsPerThread);
    items.removeDuplicates();
    EXPECT_EQ(items.size(), threads * editsPerThread);
}

TEST_F(UserDefaultsTest, AnUpdateThatFailsLeavesStoreAndFileAsTheyWere) {
    const Error refusal = makeError(kAppErrorDomain, 7, QStringLiteral("refused"));
    const QList<std::pair<const char*, UserDefaults::Change>> cases = {
        {"refused by the change",
         [&](Dict& values) {
             values.insert(QStringLiteral("kept"), QStringLiteral("changed"));
             return Status(refusal);
         }},
        {"a value of no stored kind",
         [](Dict& values) {
             values.insert(QStringLiteral("kept"), QStringLiteral("changed"));
             values.insert(QStringLiteral("size"), QVariant::fromValue(QSize(1, 1)));
             return Status();
         }},
    };
    auto d = open();
    d->setString(QStringLiteral("kept"), QStringLiteral("before"));
    const QByteArray file = test::readFile(m_path);
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        const Status s = d->update(change);
        ASSERT_FALSE(s.ok());
        EXPECT_FALSE(s.error().message.isEmpty());
        EXPECT_EQ(d->stringForKey(QStringLiteral("kept")), QStringLiteral("before"));
        EXPECT_FALSE(d->contains(QStringLiteral("size")));
        EXPECT_EQ(test::readFile(m_path), file);
    }

    // A write that fails (the folder cannot be made while a file stands in its place) is
    // undone in memory too, so no later write carries it to the file.
    const QString blocked = m_folder + QStringLiteral("/blocked");
    test::writeFile(blocked, "not a folder");
    UserDefaults unwritable(blocked + QStringLiteral("/defaults.plist"));
    const Status s = unwritable.update([](Dict& values) {
        values.insert(QStringLiteral("added"), true);
        return Status();
    });
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(unwritable.contains(QStringLiteral("added")));
    QFile::remove(blocked);
    unwritable.setBool(QStringLiteral("later"), true);
    UserDefaults reread(blocked + QStringLiteral("/defaults.plist"));
    EXPECT_TRUE(reread.boolForKey(QStringLiteral("later")));
    EXPECT_FALSE(reread.contains(QStringLiteral("added")));
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedAndRetried) {
    // The folder cannot be created while a file stands in its place.
    const QString blocked = m_folder + QStringLiteral("/blocked");
    test::writeFile(blocked, "not a folder");
    UserDefaults d(blocked + QStringLiteral("/defaults.plist"));
    d.setString(QStringLiteral("kept"), QStringLiteral("in memory"));
    EXPECT_EQ(d.stringForKey(QStringLiteral("kept")), QStringLiteral("in memory"));
    Status s = d.synchronize();
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(s.error().message.isEmpty());

    QFile::remove(blocked);
    EXPECT_TRUE(d.synchronize().ok());
    UserDefaults reread(blocked + QStringLiteral("/defaults.plist"));
    EXPECT_EQ(reread.stringForKey(QStringLiteral("kept")), QStringLiteral("in memory"));
}

TEST_F(UserDefaultsTest, UnsupportedValuesAreNotStored) {
    auto d = open();
    d->setString(QStringLiteral("k"), QStringLiteral("before"));
    d->setObject(QStringLiteral("k"), QVariant::fromValue(QSize(1, 1)));
    EXPECT_EQ(d->stringForKey(QStringLiteral("k")), QStringLiteral("before"));
}

TEST(UserDefaultsStandard, LivesInTheConfigFolder) {
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") +
                             QStringLiteral("/Skyvessel 5/net.lumeno.Skyvessel.plist");
    EXPECT_EQ(UserDefaults::standard().filePath(), expected);
    UserDefaults::standard().setBool(QStringLiteral("isUploading"), false);
    EXPECT_TRUE(QFileInfo::exists(expected));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(expected).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
