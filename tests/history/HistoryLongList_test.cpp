// What lets the history window open on a long history without reading it whole: row heights
// known from the tag links alone, and the sidebar's lists gathered once the window is drawn.
#include "HistoryFixture.h"
#include "history/HistoryWindowModel.h"
#include "links/LinkCopy.h"
#include "platform/HeadlessAlertService.h"

#include <QBuffer>
#include <algorithm>
#include <vector>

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

namespace {

// A preview as large as the ones decoded for the rows, in a colour of its own.
QByteArray previewPng(int shade) {
    QImage image(192, 192, QImage::Format_ARGB32);
    image.fill(QColor(shade % 256, 40, 90));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

TEST_F(HistoryLongListTest, AScrollThroughALongListKeepsABoundedNumberOfRecordsAndPreviews) {
    constexpr int kRows = 2500;
    QList<HistoryRecord> records;
    for (int i = 0; i < kRows; ++i)
        records.append({QStringLiteral("f%1.png").arg(i, 4, 10, QLatin1Char('0'))});
    add(records);
    for (int i = 0; i < kRows; i += 7)
        m_store->uploadById(QStringLiteral("id-f%1.png").arg(i, 4, 10, QLatin1Char('0')))->previewImage = previewPng(i);
    ASSERT_TRUE(m_store->save());
    // Opened again, as on a start of the application: nothing is held yet.
    const QString path = m_store->path();
    m_store = std::make_unique<HistoryStore>(path);
    ASSERT_TRUE(m_store->initCoreData());

    auto w = window();
    w->appeared();
    HistoryUploadListModel* rows = w->uploads();
    HistoryFetchedResultList& list = w->history().list();
    ASSERT_EQ(rows->rowCount(), kRows);
    const qint64 first = rows->keyAt(0);
    const qint64 far = rows->keyAt(kRows - 3);
    w->history().setSelectedUploads({first, far});
    // Changed in memory and not saved: never let go, or the change would be lost.
    HistoryStore::UploadPtr edited = list.at(10);
    edited->originalFilename = QStringLiteral("edited.png");
    const qint64 editedKey = edited->rowId;
    const std::weak_ptr<Upload> editedRecord = edited;
    edited.reset();
    // Handed out to somebody who still holds it: the same object when read again.
    const HistoryStore::UploadPtr held = list.at(20);

    const qsizetype mostRecords = HistoryFetchedResultList::kKeptPages * HistoryFetchedResultList::kPageSize + 2;
    qsizetype mostPages = 0;
    qsizetype mostRecordsSeen = 0;
    // Every record read, to tell how many are still in memory (held by the list or the store).
    std::vector<std::weak_ptr<Upload>> read(kRows);
    // Down to the far end and back, one viewport of about a dozen rows at a time, reading each
    // row as a paint would and the rows ahead as the list view does between steps.
    const auto step = [&](int top) {
        list.prefetch(top - 12, top + 36);
        for (int row = top; row < std::min(top + 12, kRows); ++row) {
            const HistoryRowLook look = rows->look(row);
            ASSERT_EQ(look.key, rows->keyAt(row));
            const HistoryStore::UploadPtr upload = rows->uploadAt(row);
            read[size_t(row)] = upload;
            if (!upload->previewImage.isEmpty())
                (void)w->actions().thumbnailImageNow(upload);
        }
        mostPages = std::max(mostPages, list.loadedPages());
        mostRecordsSeen = std::max<qsizetype>(
            mostRecordsSeen, std::count_if(read.cbegin(), read.cend(), [](const auto& r) { return !r.expired(); }));
    };
    for (int top = 0; top < kRows; top += 12)
        step(top);
    for (int top = kRows - 12; top >= 0; top -= 12)
        step(top);
    EXPECT_LE(mostPages, HistoryFetchedResultList::kKeptPages);
    EXPECT_LE(mostRecordsSeen, mostRecords) << "the records of pages let go are forgotten";
    EXPECT_LT(w->actions().cachedThumbnails(), kRows / 7);
    EXPECT_LE(w->actions().cachedThumbnails(), w->actions().thumbnailCacheRows());

    // What the rows show and what the selection holds are as before.
    EXPECT_EQ(w->history().selectedUploads(), QSet<qint64>({first, far}));
    EXPECT_EQ(rows->look(10).name, QStringLiteral("edited.png"));
    EXPECT_EQ(rows->look(10).key, editedKey);
    EXPECT_FALSE(editedRecord.expired());
    EXPECT_EQ(list.at(20), held);
    EXPECT_EQ(rows->look(kRows - 1).name, QStringLiteral("f0000.png"));
    EXPECT_EQ(rows->look(0).name, QStringLiteral("f2499.png"));
    // A preview pushed out of the cache is decoded again to the same picture.
    const HistoryStore::UploadPtr withPreview = m_store->uploadById(QStringLiteral("id-f2499.png"));
    ASSERT_FALSE(withPreview->previewImage.isEmpty());
    EXPECT_EQ(w->actions().thumbnailImageNow(withPreview).pixelColor(5, 5), QColor(2499 % 256, 40, 90));
    ASSERT_TRUE(m_store->save());
    EXPECT_EQ(m_store->uploadById(QStringLiteral("id-f2489.png"))->originalFilename, QStringLiteral("edited.png"))
        << "the change made while scrolling is saved";
}

} // namespace
