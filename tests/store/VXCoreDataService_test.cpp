#include "StoreFixture.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "store/ConnectionKeys.h"

#include <QDateTime>
#include <QTimeZone>
#include <atomic>
#include <thread>

using namespace sv;
using sv::test::StoreFixture;

namespace {

Dict record(const QString& name, qint64 sortIndex = -1, const QDateTime& created = {}) {
    Dict r{{connkeys::name, name}, {connkeys::uploadMethod, QStringLiteral("sftp")}};
    if (sortIndex >= 0)
        r.insert(connkeys::sortIndex, sortIndex);
    if (created.isValid())
        r.insert(connkeys::created, created);
    return r;
}

QStringList namesOf(const List& records) {
    QStringList names;
    for (const QVariant& v : records)
        names << v.toMap().value(connkeys::name).toString();
    return names;
}

QList<qint64> indexesOf(const List& records) {
    QList<qint64> out;
    for (const QVariant& v : records)
        out << dict::getInt(v.toMap(), connkeys::sortIndex);
    return out;
}

struct NotificationRecorder {
    QStringList names;
    ScopedObserver observer{QString(), [this](const Notification& n) { names << n.name; }};
};

} // namespace

class ConnectionStore : public StoreFixture {};

TEST_F(ConnectionStore, EmptyStoreHasNoConnectionsAndNoActiveOne) {
    EXPECT_TRUE(store().getConnections().isEmpty());
    EXPECT_TRUE(store().getCurrectlyActiveConnection().isEmpty());
    EXPECT_TRUE(store().getConnectionsDictionaryCorrectlySorted().isEmpty());
    EXPECT_EQ(store().getNextSortIndexForNewConnection(), 0);
}

TEST_F(ConnectionStore, SavingOneRecordMakesItActiveAndPostsReloadBeforeChanged) {
    NotificationRecorder recorder;
    ASSERT_TRUE(store().saveConnections({{QStringLiteral("A"), record(QStringLiteral("only"), 0)}}));
    EXPECT_EQ(store().activeConnectionKey(), QStringLiteral("A"));
    const qsizetype reload = recorder.names.indexOf(notes::ReloadConnectionsTable);
    const qsizetype changed = recorder.names.indexOf(notes::ConnectionsChanged);
    ASSERT_GE(reload, 0);
    ASSERT_GE(changed, 0);
    EXPECT_LT(reload, changed);
}

TEST_F(ConnectionStore, SingleConnectionIsActiveWithoutStoredKeyAndStaleKeyIsIgnored) {
    ASSERT_TRUE(secure().setObject(connkeys::connections,
                                   Dict{{QStringLiteral("A"), record(QStringLiteral("a"), 0)}}));
    EXPECT_EQ(dict::getString(store().getCurrectlyActiveConnection(), connkeys::name),
              QStringLiteral("a"));

    store().saveConnections({{QStringLiteral("A"), record(QStringLiteral("a"), 0)},
                             {QStringLiteral("B"), record(QStringLiteral("b"), 1)}});
    store().setActiveConnection(QStringLiteral("gone"));
    EXPECT_TRUE(store().getCurrectlyActiveConnection().isEmpty());
    store().setActiveConnection(QStringLiteral("B"));
    EXPECT_EQ(dict::getString(store().getCurrectlyActiveConnection(), connkeys::name),
              QStringLiteral("b"));
}

TEST_F(ConnectionStore, SavedConnectionsSurviveARestartAndStayEncrypted) {
    store().saveConnections({{QStringLiteral("A"), record(QStringLiteral("büro server"), 0)},
                             {QStringLiteral("B"), record(QStringLiteral("b"), 1)}});
    reopen();
    const Dict stored = store().getConnections();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(dict::getString(dict::toDict(stored.value(QStringLiteral("A"))), connkeys::name),
              QStringLiteral("büro server"));
    const QByteArray file = sv::test::readFile(m_defaultsPath);
    EXPECT_FALSE(file.contains("server"));
    EXPECT_FALSE(file.contains("sftp"));
}

TEST_F(ConnectionStore, SavingAnEmptyDictionaryStillStoresIt) {
    store().saveConnections({{QStringLiteral("A"), record(QStringLiteral("a"), 0)}});
    ASSERT_TRUE(store().saveConnections({}));
    reopen();
    EXPECT_TRUE(store().getConnections().isEmpty());
    EXPECT_TRUE(secure().contains(connkeys::connections));
}

TEST_F(ConnectionStore, DamagedStoredValueReadsAsEmptyAndIsNotOverwrittenByReading) {
    plain().setData(connkeys::connections, QByteArray("not a cipher text at all, 41 bytes long!"));
    const QByteArray before = plain().dataForKey(connkeys::connections);
    EXPECT_TRUE(store().getConnections().isEmpty());
    EXPECT_TRUE(store().getCurrectlyActiveConnection().isEmpty());
    EXPECT_EQ(plain().dataForKey(connkeys::connections), before);
}

TEST_F(ConnectionStore, WrongSecretReadsAsEmptyAndKeepsTheStoredValue) {
    store().saveConnections({{QStringLiteral("A"), record(QStringLiteral("a"), 0)}});
    const QByteArray before = plain().dataForKey(connkeys::connections);
    m_secret = makeApplicationSecret();
    reopen();
    EXPECT_TRUE(store().getConnections().isEmpty());
    EXPECT_EQ(plain().dataForKey(connkeys::connections), before);
}

TEST_F(ConnectionStore, SortedListPutsRecordsWithoutIndexFirstAndSetsKey) {
    store().saveConnections({{QStringLiteral("A"), record(QStringLiteral("two"), 2)},
                             {QStringLiteral("B"), record(QStringLiteral("none"))},
                             {QStringLiteral("C"), record(QStringLiteral("zero"), 0)},
                             {QStringLiteral("D"), record(QStringLiteral("one"), 1)}});
    const List sorted = store().getConnectionsDictionaryCorrectlySorted();
    EXPECT_EQ(namesOf(sorted), (QStringList{"none", "zero", "one", "two"}));
    EXPECT_EQ(sorted.at(0).toMap().value(connkeys::key).toString(), QStringLiteral("B"));
}

TEST_F(ConnectionStore, ChooserListKeepsOnlyMarkedRecords) {
    Dict shown = record(QStringLiteral("shown"), 1);
    shown.insert(connkeys::showInChooser, true);
    Dict hidden = record(QStringLiteral("hidden"), 0);
    hidden.insert(connkeys::showInChooser, false);
    Dict shownFirst = record(QStringLiteral("shown first"), 0);
    shownFirst.insert(connkeys::showInChooser, true);
    store().saveConnections({{QStringLiteral("A"), shown},
                             {QStringLiteral("B"), hidden},
                             {QStringLiteral("C"), shownFirst},
                             {QStringLiteral("D"), record(QStringLiteral("unset"), 2)}});
    EXPECT_EQ(namesOf(store().getChooserConnections()), (QStringList{"shown first", "shown"}));
    EXPECT_EQ(namesOf(store().getConnectionsDictionaryCorrectlySortedAndFiltered(true)),
              (QStringList{"shown first", "shown"}));
    EXPECT_EQ(store().getConnectionsDictionaryCorrectlySortedAndFiltered(false).size(), 4);
}

TEST_F(ConnectionStore, NextIndexIsTheCountSoItCanRepeatAfterADeletion) {
    store().saveConnections({{QStringLiteral("A"), record(QStringLiteral("a"), 0)},
                             {QStringLiteral("B"), record(QStringLiteral("b"), 1)},
                             {QStringLiteral("C"), record(QStringLiteral("c"), 2)}});
    Dict c = store().getConnections();
    c.remove(QStringLiteral("A"));
    store().saveConnections(c);
    EXPECT_EQ(store().getNextSortIndexForNewConnection(), 2);
}

struct MoveCase {
    qint64 from, to;
    QStringList order;
    QList<qint64> indexes;
};

class ConnectionMoves : public StoreFixture, public ::testing::WithParamInterface<MoveCase> {};

std::string moveCaseName(const ::testing::TestParamInfo<MoveCase>& info) {
    const auto n = [](qint64 v) { return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v); };
    return "From" + n(info.param.from) + "To" + n(info.param.to);
}

TEST_P(ConnectionMoves, MovesOnlyTheRangeBetweenTheTwoPositions) {
    Dict c;
    for (int i = 0; i < 5; ++i)
        c.insert(QString(QChar(u'A' + i)), record(QString(QChar(u'a' + i)), i));
    store().saveConnections(c);
    NotificationRecorder recorder;
    store().moveConnectionFromSortIndex(GetParam().from, GetParam().to);
    const List sorted = store().getConnectionsDictionaryCorrectlySorted();
    EXPECT_EQ(namesOf(sorted), GetParam().order);
    EXPECT_EQ(indexesOf(sorted), GetParam().indexes);
    const bool inRange = GetParam().from >= 0 && GetParam().from < 5 && GetParam().to >= 0 &&
                         GetParam().to < 5;
    EXPECT_EQ(recorder.names.contains(notes::ConnectionsChanged), inRange);
    reopen();
    EXPECT_EQ(namesOf(store().getConnectionsDictionaryCorrectlySorted()), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionMoves,
    ::testing::Values(MoveCase{3, 1, {"a", "d", "b", "c", "e"}, {0, 1, 2, 3, 4}},
                      MoveCase{1, 3, {"a", "c", "d", "b", "e"}, {0, 1, 2, 3, 4}},
                      MoveCase{0, 4, {"b", "c", "d", "e", "a"}, {0, 1, 2, 3, 4}},
                      MoveCase{2, 2, {"a", "b", "c", "d", "e"}, {0, 1, 2, 3, 4}},
                      MoveCase{1, 5, {"a", "b", "c", "d", "e"}, {0, 1, 2, 3, 4}},
                      MoveCase{-1, 2, {"a", "b", "c", "d", "e"}, {0, 1, 2, 3, 4}}),
    moveCaseName);

TEST_F(ConnectionStore, MoveKeepsIndexesOutsideTheRangeEvenWhenTheyHaveGaps) {
    store().saveConnections({{QStringLiteral("A"), record(QStringLiteral("a"), 0)},
                             {QStringLiteral("B"), record(QStringLiteral("b"), 5)},
                             {QStringLiteral("C"), record(QStringLiteral("c"), 6)},
                             {QStringLiteral("D"), record(QStringLiteral("d"), 9)}});
    store().moveConnectionFromSortIndex(2, 1);
    const List sorted = store().getConnectionsDictionaryCorrectlySorted();
    EXPECT_EQ(namesOf(sorted), (QStringList{"a", "c", "b", "d"}));
    EXPECT_EQ(indexesOf(sorted), (QList<qint64>{0, 1, 2, 9}));
}

TEST_F(ConnectionStore, LegacyOrderIsByCreationAndStableForEqualDates) {
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    const QList<std::pair<QString, qint64>> records = {
        {"k1", 30}, {"k2", 10}, {"k3", 20}, {"k4", 10}, {"k5", 0}};
    List input;
    for (const auto& [name, offset] : records) {
        Dict r = record(name, -1, t0.addSecs(offset));
        r.insert(connkeys::key, name);
        input.append(r);
    }
    EXPECT_EQ(namesOf(VXCoreDataService::mergeSort(input)),
              (QStringList{"k5", "k2", "k4", "k3", "k1"}));
    EXPECT_TRUE(VXCoreDataService::mergeSort({}).isEmpty());
}

TEST_F(ConnectionStore, LegacyConversionNumbersByCreationAndRunsOnce) {
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    store().saveConnections({{QStringLiteral("A"), record(QStringLiteral("newest"), -1, t0.addDays(2))},
                             {QStringLiteral("B"), record(QStringLiteral("oldest"), -1, t0)},
                             {QStringLiteral("C"), record(QStringLiteral("middle"), -1, t0.addDays(1))}});
    store().createSortIndexFromLegacySorting();
    EXPECT_TRUE(plain().boolForKey(connkeys::hasCreatedSortIndex));
    List sorted = store().getConnectionsDictionaryCorrectlySorted();
    EXPECT_EQ(namesOf(sorted), (QStringList{"oldest", "middle", "newest"}));
    EXPECT_EQ(indexesOf(sorted), (QList<qint64>{0, 1, 2}));

    store().moveConnectionFromSortIndex(0, 2);
    store().createSortIndexFromLegacySorting();
    EXPECT_EQ(namesOf(store().getConnectionsDictionaryCorrectlySorted()),
              (QStringList{"middle", "newest", "oldest"}));
}

TEST_F(ConnectionStore, LegacyConversionWithoutConnectionsStillMarksItselfDone) {
    store().createSortIndexFromLegacySorting();
    EXPECT_TRUE(plain().boolForKey(connkeys::hasCreatedSortIndex));
    EXPECT_FALSE(secure().contains(connkeys::connections));
}

TEST_F(ConnectionStore, ReadersOnOtherThreadsSeeWholeDictionariesWhileSaving) {
    Dict small{{QStringLiteral("A"), record(QStringLiteral("a"), 0)}};
    Dict big = small;
    big.insert(QStringLiteral("B"), record(QStringLiteral("b"), 1));
    big.insert(QStringLiteral("C"), record(QStringLiteral("c"), 2));
    store().saveConnections(small);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const qsizetype n = store().getConnections().size();
                if (n != 1 && n != 3)
                    ++torn;
            }
        });
    for (int i = 0; i < 50; ++i)
        store().saveConnections(i % 2 ? small : big);
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(ConnectionStore, AReadBeforeTheSecretIsLoadedIsNotKeptForLater) {
    ASSERT_TRUE(store().saveConnections({{QStringLiteral("K"), record(QStringLiteral("n"), 0)}}));
    // A new process: the tray menu asks before the application secret is loaded.
    UserDefaults plainAgain(m_defaultsPath);
    SecureDefaults secureAgain(plainAgain);
    VXCoreDataService early(secureAgain, plainAgain);
    EXPECT_TRUE(early.getConnections().isEmpty());
    secureAgain.setSecret(m_secret);
    EXPECT_TRUE(early.hasConnectionWithKey(QStringLiteral("K")));
}
