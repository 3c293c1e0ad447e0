// The activity log: its file as an independent reader sees it, ordering, concurrent recording,
// clearing, damaged files, and the view model's filtering.

#include "TestEnvironment.h"
#include "platform/FileLock.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "store/ActivityLog.h"
#include "store/ActivityLogViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace sv {
namespace {

// Reads the archive with Python's plistlib and prints each event as JSON: the class chain of the
// root, then per event its keys and values (the UUID as hex, the date as reference seconds).
const char* kPythonReader = R"PY(
import json, plistlib, sys
p = plistlib.load(open(sys.argv[1], 'rb'))
assert p['$archiver'] == 'NSKeyedArchiver' and p['$version'] == 100000
objs = p['$objects']
def o(uid): return objs[uid.data]
root = o(p['$top']['root'])
out = {'rootClasses': o(root['$class'])['$classes'], 'events': []}
for ref in root['NS.objects']:
    e = o(ref)
    ev = {'class': o(e['$class'])['$classname'], 'keys': sorted(k for k in e if k != '$class')}
    ev['type'] = e['type']
    if 'id' in e:
        u = o(e['id'])
        ev['idClass'] = o(u['$class'])['$classname']
        ev['id'] = u['NS.uuidbytes'].hex()
    if 'date' in e: ev['date'] = o(e['date'])['NS.time']
    for k in ('message', 'uploadId', 'uploadUrl'):
        if k in e: ev[k] = o(e[k])
    out['events'].append(ev)
print(json.dumps(out))
)PY";

QJsonObject readWithPython(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), QString::fromUtf8(kPythonReader), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class ActivityLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = paths::applicationFolder().value();
        m_path = m_folder + ActivityLog::kFileName;
        m_log = std::make_unique<ActivityLog>(m_path);
    }
    void record(qint64 type, const QString& message,
                const std::optional<ActivityLogUpload>& upload = std::nullopt) {
        m_log->addEventWithDate(QDateTime::currentDateTimeUtc(), type, message, {}, upload);
        m_log->waitForPendingEvents();
    }
    QStringList asideFiles() const {
        return QDir(m_folder).entryList({ActivityLog::kFileName + QStringLiteral(".damaged-*")},
                                        QDir::Files);
    }

    QString m_folder;
    QString m_path;
    std::unique_ptr<ActivityLog> m_log;
};

TEST_F(ActivityLogTest, FirstEventCreatesAnArchiveThatPlistlibReads) {
    ASSERT_FALSE(QFile::exists(m_path));
    EXPECT_TRUE(m_log->getCurrentEventsFromPlist().isEmpty());

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime longAgo = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    m_log->addEventWithDate(
        longAgo, ActivityLogEvent::Upload, QStringLiteral("Uploaded a.png"), {},
        ActivityLogUpload{QStringLiteral("REC-1"), QStringLiteral("https://x.test/a")});
    m_log->addEventWithDate(longAgo, ActivityLogEvent::DeletedServer, QStringLiteral("Gone"));
    m_log->waitForPendingEvents();

    const QJsonObject archive = readWithPython(m_path);
    EXPECT_EQ(archive.value("rootClasses").toArray(),
              QJsonArray({"NSMutableArray", "NSArray", "NSObject"}));
    const QJsonArray events = archive.value("events").toArray();
    ASSERT_EQ(events.size(), 2);
    const QJsonObject first = events[0].toObject();
    EXPECT_EQ(first.value("class").toString(), "ActivityLogEvent");
    EXPECT_EQ(first.value("keys").toArray(),
              QJsonArray({"date", "id", "message", "type", "uploadId", "uploadUrl"}));
    EXPECT_EQ(first.value("idClass").toString(), "NSUUID");
    EXPECT_EQ(first.value("type").toInt(), 1);
    EXPECT_EQ(first.value("message").toString(), "Uploaded a.png");
    EXPECT_EQ(first.value("uploadId").toString(), "REC-1");
    EXPECT_EQ(first.value("uploadUrl").toString(), "https://x.test/a");
    // The event is dated when written, not with the caller's date.
    EXPECT_GE(first.value("date").toDouble(), before.toSecsSinceEpoch() - 978307200.0 - 1);

    const QJsonObject second = events[1].toObject();
    EXPECT_EQ(second.value("keys").toArray(), QJsonArray({"date", "id", "message", "type"}));
    EXPECT_NE(first.value("id"), second.value("id"));

    // And our own reader gives the same events back.
    const QList<ActivityLogEvent> read = m_log->getCurrentEventsFromPlist();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].identifier().toRfc4122().toHex(), first.value("id").toString().toLatin1());
    EXPECT_EQ(read[0].uploadUrl(), QStringLiteral("https://x.test/a"));
    EXPECT_FALSE(read[1].uploadId().has_value());
    EXPECT_FALSE(read[1].uploadUrl().has_value());
    EXPECT_GE(read[0].date(), before.addSecs(-1));
}

TEST_F(ActivityLogTest, ConcurrentRecordingsAllLandInOrderPerThread) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i)
                m_log->addEventWithDate({}, ActivityLogEvent::Upload,
                                        QStringLiteral("%1:%2").arg(t).arg(i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    m_log->waitForPendingEvents();

    const QList<ActivityLogEvent> events = m_log->getCurrentEventsFromPlist();
    ASSERT_EQ(events.size(), kThreads * kPerThread);
    std::vector<int> next(kThreads, 0);
    for (const ActivityLogEvent& event : events) {
        const QStringList parts = event.message().split(':');
        const int t = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[t]++) << "events of one thread keep their order";
    }
}

TEST_F(ActivityLogTest, ClearingLeavesAnEmptyArrayAndWaitsForRecordings) {
    for (int i = 0; i < 20; ++i)
        m_log->addEventWithDate({}, ActivityLogEvent::Upload, QString::number(i));
    ASSERT_TRUE(m_log->clearEventsFromDatabase().ok());
    m_log->waitForPendingEvents();
    EXPECT_TRUE(m_log->getCurrentEventsFromPlist().isEmpty());
    EXPECT_TRUE(readWithPython(m_path).value("events").toArray().isEmpty());
}

TEST_F(ActivityLogTest, DamagedFileReadsEmptyIsKeptAsideAndNewEventsSurvive) {
    const QList<QByteArray> damaged{
        QByteArray("not a property list"),
        ActivityLog::encodeEvents({ActivityLogEvent(QUuid::createUuid(), {}, 1, "x", {}, {})})
            .left(60),
        QByteArray(),
        // A well-formed archive whose root is no list of events.
        archive::encode(QVariantMap{{"a", 1}}),
    };
    for (const QByteArray& bytes : damaged) {
        for (const QString& aside : asideFiles())
            QFile::remove(m_folder + aside);
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        EXPECT_TRUE(m_log->getCurrentEventsFromPlist().isEmpty());
        EXPECT_TRUE(asideFiles().isEmpty()) << "reading alone changes nothing";

        record(ActivityLogEvent::DeletedHistory, QStringLiteral("after damage"));
        const QList<ActivityLogEvent> events = m_log->getCurrentEventsFromPlist();
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].message(), "after damage");
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        QFile kept(m_folder + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
    }
}

TEST_F(ActivityLogTest, AnEventWithAFieldOfTheWrongKindReadsAsEmpty) {
    // An event with a field of the wrong kind makes the whole file unreadable, not half-read.
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QVariantMap bad{{"$class", "ActivityLogEvent"}, {"type", "one"}};
    file.write(archive::encode(QVariantList{bad}));
    file.close();
    EXPECT_TRUE(m_log->getCurrentEventsFromPlist().isEmpty());
}

// Another ActivityLog on the same file stands for another process: it has its own queue, its own
// kept events and its own descriptor for the lock.
TEST_F(ActivityLogTest, LogsOfTwoProcessesAppendingAtOnceLoseNoEvent) {
    ActivityLog other(m_path);
    constexpr int kEach = 40;
    std::thread a([&] {
        for (int i = 0; i < kEach; ++i)
            m_log->addEventWithDate({}, ActivityLogEvent::Upload, QStringLiteral("a%1").arg(i));
    });
    std::thread b([&] {
        for (int i = 0; i < kEach; ++i)
            other.addEventWithDate({}, ActivityLogEvent::Upload, QStringLiteral("b%1").arg(i));
    });
    a.join();
    b.join();
    m_log->waitForPendingEvents();
    other.waitForPendingEvents();
    EXPECT_EQ(m_log->getCurrentEventsFromPlist().size(), 2 * kEach);
    EXPECT_EQ(other.getCurrentEventsFromPlist().size(), 2 * kEach);
    EXPECT_EQ(readWithPython(m_path).value("events").toArray().size(), 2 * kEach);
}

// Whether a lock request on the file at `path` is waiting, as /proc/locks lists it ("->").
bool lockWaitedFor(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino)) + ' ';
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("->") && line.contains(inode))
            return true;
    return false;
}

TEST_F(ActivityLogTest, ReadingDoesNotWaitForAWriteInProgress) {
    record(ActivityLogEvent::Upload, QStringLiteral("stored"));
    // Declared before the lock, so that a reader still waiting is let go before it is joined.
    std::future<QList<ActivityLogEvent>> reading;
    {
        // Another process holds the file's lock: the next write waits for it on the log's queue,
        // holding what a write holds.
        FileLock held(m_path + QStringLiteral(".lock"));
        m_log->addEventWithDate({}, ActivityLogEvent::Upload, QStringLiteral("waiting"));
        for (int i = 0; i < 3000 && !lockWaitedFor(m_path + QStringLiteral(".lock")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(lockWaitedFor(m_path + QStringLiteral(".lock")));
        reading =
            std::async(std::launch::async, [&] { return m_log->getCurrentEventsFromPlist(); });
        ASSERT_EQ(reading.wait_for(std::chrono::seconds(30)), std::future_status::ready)
            << "the reader waited for the write";
        const QList<ActivityLogEvent> read = reading.get();
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].message(), "stored");
    }
    m_log->waitForPendingEvents();
    const QList<ActivityLogEvent> after = m_log->getCurrentEventsFromPlist();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[1].message(), "waiting");
}

TEST_F(ActivityLogTest, KeptEventsFollowEveryReplacementOfTheFile) {
    ActivityLog other(m_path);
    const auto only = [](const QString& message) {
        return QList<ActivityLogEvent>{ActivityLogEvent(QUuid::createUuid(),
                                                        QDateTime::currentDateTimeUtc(), 1, message,
                                                        std::nullopt, std::nullopt)};
    };
    // Replacements of equal size in quick succession, which can reuse the inode of the version
    // read before them within one tick of the file system's clock.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(other.saveEventsToPlist(only(QStringLiteral("v%1-a").arg(i % 10))).ok());
        ASSERT_EQ(m_log->getCurrentEventsFromPlist().value(0).message(),
                  QStringLiteral("v%1-a").arg(i % 10));
        ASSERT_TRUE(other.saveEventsToPlist(only(QStringLiteral("v%1-b").arg(i % 10))).ok());
        ASSERT_TRUE(other.saveEventsToPlist(only(QStringLiteral("v%1-c").arg(i % 10))).ok());
        ASSERT_EQ(m_log->getCurrentEventsFromPlist().value(0).message(),
                  QStringLiteral("v%1-c").arg(i % 10))
            << "round " << i;
    }
    // And an append starts from the newest file, not from the kept events.
    record(ActivityLogEvent::Upload, QStringLiteral("appended"));
    const QList<ActivityLogEvent> events = other.getCurrentEventsFromPlist();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].message(), "v9-c");
    EXPECT_EQ(events[1].message(), "appended");
}

TEST_F(ActivityLogTest, ALongLogReadsWhole) {
    // More objects than an archive of unknown origin may hold: the log has no size limit.
    constexpr int kEvents = 40000;
    QList<ActivityLogEvent> events;
    for (int i = 0; i < kEvents; ++i)
        events.append(ActivityLogEvent(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1,
                                       QStringLiteral("event %1").arg(i),
                                       QStringLiteral("id-%1").arg(i),
                                       QStringLiteral("https://x.test/%1").arg(i)));
    ASSERT_TRUE(m_log->saveEventsToPlist(events).ok());
    const QList<ActivityLogEvent> read = ActivityLog(m_path).getCurrentEventsFromPlist();
    ASSERT_EQ(read.size(), kEvents);
    EXPECT_EQ(read.last().uploadUrl(), QStringLiteral("https://x.test/%1").arg(kEvents - 1));
}

TEST(ActivityLogEventTest, TypeTexts) {
    const std::vector<std::pair<qint64, QString>> cases{
        {0, "<unknown>"},           {1, "Upload"},
        {2, "Deleted (Server)"},    {3, "Deleted (History)"},
        {4, "Deleted (Automatic)"}, {5, "<unknown>"},
        {-1, "<unknown>"}};
    for (const auto& [type, text] : cases)
        EXPECT_EQ(ActivityLogEvent::typeToString(type), text) << type;
}

class ActivityLogViewModelTest : public ActivityLogTest {
protected:
    void SetUp() override {
        ActivityLogTest::SetUp();
        record(1, QStringLiteral("A uploaded"), ActivityLogUpload{"1", "https://x.test/shot.JPG"});
        record(2, QStringLiteral("B photo.jpg deleted"));
        record(3, QStringLiteral("C other"), ActivityLogUpload{"3", "https://x.test/c.png"});
        m_model = std::make_unique<ActivityLogViewModel>(*m_log);
    }
    QStringList messages() const {
        QStringList out;
        for (const ActivityLogEvent& e : m_model->events())
            out << e.message().left(1);
        return out;
    }
    std::unique_ptr<ActivityLogViewModel> m_model;
};

TEST_F(ActivityLogViewModelTest, NewestFirstAndSearchByMessageOrLink) {
    EXPECT_TRUE(m_model->events().isEmpty());
    m_model->reload();
    EXPECT_EQ(messages(), QStringList({"C", "B", "A"}));

    m_model->setSearchText(QStringLiteral("jPg"));
    EXPECT_EQ(messages(), QStringList({"C", "B", "A"})) << "a search term waits for a reload";
    m_model->reload();
    EXPECT_EQ(messages(), QStringList({"B", "A"}));

    m_model->setSearchText(QString());
    EXPECT_EQ(messages(), QStringList({"C", "B", "A"})) << "clearing the search reloads";
}

TEST_F(ActivityLogViewModelTest, AnEventWrittenAfterTheNotificationIsShownOnceItIsOnDisk) {
    m_model->startObserving();
    {
        // The upload's event is still waiting to be written when its end is announced.
        FileLock held(m_path + QStringLiteral(".lock"));
        m_log->addEventWithDate({}, ActivityLogEvent::Upload, QStringLiteral("D uploaded"));
        NotificationCenter::defaultCenter().post(notes::uploadEndDone);
        EXPECT_EQ(messages().first(), "C");
    }
    for (int i = 0; i < 3000 && messages().value(0) != "D"; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(messages(), (QStringList{"D", "C", "B", "A"}));

    // Once it is no longer shown, a late write does not fill the list again.
    {
        FileLock held(m_path + QStringLiteral(".lock"));
        m_log->addEventWithDate({}, ActivityLogEvent::Upload, QStringLiteral("E uploaded"));
        NotificationCenter::defaultCenter().post(notes::uploadEndDone);
        m_model->stopObserving();
    }
    m_log->waitForPendingEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_model->events().isEmpty());
}

TEST_F(ActivityLogViewModelTest, AFileAnotherProcessWroteIsDecodedOffTheMainThread) {
    m_model->reload();
    ASSERT_EQ(messages(), QStringList({"C", "B", "A"}));
    {
        // Another process's log over the same file.
        ActivityLog other(m_path);
        ASSERT_TRUE(other.saveEventsToPlist(
            {ActivityLogEvent(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), 1,
                              QStringLiteral("Z from elsewhere"), {}, {})}));
    }
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id decodedOn = mainThread;
    m_model->setEventsChangedHandler([&] { decodedOn = std::this_thread::get_id(); });
    m_model->reload();
    // Still the list it had, until the decode off the main thread is in.
    EXPECT_TRUE(m_model->isLoading());
    EXPECT_EQ(messages(), QStringList({"C", "B", "A"}));
    for (int i = 0; i < 3000 && m_model->isLoading(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(messages(), QStringList({"Z"}));
    EXPECT_EQ(decodedOn, mainThread) << "the list itself changes on the main thread";
    // Read now: the next reload is at once.
    m_model->reload();
    EXPECT_FALSE(m_model->isLoading());
}

TEST_F(ActivityLogViewModelTest, ObservesReloadNotificationsUntilStopped) {
    int changes = 0;
    m_model->setEventsChangedHandler([&] { ++changes; });
    m_model->startObserving();
    EXPECT_EQ(messages().size(), 3);

    record(4, QStringLiteral("D automatic"));
    NotificationCenter::defaultCenter().post(notes::uploadEndDone);
    EXPECT_EQ(messages().first(), "D");
    record(4, QStringLiteral("E automatic"));
    NotificationCenter::defaultCenter().post(notes::reloadHistory);
    EXPECT_EQ(messages().first(), "E");

    m_model->stopObserving();
    EXPECT_TRUE(m_model->events().isEmpty());
    const int before = changes;
    NotificationCenter::defaultCenter().post(notes::reloadHistory);
    EXPECT_EQ(changes, before);
    EXPECT_TRUE(m_model->events().isEmpty());

    m_model->reload();
    ASSERT_TRUE(m_log->clearEventsFromDatabase().ok());
    m_model->reload();
    EXPECT_TRUE(m_model->events().isEmpty());
}

} // namespace
} // namespace sv
