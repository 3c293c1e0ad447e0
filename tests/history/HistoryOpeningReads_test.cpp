// What the history window reads when it opens, read once: keys kept while the saved history is
// unchanged, row heights from one read of the links, the sidebar's lists read off the main
// thread, and the order of a row's tag chips.
#include "HistoryFixture.h"
#include "history/HistoryWindowModel.h"
#include "links/LinkCopy.h"
#include "platform/HeadlessAlertService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <sqlite3.h>

using namespace sv;
using namespace sv::test;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

class HistoryOpeningReadsTest : public HistoryFixture {
protected:
    std::unique_ptr<HistoryWindowModel> window() {
        HistoryActionServices services;
        services.copy = [](const QString&) {};
        services.copyThenShorten = [](const QString&, LinkCopyOptions) {};
        services.notify = [](const QString&) {};
        return std::make_unique<HistoryWindowModel>(model(), services,
                                                    std::make_shared<HeadlessAlertService>());
    }
    // The same file through a new store, with no record handed out (memory would count).
    void reopen() {
        const QString path = m_store->path();
        m_store.reset();
        m_store = std::make_unique<HistoryStore>(path);
        ASSERT_TRUE(m_store->initCoreData());
    }
    static QList<bool> bits(const std::optional<QBitArray>& a) {
        QList<bool> out;
        if (a)
            for (qsizetype i = 0; i < a->size(); ++i)
                out << a->testBit(i);
        return out;
    }
};

TEST_F(HistoryOpeningReadsTest, TheStampChangesWithEveryChangeThatCanMoveTheKeys) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}});
    const auto stamp = m_store->changeStamp();
    EXPECT_EQ(m_store->changeStamp(), stamp) << "reading changes nothing";
    (void)m_store->uploadById(QStringLiteral("id-a.png"));
    (void)m_store->taggedKeys();
    EXPECT_EQ(m_store->changeStamp(), stamp);

    // Each of these makes a fetch of the keys give something else, or may.
    add({{QStringLiteral("c.gif")}});
    const auto saved = m_store->changeStamp();
    EXPECT_FALSE(saved == stamp) << "a save through the store";
    writeElsewhere("UPDATE Upload SET date = date + 1 WHERE originalFilename = 'b.txt'");
    const auto elsewhere = m_store->changeStamp();
    EXPECT_FALSE(elsewhere == saved) << "a commit of another connection";
    m_store->deleteUpload(m_store->uploadById(QStringLiteral("id-a.png")));
    const auto deleted = m_store->changeStamp();
    EXPECT_FALSE(deleted == elsewhere) << "an upload deleted in memory, not saved";
    m_store->close();
    ASSERT_TRUE(m_store->initCoreData());
    EXPECT_FALSE(m_store->changeStamp() == deleted) << "the file opened again";
}

TEST_F(HistoryOpeningReadsTest, KeysStayOnlyWhileTheSavedHistoryIsUnchanged) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}});
    const HistoryPredicate everything = HistoryStore::predicateWithSearchTerm({}, {}, {}, std::nullopt, {}, {}, {});
    HistoryFetchedResultList list(*m_store, everything, HistoryStore::fetchRequestWithSearchTerm({}, {}, {}, std::nullopt, {}, {}));
    EXPECT_FALSE(list.refreshFetchPredicate(everything));
    EXPECT_EQ(list.fetchCount(), 1);

    // Another process adds an upload: no save reaches the list's callbacks, the refresh reads.
    writeElsewhere("INSERT INTO Upload (identifier, date, originalFilename) VALUES ('id-x', 9e9, 'x.zip')");
    EXPECT_TRUE(list.refreshFetchPredicate(everything));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(0)->originalFilename, QStringLiteral("x.zip"));
    EXPECT_FALSE(list.refreshFetchPredicate(everything));

    // Deleted in memory: gone from the keys before the save.
    m_store->deleteUpload(m_store->uploadById(QStringLiteral("id-x")));
    EXPECT_TRUE(list.refreshFetchPredicate(everything));
    EXPECT_EQ(list.count(), 2);

    // Another predicate always reads.
    EXPECT_TRUE(list.refreshFetchPredicate(HistoryPredicate::extension(QStringLiteral("png"))));
    EXPECT_EQ(list.count(), 1);
    EXPECT_TRUE(list.refreshFetchPredicate(everything));
    EXPECT_EQ(list.count(), 2);
}

TEST_F(HistoryOpeningReadsTest, AWindowOpenedRightAfterItsModelReadsItsKeysOnce) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}});
    auto w = window();
    const int made = w->history().list().fetchCount();
    (void)w->appearedDrawingFirst();
    EXPECT_EQ(w->history().list().fetchCount(), made);
    EXPECT_EQ(w->countText(), QStringLiteral("2"));

    // Saved meanwhile (the list follows the save), or written by another process: the next
    // appearance shows it.
    writeElsewhere("INSERT INTO Upload (identifier, date, originalFilename) VALUES ('id-x', 9e9, 'x.zip')");
    (void)w->appearedDrawingFirst();
    EXPECT_EQ(w->countText(), QStringLiteral("3"));
    EXPECT_EQ(w->uploads()->look(0).name, QStringLiteral("x.zip"));
    // appeared() always reads.
    const int before = w->history().list().fetchCount();
    w->appeared();
    EXPECT_GT(w->history().list().fetchCount(), before);
}

TEST_F(HistoryOpeningReadsTest, TaggedRowsAgreeWithTheTaggedKeys) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}, {QStringLiteral("c.png")}, {QStringLiteral("d.png")}});
    auto t = m_store->newTag();
    t->identifier = QStringLiteral("t");
    t->name = QStringLiteral("T");
    m_store->uploadById(QStringLiteral("id-b.txt"))->tags.insert(QStringLiteral("t"));
    m_store->uploadById(QStringLiteral("id-d.png"))->tags.insert(QStringLiteral("t"));
    ASSERT_TRUE(m_store->save());
    const qint64 a = m_store->uploadById(QStringLiteral("id-a.png"))->rowId;
    const qint64 b = m_store->uploadById(QStringLiteral("id-b.txt"))->rowId;
    const qint64 c = m_store->uploadById(QStringLiteral("id-c.png"))->rowId;
    const qint64 d = m_store->uploadById(QStringLiteral("id-d.png"))->rowId;
    EXPECT_EQ(bits(m_store->taggedRows({d, c, b, a, 999999})), QList<bool>({true, false, true, false, false}));
    EXPECT_EQ(bits(m_store->taggedRows({})), QList<bool>());

    // In memory, saved or not: a gains a tag, d loses its.
    m_store->uploadById(QStringLiteral("id-a.png"))->tags.insert(QStringLiteral("t"));
    m_store->uploadById(QStringLiteral("id-d.png"))->tags.clear();
    EXPECT_EQ(bits(m_store->taggedRows({a, b, c, d})), QList<bool>({true, true, false, false}));
    EXPECT_EQ(m_store->taggedKeys(), std::optional<QSet<qint64>>(QSet<qint64>{a, b}));

    // Keys far apart (a link to an upload with a large key) are looked up all the same.
    ASSERT_TRUE(m_store->save());
    writeElsewhere("INSERT INTO Upload (id, identifier, date, originalFilename) VALUES (5000000000, 'id-far', 1, 'far.png');"
                   "INSERT INTO UploadTag (upload, tag) VALUES (5000000000, 't')");
    EXPECT_EQ(bits(m_store->taggedRows({5000000000, a, c, 4999999999})), QList<bool>({true, true, false, false}));
}

TEST_F(HistoryOpeningReadsTest, LinksReadAheadAreUsedOnlyForTheFileTheyWereReadFrom) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}});
    auto t = m_store->newTag();
    t->identifier = QStringLiteral("t");
    m_store->uploadById(QStringLiteral("id-b.txt"))->tags.insert(QStringLiteral("t"));
    ASSERT_TRUE(m_store->save());
    const qint64 a = m_store->uploadById(QStringLiteral("id-a.png"))->rowId;
    const qint64 b = m_store->uploadById(QStringLiteral("id-b.txt"))->rowId;
    reopen();

    auto read = m_store->startTaggedRows();
    ASSERT_TRUE(read);
    // Memory counts as it is when the read is finished.
    m_store->uploadById(QStringLiteral("id-a.png"))->tags.insert(QStringLiteral("t"));
    EXPECT_EQ(bits(m_store->finishTaggedRows(read, {a, b})), QList<bool>({true, true}));
    m_store->uploadById(QStringLiteral("id-a.png"))->tags.clear();
    EXPECT_EQ(bits(m_store->finishTaggedRows(m_store->startTaggedRows(), {a, b})), QList<bool>({false, true}));

    // Written elsewhere after the start: not used, whether the read saw the write or not.
    read = m_store->startTaggedRows();
    writeElsewhere("DELETE FROM UploadTag");
    EXPECT_EQ(m_store->finishTaggedRows(read, {a, b}), std::nullopt);
    EXPECT_EQ(bits(m_store->taggedRows({a, b})), QList<bool>({false, false}));
    read = m_store->startTaggedRows();
    add({{QStringLiteral("c.gif")}});
    EXPECT_EQ(m_store->finishTaggedRows(read, {a, b}), std::nullopt) << "a save through the store";
}

TEST_F(HistoryOpeningReadsTest, RowHeightsReadAheadFollowAWriteBeforeTheyAreAskedFor) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}});
    auto t = m_store->newTag();
    t->identifier = QStringLiteral("t");
    ASSERT_TRUE(m_store->save());
    reopen();
    auto w = window();
    HistoryUploadListModel* rows = w->uploads();
    // The model's read is under way; another process tags b before the heights are asked for.
    writeElsewhere("INSERT INTO UploadTag (upload, tag) SELECT id, 't' FROM Upload WHERE originalFilename = 'b.txt'");
    EXPECT_EQ(rows->rowHeight(0), 75);
    EXPECT_EQ(rows->rowHeight(1), 50);
    EXPECT_FALSE(rows->uniformRows());
}

TEST_F(HistoryOpeningReadsTest, RowHeightsFollowAChangeMadeInMemoryAndUndone) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}});
    auto t = m_store->newTag();
    t->identifier = QStringLiteral("t");
    ASSERT_TRUE(m_store->save());
    auto w = window();
    HistoryUploadListModel* rows = w->uploads();
    const auto b = m_store->uploadById(QStringLiteral("id-b.txt"));
    b->tags.insert(QStringLiteral("t"));
    rows->reload();
    EXPECT_EQ(rows->rowHeight(0), 75);
    b->tags.clear();
    rows->reload();
    EXPECT_EQ(rows->rowHeight(0), 50) << "the same saved history, but what memory held changed";
}

TEST_F(HistoryOpeningReadsTest, SidebarListsReadLaterMatchThoseReadAtOnce) {
    add({{QStringLiteral("a.PNG"), QStringLiteral("A"), QStringLiteral("Mac")},
         {QStringLiteral("b.txt"), QStringLiteral("A"), QStringLiteral("Phone"), 1},
         {QStringLiteral("c.png")},
         {QStringLiteral("d.jpg"), QStringLiteral("A"), QStringLiteral("Mac")}});
    auto atOnce = window();
    atOnce->appeared();
    const QStringList types = values(atOnce->history().fileTypes());
    const QStringList devices = values(atOnce->history().uploadDevices());
    ASSERT_EQ(types, QStringList({"jpg", "png", "txt"}));

    auto later = window();
    later->setListsAtOnceLimit(0);
    ASSERT_TRUE(later->appearedDrawingFirst());
    bool done = false;
    later->gatherSidebarListsLater([&] { done = true; });
    EXPECT_TRUE(later->history().gatheringSidebarLists());
    EXPECT_TRUE(later->history().uploadDevices().isEmpty()) << "nothing until the read is back";
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(later->history().gatheringSidebarLists());
    EXPECT_EQ(values(later->history().fileTypes()), types);
    EXPECT_EQ(values(later->history().uploadDevices()), devices);
    EXPECT_EQ(later->history().uploadDevices().at(1)->icon, QStringLiteral("iphone"));

    // Filled already: nothing to read, done at once.
    done = false;
    later->gatherSidebarListsLater([&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(HistoryOpeningReadsTest, SidebarListsReadLaterFollowWhatHappenedMeanwhile) {
    add({{QStringLiteral("a.png"), QStringLiteral("A"), QStringLiteral("Mac")}, {QStringLiteral("b.txt")}});

    // Saved before the read came back: the lists are those of the history after the save.
    auto saved = window();
    saved->setListsAtOnceLimit(0);
    saved->appearedDrawingFirst();
    bool done = false;
    saved->gatherSidebarListsLater([&] { done = true; });
    add({{QStringLiteral("c.gif"), QStringLiteral("A"), QStringLiteral("Studio")}});
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(values(saved->history().fileTypes()), QStringList({"gif", "txt", "png"}));
    EXPECT_EQ(values(saved->history().uploadDevices()), QStringList({"Studio", "Mac"}));

    // Filtered meanwhile: left to the next unfiltered fetch, never the filtered rows.
    auto filtered = window();
    filtered->setListsAtOnceLimit(0);
    filtered->appearedDrawingFirst();
    done = false;
    filtered->gatherSidebarListsLater([&] { done = true; });
    filtered->setSearchText(QStringLiteral("txt"));
    filtered->submitSearch();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(filtered->history().uploadDevices().isEmpty());
    EXPECT_TRUE(filtered->history().extensions().isEmpty());

    // Unsaved changes: read at once from what memory holds.
    auto unsaved = window();
    unsaved->setListsAtOnceLimit(0);
    unsaved->appearedDrawingFirst();
    m_store->uploadById(QStringLiteral("id-b.txt"))->upload_device_name = QStringLiteral("Desk");
    done = false;
    unsaved->gatherSidebarListsLater([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(values(unsaved->history().uploadDevices()), QStringList({"Studio", "Desk", "Mac"}));

    // A model let go before its read comes back is left alone.
    ASSERT_TRUE(m_store->save());
    auto gone = window();
    gone->setListsAtOnceLimit(0);
    gone->appearedDrawingFirst();
    bool called = false;
    gone->gatherSidebarListsLater([&] { called = true; });
    gone.reset();
    auto probe = window();
    probe->setListsAtOnceLimit(0);
    probe->appearedDrawingFirst();
    bool probed = false;
    probe->gatherSidebarListsLater([&] { probed = true; });
    ASSERT_TRUE(waitFor([&] { return probed; })) << "reads come back in turn";
    EXPECT_FALSE(called);
}

TEST_F(HistoryOpeningReadsTest, ARowsTagChipsComeByName) {
    add({{QStringLiteral("a.png")}});
    const auto make = [&](const QString& id, const QString& name) {
        auto t = m_store->newTag();
        t->identifier = id;
        t->name = name;
        return t;
    };
    make(QStringLiteral("t1"), QStringLiteral("zeta"));
    make(QStringLiteral("t2"), QStringLiteral("Alpha"));
    make(QStringLiteral("t3"), QStringLiteral("beta"));
    make(QStringLiteral("t5"), QStringLiteral("beta"));
    make(QStringLiteral("t4"), QStringLiteral("Échecs"));
    const auto upload = m_store->uploadById(QStringLiteral("id-a.png"));
    upload->tags = {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4"),
                    QStringLiteral("t5")};
    ASSERT_TRUE(m_store->save());
    auto w = window();
    w->appeared();
    QStringList chips;
    for (const HistoryTagChip& chip : w->uploads()->look(0).tags)
        chips << chip.name;
    // As the sidebar lists the tags.
    QStringList sidebar;
    for (const auto& item : w->history().tagFilterItems())
        sidebar << item->title;
    EXPECT_EQ(chips, QStringList({"Alpha", "beta", "beta", "zeta", "Échecs"}));
    EXPECT_EQ(chips, sidebar);
    QStringList ids;
    for (const auto& tag : w->history().tagsOfUpload(upload))
        ids << tag->identifier;
    EXPECT_EQ(ids.mid(1, 2), QStringList({"t3", "t5"})) << "equal names by identifier";
}

} // namespace
