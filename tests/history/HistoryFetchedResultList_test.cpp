#include "HistoryFixture.h"

using namespace sv;
using namespace sv::test;

namespace {

using HistoryFetchedResultListTest = HistoryFixture;

TEST_F(HistoryFetchedResultListTest, RefetchesOnEveryChangeAndAfterSaves) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}, {QStringLiteral("c.png")}});
    HistoryFetchedResultList list(*m_store, HistoryPredicate::extension(QStringLiteral("zip")), {});
    EXPECT_EQ(list.fetchCount(), 1);
    EXPECT_TRUE(list.fetchedResults().isEmpty()) << "nothing matches: empty, not an error";

    const HistoryPredicate png = HistoryPredicate::extension(QStringLiteral("png"));
    list.setFetchPredicate(png);
    list.setFetchPredicate(png);
    EXPECT_EQ(list.fetchCount(), 3) << "the same predicate fetches again";
    EXPECT_EQ(names(list.fetchedResults()), QStringList({"c.png", "a.png"}));
    EXPECT_EQ(list.at(1)->originalFilename, QStringLiteral("a.png"));
    EXPECT_EQ(list.at(2), nullptr);

    list.setSortDescriptors(HistorySort::None);
    EXPECT_EQ(list.sortDescriptors(), HistorySort::None);
    EXPECT_EQ(list.count(), 2);

    // Without callbacks a save only refetches; with them both run around it.
    add({{QStringLiteral("d.png")}});
    EXPECT_EQ(list.count(), 3);
    QStringList calls;
    list.willChange = [&] { calls << QStringLiteral("will") + QString::number(list.count()); };
    list.didChange = [&] { calls << QStringLiteral("did") + QString::number(list.count()); };
    m_store->deleteUpload(m_store->uploadById(QStringLiteral("id-a.png")));
    ASSERT_TRUE(m_store->save());
    EXPECT_EQ(calls, QStringList({"will3", "did2"}));
}

TEST_F(HistoryFetchedResultListTest, PagesOfALongList) {
    QList<HistoryRecord> records;
    for (int i = 0; i < 250; ++i)
        records.append({QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0'))});
    add(records);
    HistoryFetchedResultList list(*m_store, std::nullopt, {});
    ASSERT_EQ(list.count(), 250);
    EXPECT_EQ(list.at(0)->originalFilename, QStringLiteral("f249.png"));
    EXPECT_EQ(list.at(249)->originalFilename, QStringLiteral("f000.png"));
    EXPECT_EQ(list.at(120)->originalFilename, QStringLiteral("f129.png"));
    // Rows already handed out are the same objects when read again.
    EXPECT_EQ(list.at(120), m_store->uploadById(QStringLiteral("id-f129.png")));
    EXPECT_EQ(list.summaries().size(), 250);
}

} // namespace
