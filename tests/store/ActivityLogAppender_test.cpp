// Appending to a stored activity log gives exactly the archive that encoding every event again
// gives, and declines whatever it cannot take the same way.

#include "TestEnvironment.h"
#include "platform/KeyedArchive.h"
#include "platform/Paths.h"
#include "store/ActivityLog.h"
#include "store/ActivityLogAppender.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <random>

namespace sv {
namespace {

// Texts that the archive's own names and keys also use, so that sharing between them shows.
const QStringList kTricky{
    "",         "NSObject",          "$class",           "date",           "$null",    "NS.objects",
    "$top",     "h\u00e9llo \u2603", "NSArray",          "NSMutableArray", "same",     "root",
    "$version", "NS.time",           "ActivityLogEvent", "NSUUID",         "$objects", "uploadUrl",
    "x"};

// A log of `n` events drawn from `seed`: shared and tricky texts, equal dates, events without
// an identifier or a date, types of every integer width.
QList<ActivityLogEvent> logOf(unsigned seed, int n, bool complete = false) {
    std::mt19937 rng(seed);
    const QDateTime base(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);
    const auto text = [&](int salt) -> QString {
        const unsigned r = rng();
        if (r % 3 == 0)
            return kTricky[(r / 3) % kTricky.size()];
        return QStringLiteral("text %1 %2").arg(salt).arg(r % unsigned(n + 7));
    };
    const std::vector<qint64> types{1, 2, 3, 4, 100000, -5, qint64(1) << 40, 255, 256, 70000};
    QList<ActivityLogEvent> events;
    for (int i = 0; i < n; ++i) {
        const QUuid id = !complete && rng() % 17 == 0 ? QUuid() : QUuid::createUuid();
        const QDateTime date =
            !complete && rng() % 19 == 0 ? QDateTime() : base.addMSecs(qint64(rng() % 4000));
        const QString message = !complete && rng() % 23 == 0 ? QString() : text(1);
        std::optional<QString> uploadId, uploadUrl;
        if (rng() % 2)
            uploadId = text(2);
        if (rng() % 2)
            uploadUrl = text(3);
        events.append(
            ActivityLogEvent(id, date, types[rng() % types.size()], message, uploadId, uploadUrl));
    }
    return events;
}

QList<ActivityLogEvent> joined(QList<ActivityLogEvent> a, const QList<ActivityLogEvent>& b) {
    a.append(b);
    return a;
}

TEST(ActivityLogAppender, GivesTheBytesOfTheWholeListEncodedAgain) {
    struct Case {
        int stored;
        int added;
    };
    // Across the list sizes where markers and texts change form; 40 events stay within one-byte
    // references, 600 and 3000 need two, 7000 four.
    const Case cases[] = {{0, 1},  {0, 3},   {1, 1},   {2, 5},    {13, 1},   {14, 1},  {15, 2},
                          {40, 1}, {600, 1}, {600, 4}, {3000, 1}, {7000, 1}, {7000, 9}};
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            const QList<ActivityLogEvent> stored =
                logOf(seed * 7919 + unsigned(c.stored), c.stored);
            // The new events as the log makes them, some sharing texts with the stored ones.
            QList<ActivityLogEvent> added = logOf(seed * 104729 + unsigned(c.added), c.added, true);
            if (!stored.isEmpty() && stored.first().uploadId())
                added[0] = ActivityLogEvent(QUuid::createUuid(), stored.first().date(), 1,
                                            *stored.first().uploadId(), stored.first().message(),
                                            std::nullopt);
            const QByteArray expected = ActivityLog::encodeEvents(joined(stored, added));
            const std::optional<QByteArray> appended =
                ActivityLogAppender::append(ActivityLog::encodeEvents(stored), added);
            SCOPED_TRACE(testing::Message()
                         << c.stored << " + " << c.added << " events, seed " << seed);
            if (appended) {
                EXPECT_TRUE(*appended == expected);
            }
            // Only a list whose reference size changes is left to the whole encoding.
            // (The trailer's byte 7 is the reference size.)
            const bool sameReferenceSize =
                ActivityLog::encodeEvents(stored).right(32).at(7) == expected.right(32).at(7);
            EXPECT_EQ(appended.has_value(), sameReferenceSize);
        }
    }
}

TEST(ActivityLogAppender, AppendsAgainAndAgainToItsOwnResult) {
    QList<ActivityLogEvent> all = logOf(5, 300, true);
    QByteArray archive = ActivityLog::encodeEvents(all);
    for (int round = 0; round < 20; ++round) {
        const QList<ActivityLogEvent> added = logOf(100 + unsigned(round), 1 + round % 3, true);
        all.append(added);
        const std::optional<QByteArray> next = ActivityLogAppender::append(archive, added);
        ASSERT_TRUE(next.has_value()) << "round " << round;
        archive = *next;
    }
    EXPECT_TRUE(archive == ActivityLog::encodeEvents(all));
    const auto decoded = ActivityLog::decodeEvents(archive);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->size(), all.size());
    EXPECT_EQ(decoded->last(), all.last());
}

// Replaces the first occurrence of `from` (which must be there) by `to` of the same length.
QByteArray patched(QByteArray bytes, const QByteArray& from, const QByteArray& to) {
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0);
    EXPECT_EQ(from.size(), to.size());
    if (at >= 0)
        bytes.replace(at, from.size(), to);
    return bytes;
}

// Events with plain texts of their own, so that a name of the layout appears once.
QList<ActivityLogEvent> plainLog(int n, qint64 type = 1) {
    QList<ActivityLogEvent> events;
    for (int i = 0; i < n; ++i)
        events.append(ActivityLogEvent(QUuid::createUuid(), QDateTime::currentDateTimeUtc(), type,
                                       QStringLiteral("m%1").arg(i), QStringLiteral("u%1").arg(i),
                                       QStringLiteral("https://x.test/%1").arg(i)));
    return events;
}

TEST(ActivityLogAppender, DeclinesWhatDecodingWouldNotTakeAsItsOwnLayout) {
    const QList<ActivityLogEvent> stored = plainLog(50);
    const QList<ActivityLogEvent> added = plainLog(1);
    const QByteArray good = ActivityLog::encodeEvents(stored);
    ASSERT_TRUE(ActivityLogAppender::append(good, added).has_value());

    const QList<ActivityLogEvent> withNul{ActivityLogEvent(QUuid::createUuid(),
                                                           QDateTime::currentDateTimeUtc(), 1,
                                                           QString::fromLatin1("a\0b", 3), {}, {})};
    QVariantMap event{{"$class", "ActivityLogEvent"}, {"type", 1}};
    struct Case {
        const char* what;
        QByteArray archive;
        QList<ActivityLogEvent> events;
    };
    const Case cases[] = {
        {"the generic codec's layout", archive::encode(QVariantList{event}), added},
        {"a cut file", good.left(good.size() - 10), added},
        {"not a property list", QByteArray("bplist00 and then nothing of the kind at all, none"),
         added},
        {"an empty file", QByteArray(), added},
        // The class name of the events changed: decoding would refuse the class.
        {"an unknown class", patched(good, "ActivityLogEvent", "ActivityLogEvenT"), added},
        // A key no event has.
        {"an unknown field", patched(good, "uploadUrl", "uploadUrX"), added},
        {"a text with a NUL character", good, withNul},
        {"nothing to add", good, {}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ActivityLogAppender::append(c.archive, c.events).has_value()) << c.what;
}

TEST(ActivityLogAppender, DeclinesAStoredEventOfTheWrongKindAsDecodingDoes) {
    // The two-byte type every event shares (967) becomes the two-character text "ab": the
    // archive's layout is intact, but its events no longer read.
    const QByteArray good = ActivityLog::encodeEvents(plainLog(20, 967));
    const QByteArray bad = patched(good, QByteArray("\x11\x03\xC7", 3),
                                   QByteArray("\x52"
                                              "ab",
                                              3));
    ASSERT_FALSE(ActivityLog::decodeEvents(bad).ok());
    EXPECT_FALSE(ActivityLogAppender::append(bad, logOf(1, 1, true)).has_value());
}

class ActivityLogAppendTest : public ::testing::Test {
protected:
    QString m_path = paths::applicationFolder().value() + ActivityLog::kFileName;
};

TEST_F(ActivityLogAppendTest, RecordingsLandInTheStoredArchiveAsTheWholeEncodingWritesIt) {
    const QList<ActivityLogEvent> stored = logOf(3, 2500);
    ASSERT_TRUE(ActivityLog(m_path).saveEventsToPlist(stored).ok());
    {
        // Another process's log: it never read the file before it appends.
        ActivityLog log(m_path);
        for (int i = 0; i < 30; ++i)
            log.addEventWithDate({}, ActivityLogEvent::Upload, QStringLiteral("new %1").arg(i), {},
                                 ActivityLogUpload{QStringLiteral("ID%1").arg(i),
                                                   QStringLiteral("https://x.test/%1").arg(i)});
        log.waitForPendingEvents();
    }
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto events = ActivityLog::decodeEvents(bytes);
    ASSERT_TRUE(events.ok()) << events.error().message.toStdString();
    ASSERT_EQ(events->size(), stored.size() + 30);
    EXPECT_EQ(events->first(stored.size()), stored);
    for (int i = 0; i < 30; ++i) {
        const ActivityLogEvent& e = events->at(stored.size() + i);
        EXPECT_EQ(e.message(), QStringLiteral("new %1").arg(i));
        EXPECT_EQ(e.uploadUrl(), QStringLiteral("https://x.test/%1").arg(i));
        EXPECT_FALSE(e.identifier().isNull());
    }
    EXPECT_TRUE(bytes == ActivityLog::encodeEvents(joined(stored, events->mid(stored.size()))))
        << "the writer's own layout";

    // A log that kept the events in memory keeps them up to date through appends.
    ActivityLog reader(m_path);
    ASSERT_EQ(reader.getCurrentEventsFromPlist().size(), stored.size() + 30);
    reader.addEventWithDate({}, ActivityLogEvent::DeletedServer, QStringLiteral("gone"));
    reader.waitForPendingEvents();
    const QList<ActivityLogEvent> kept = reader.getCurrentEventsFromPlist();
    ASSERT_EQ(kept.size(), stored.size() + 31);
    EXPECT_EQ(kept.last().message(), "gone");
    EXPECT_EQ(ActivityLog(m_path).getCurrentEventsFromPlist(), kept);
}

TEST_F(ActivityLogAppendTest, ALogInAnotherLayoutIsWrittenWholeAndThenAppendedTo) {
    // An archive of the events as the generic codec writes it reads, but is not in the log's
    // own layout: the first recording rewrites it, the next one appends.
    QVariantList objects;
    for (const ActivityLogEvent& e : logOf(4, 5, true))
        objects.append(e.toArchiveObject());
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive::encode(objects));
    file.close();
    ActivityLog log(m_path);
    ASSERT_EQ(log.getCurrentEventsFromPlist().size(), 5);
    for (int i = 0; i < 2; ++i) {
        log.addEventWithDate({}, ActivityLogEvent::Upload, QStringLiteral("more"));
        log.waitForPendingEvents();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto events = ActivityLog::decodeEvents(bytes);
    ASSERT_TRUE(events.ok());
    EXPECT_EQ(events->size(), 7);
    EXPECT_TRUE(bytes == ActivityLog::encodeEvents(*events));
}

} // namespace
} // namespace sv
