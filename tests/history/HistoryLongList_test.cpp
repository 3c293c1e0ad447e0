// What lets the history window open on a long history without reading it whole: row heights
// known from the tag links alone, and the sidebar's lists gathered once the window is drawn.
#include "HistoryFixture.h"
#include "history/HistoryWindowModel.h"
#include "links/LinkCopy.h"
#include "platform/HeadlessAlertService.h"

using namespace sv;
using namespace sv::test;

namespace {

class HistoryLongListTest : public HistoryFixture {
protected:
    std::unique_ptr<HistoryWindowModel> window() {
        HistoryActionServices services;
        services.copy = [](const QString&) {};
        services.copyThenShorten = [](const QString&, LinkCopyOptions) {};
        services.notify = [](const QString&) {};
        return std::make_unique<HistoryWindowModel>(model(), services,
                                                    std::make_shared<HeadlessAlertService>());
    }
    HistoryStore::TagPtr tag(const QString& identifier) {
        auto t = m_store->newTag();
        t->identifier = identifier;
        t->name = identifier;
        return t;
    }
    QList<int> heights(HistoryUploadListModel* rows) {
        QList<int> out;
        for (int row = 0; row < rows->rowCount(); ++row)
            out << rows->rowHeight(row);
        return out;
    }
    // Each row's size hint agrees with the look its delegate paints.
    void expectHintsMatchLooks(HistoryUploadListModel* rows) {
        for (int row = 0; row < rows->rowCount(); ++row)
            EXPECT_EQ(rows->data(rows->index(row), Qt::SizeHintRole).toSize().height(),
                      rows->look(row).height)
                << "row " << row;
    }
};

TEST_F(HistoryLongListTest, RowHeightsComeFromTheTagLinksAndFollowRecordsChangedInMemory) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}, {QStringLiteral("c.png")}});
    auto w = window();
    w->appeared();
    HistoryUploadListModel* rows = w->uploads();
    EXPECT_EQ(heights(rows), QList<int>({50, 50, 50}));
    EXPECT_TRUE(rows->uniformRows());

    // Saved links: the tagged upload's row is taller, the others keep their height.
    tag(QStringLiteral("t1"));
    m_store->uploadById(QStringLiteral("id-b.txt"))->tags.insert(QStringLiteral("t1"));
    ASSERT_TRUE(m_store->save());
    EXPECT_EQ(heights(rows), QList<int>({50, 75, 50})) << "newest first: c, b, a";
    EXPECT_FALSE(rows->uniformRows());
    const qint64 b = m_store->uploadById(QStringLiteral("id-b.txt"))->rowId;
    EXPECT_EQ(m_store->taggedKeys(), std::optional<QSet<qint64>>(QSet<qint64>{b}));
    expectHintsMatchLooks(rows);

    // Records handed out count as they are in memory, saved or not: c gains a tag, b loses its.
    const auto c = m_store->uploadById(QStringLiteral("id-c.png"));
    c->tags.insert(QStringLiteral("t1"));
    m_store->uploadById(QStringLiteral("id-b.txt"))->tags.clear();
    rows->reload();
    EXPECT_EQ(heights(rows), QList<int>({75, 50, 50}));
    EXPECT_EQ(m_store->taggedKeys(), std::optional<QSet<qint64>>(QSet<qint64>{c->rowId}));
    expectHintsMatchLooks(rows);

    // A filtered list looks up its own rows.
    w->setSearchText(QStringLiteral("png"));
    w->submitSearch();
    EXPECT_EQ(heights(rows), QList<int>({75, 50}));
    expectHintsMatchLooks(rows);
}

TEST_F(HistoryLongListTest, ALongHistoryGathersTheSidebarListsWhenAskedAndAsAtOnce) {
    add({{QStringLiteral("a.PNG"), QStringLiteral("A"), QStringLiteral("Mac")},
         {QStringLiteral("b.txt"), QStringLiteral("A"), QStringLiteral("Phone"), 1},
         {QStringLiteral("c.png")},
         {QStringLiteral("d.jpg"), QStringLiteral("A"), QStringLiteral("Mac")}});
    auto atOnce = window();
    atOnce->appeared();
    const QStringList types = values(atOnce->history().fileTypes());
    const QStringList devices = values(atOnce->history().uploadDevices());
    ASSERT_EQ(types, QStringList({"jpg", "png", "txt"}));
    ASSERT_EQ(devices, QStringList({"Mac", "Phone"}));

    // Up to the limit the lists come with the list, as they do for appeared().
    auto small = window();
    small->setListsAtOnceLimit(4);
    EXPECT_FALSE(small->appearedDrawingFirst());
    EXPECT_EQ(values(small->history().fileTypes()), types);
    EXPECT_EQ(values(small->history().uploadDevices()), devices);

    // Past it the list and count are there at once and the lists wait, each appearance again.
    auto later = window();
    later->setListsAtOnceLimit(3);
    for (int appearance = 0; appearance < 2; ++appearance) {
        EXPECT_TRUE(later->appearedDrawingFirst());
        EXPECT_EQ(later->countText(), QStringLiteral("4"));
        EXPECT_TRUE(later->history().uploadDevices().isEmpty());
        EXPECT_TRUE(later->history().extensions().isEmpty());
        later->gatherSidebarLists();
        EXPECT_EQ(values(later->history().fileTypes()), types);
        EXPECT_EQ(values(later->history().uploadDevices()), devices);
        later->gatherSidebarLists();
        EXPECT_EQ(values(later->history().uploadDevices()), devices) << "gathered once";
    }

    // Filtered meanwhile: the lists wait for the next unfiltered fetch, never the filtered rows.
    auto filtered = window();
    filtered->setListsAtOnceLimit(0);
    EXPECT_TRUE(filtered->appearedDrawingFirst());
    filtered->setSearchText(QStringLiteral("txt"));
    filtered->submitSearch();
    filtered->gatherSidebarLists();
    EXPECT_TRUE(filtered->history().uploadDevices().isEmpty());
    EXPECT_TRUE(filtered->history().extensions().isEmpty());
    filtered->setSearchText(QString());
    EXPECT_EQ(filtered->countText(), QStringLiteral("4"));
    EXPECT_EQ(values(filtered->history().uploadDevices()), devices);
    EXPECT_EQ(filtered->history().extensions(), QStringList({"jpg", "png", "txt"}));
}

} // namespace

namespace {

TEST_F(HistoryLongListTest, AHistoryOpenedAgainListsItsDistinctValuesThroughSQLite) {
    add({{QStringLiteral("a.PNG"), QStringLiteral("A"), QStringLiteral("Mac")}, {QStringLiteral("b.txt")}});
    // The file made by another run: every function the queries call is there as well.
    const QString path = m_store->path();
    m_store = std::make_unique<HistoryStore>(path);
    ASSERT_TRUE(m_store->initCoreData());
    Error error;
    const auto distinct = m_store->fetchDistinctValues({}, &error);
    ASSERT_TRUE(distinct) << error.toString().toStdString();
    EXPECT_EQ(distinct->extensions, QStringList({"txt", "png"}));
    ASSERT_EQ(distinct->devices.size(), 1);
    EXPECT_EQ(distinct->devices.first().first, QStringLiteral("Mac"));
}

} // namespace
