#include "HistoryFixture.h"
#include "platform/NotificationNames.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <thread>

using namespace sv;
using namespace sv::test;

namespace {

using HistoryViewModelTest = HistoryFixture;

HistoryFilterItemPtr item(int type, const QString& value) {
    return HistoryFilterItem::make(type, value, value, value);
}

TEST_F(HistoryViewModelTest, FirstFetchAndTheUnfilteredSidebar) {
    add({{QStringLiteral("a.PNG"), QStringLiteral("A"), QStringLiteral("Mac")},
         {QStringLiteral("b.txt"), QStringLiteral("B"), QString(QLatin1String(""))},
         {QStringLiteral("c.png"), QStringLiteral("A"), QStringLiteral("Phone"), 1},
         {QStringLiteral("archive.TAR.GZ"), QStringLiteral("B"), QStringLiteral("Mac")},
         {QStringLiteral("noext")},
         {QStringLiteral("ends.")}});
    m_connections = {
        {QStringLiteral("A"), Dict{{QStringLiteral("name"), QStringLiteral("Server A")},
                                   {QStringLiteral("uploadMethod"), QStringLiteral("sftp")}}},
        {QStringLiteral("B"), Dict{{QStringLiteral("name"), QStringLiteral("Bucket")},
                                   {QStringLiteral("uploadMethod"), QStringLiteral("s3")}}}};
    auto vm = model();
    // The list is fetched at once; count waits for the first applyFilter.
    EXPECT_EQ(names(vm->uploads()).value(0), QStringLiteral("ends."));
    EXPECT_EQ(vm->uploads().size(), 6);
    EXPECT_EQ(vm->count(), 0);
    EXPECT_TRUE(vm->fileTypes().isEmpty());

    vm->applyFilter({}, QString());
    EXPECT_EQ(vm->count(), 6);
    // Lower-case extensions, newest first by first appearance; no dot or a final dot: none.
    EXPECT_EQ(values(vm->fileTypes()), QStringList({"gz", "png", "txt"}));
    EXPECT_EQ(values(vm->uploadDevices()), QStringList({"Mac", "Phone"}));
    EXPECT_EQ(vm->uploadDevices().at(0)->icon, QStringLiteral("macbook"));
    EXPECT_EQ(vm->uploadDevices().at(1)->icon, QStringLiteral("iphone"));
    ASSERT_EQ(vm->connections().size(), 2);
    EXPECT_EQ(vm->connections().at(0)->title, QStringLiteral("Server A"));
    EXPECT_EQ(vm->connections().at(0)->icon, QStringLiteral("sftp-small"));
    EXPECT_EQ(vm->connections().at(1)->icon, QStringLiteral("small-s3"));
    const auto newest = vm->uploads().value(3); // c.png
    ASSERT_TRUE(vm->connectionOf(newest));
    EXPECT_EQ(vm->connectionOf(newest)->name, QStringLiteral("Server A"));
    // Its kind, so that the row shows the kind's symbol as the sidebar does.
    EXPECT_EQ(vm->connectionOf(newest)->type, QStringLiteral("sftp"));

    // A filtered fetch leaves FILE TYPES and DEVICES alone.
    vm->applyFilter({}, QStringLiteral("abc"));
    EXPECT_EQ(vm->count(), 0);
    EXPECT_EQ(values(vm->fileTypes()), QStringList({"gz", "png", "txt"}));
    EXPECT_EQ(vm->uploadDevices().size(), 2);
}

TEST_F(HistoryViewModelTest, FilterItemsOfEachKindCombine) {
    add({{QStringLiteral("a.png"), QStringLiteral("A"), QStringLiteral("Mac")},
         {QStringLiteral("b.png"), QStringLiteral("B"), QStringLiteral("Mac")},
         {QStringLiteral("c.jpg"), QStringLiteral("A"), QStringLiteral("Phone"), 1},
         {QStringLiteral("d.txt"), QStringLiteral("B"), QStringLiteral("Studio")}});
    auto vm = model();
    const struct {
        const char* what;
        HistoryFilterSelection items;
        QStringList expected;
    } cases[] = {
        {"two devices: either", {item(4, "Mac"), item(4, "Phone")}, {"c.jpg", "b.png", "a.png"}},
        {"a device and a connection: both", {item(4, "Mac"), item(1, "B")}, {"b.png"}},
        {"two file types and a connection",
         {item(0, "png"), item(0, "jpg"), item(1, "A")},
         {"c.jpg", "a.png"}},
        {"an item of an unknown kind is dropped",
         {item(9, "x")},
         {"d.txt", "c.jpg", "b.png", "a.png"}},
    };
    for (const auto& c : cases) {
        vm->applyFilter(c.items, QString());
        EXPECT_EQ(names(vm->uploads()), c.expected) << c.what;
        EXPECT_EQ(vm->count(), c.expected.size()) << c.what;
        EXPECT_EQ(vm->cachedFilterItems(), c.items) << c.what;
    }
}

TEST_F(HistoryViewModelTest, PublishedPropertiesAnnounceEveryWrite) {
    add({{QStringLiteral("a.png")}});
    auto vm = model();
    QSignalSpy count(vm.get(), &HistoryViewModel::countChanged);
    QSignalSpy search(vm.get(), &HistoryViewModel::searchTextChanged);
    vm->applyFilter({}, QString());
    vm->applyFilter({}, QString());
    EXPECT_EQ(count.count(), 2);
    vm->setSearchText(QStringLiteral("x"));
    vm->setSearchText(QStringLiteral("x"));
    EXPECT_EQ(search.count(), 2);
    // The selection holds keys: it outlives a refetch.
    const qint64 key = vm->uploads().first()->rowId;
    vm->setSelectedUploads({key});
    vm->applyFilter({}, QString());
    EXPECT_EQ(names(vm->selectedUploadRecords()), QStringList({"a.png"}));
}

TEST_F(HistoryViewModelTest, ShowingOneUploadById) {
    add({{QStringLiteral("a.png"), QStringLiteral("A"), {}, 0, QStringLiteral("AAA111")},
         {QStringLiteral("b.png"), QStringLiteral("A"), {}, 0, QStringLiteral("BBB222")}});
    auto vm = model();
    vm->applyFilter({item(1, "B")}, QString());
    m_center.post(notes::HistoryUploadWithId,
                  {{notes::HistoryUploadWithIdKey, QStringLiteral("BBB222")}});
    EXPECT_EQ(vm->searchText(), QStringLiteral("BBB222"));
    EXPECT_EQ(vm->count(), 1);
    EXPECT_TRUE(vm->cachedFilterItems().isEmpty());
    // A number or nothing as the object changes nothing.
    m_center.post(notes::HistoryUploadWithId, {{notes::HistoryUploadWithIdKey, qint64(42)}});
    m_center.post(notes::HistoryUploadWithId);
    EXPECT_EQ(vm->searchText(), QStringLiteral("BBB222"));
    EXPECT_EQ(vm->count(), 1);
}

TEST_F(HistoryViewModelTest, ConnectionsChangedShowsEverythingAndKeepsTheSearchText) {
    add({{QStringLiteral("abc.png")}, {QStringLiteral("xyz.png"), QStringLiteral("gone")}});
    m_connections = {{QStringLiteral("A"), Dict{{QStringLiteral("name"), QStringLiteral("A")}}},
                     {QStringLiteral("gone"), Dict{{QStringLiteral("name"), QStringLiteral("G")}}}};
    auto vm = model();
    vm->setSearchText(QStringLiteral("abc"));
    vm->applyFilter({}, QStringLiteral("abc"));
    EXPECT_EQ(vm->count(), 1);
    const auto xyz = m_store->uploadById(QStringLiteral("id-xyz.png"));
    EXPECT_TRUE(vm->connectionOf(xyz));

    m_connections.remove(QStringLiteral("gone"));
    m_center.post(notes::ConnectionsChanged);
    EXPECT_EQ(values(vm->connections()), QStringList({"A"}));
    EXPECT_EQ(vm->count(), 2);
    EXPECT_EQ(vm->searchText(), QStringLiteral("abc"));
    EXPECT_FALSE(vm->connectionOf(xyz));
    m_center.post(notes::historyReload);
    EXPECT_EQ(vm->count(), 2) << "the cached search is empty now";
}

TEST_F(HistoryViewModelTest, NotificationsFromAnotherThreadArriveOnTheMainThread) {
    add({{QStringLiteral("a.png")}});
    auto vm = model();
    vm->applyFilter({}, QString());
    add({{QStringLiteral("b.png")}});
    EXPECT_EQ(vm->count(), 1);
    std::thread worker([this] { m_center.post(notes::uploadEndDone); });
    worker.join();
    EXPECT_EQ(vm->count(), 1) << "not yet: the call waits for the main thread";
    EXPECT_TRUE(waitUntil([&] { return vm->count() == 2; }));

    // Released before its re-posted call runs: the call does nothing.
    std::thread late([this] {
        m_center.post(notes::historyReload);
        m_center.post(notes::HistoryUploadWithId,
                      {{notes::HistoryUploadWithIdKey, QStringLiteral("id-a.png")}});
    });
    late.join();
    vm.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(HistoryViewModelTest, TagOperations) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.png")}});
    auto vm = model();
    auto other = model(); // the tag manager's own model
    vm->applyFilter({}, QString());
    const HistoryFilterItems fixed = vm->staticFilterItems();
    ASSERT_EQ(fixed.size(), 6);
    EXPECT_EQ(values(fixed), QStringList({"screenshot", "image", "landingpage", "safe", "encrypted",
                                          "automaticdeletion"}));
    EXPECT_EQ(vm->staticFilterItems(), fixed) << "the same six objects";
    EXPECT_TRUE(other->tagFilterItems().isEmpty());

    vm->createTag(QString());
    EXPECT_TRUE(m_store->tags().isEmpty());
    // 254 letters and a character outside the basic plane across the cut.
    const QString longName =
        QString(254, QLatin1Char('x')) + QString::fromUtf8("😀") + QString(50, QLatin1Char('y'));
    other->createTag(longName);
    ASSERT_EQ(m_store->tags().size(), 1);
    const auto tag = m_store->tags().first();
    EXPECT_EQ(tag->name, QString(254, QLatin1Char('x')));
    EXPECT_EQ(tag->identifier.size(), 16);
    EXPECT_EQ(tag->color, QStringLiteral("tag"));
    other->renameTag(tag->identifier, QString(300, QLatin1Char('n')));
    EXPECT_EQ(m_store->tagById(tag->identifier)->name.size(), 255);
    // The other model heard "historyReload": its TAGS section is read again.
    ASSERT_EQ(vm->tagFilterItems().size(), 1);
    const auto tagItem = vm->tagFilterItems().first();
    EXPECT_EQ(tagItem->value, tag->identifier);
    other->setTagColor(tag->identifier, QStringLiteral("star"));
    EXPECT_EQ(vm->tagFilterItems().first()->icon, QStringLiteral("star"));
    EXPECT_NE(vm->tagFilterItems().first(), tagItem) << "a rebuilt list holds new items";

    // Adding saves once and refetches with the cached filter.
    vm->applyFilter({vm->tagFilterItems().first()}, QString());
    EXPECT_EQ(vm->count(), 0);
    vm->addTag(tag, {m_store->uploadById(QStringLiteral("id-a.png"))});
    EXPECT_EQ(vm->count(), 1);
    EXPECT_EQ(vm->tagsOfUpload(m_store->uploadById(QStringLiteral("id-a.png"))).size(), 1);
    vm->removeTag(tag, {m_store->uploadById(QStringLiteral("id-a.png"))});
    EXPECT_EQ(vm->count(), 0);

    // Deleting takes the rules along and forgets the filter items, not the search.
    auto rule = m_store->newTagRule();
    rule->tag = tag->identifier;
    ASSERT_TRUE(m_store->save());
    vm->applyFilter({vm->tagFilterItems().first()}, QStringLiteral("png"));
    vm->deleteTag(tag->identifier);
    EXPECT_TRUE(m_store->tags().isEmpty());
    EXPECT_TRUE(m_store->tagRules().isEmpty());
    EXPECT_TRUE(vm->cachedFilterItems().isEmpty());
    EXPECT_EQ(vm->cachedSearchText(), QStringLiteral("png"));
    EXPECT_EQ(vm->count(), 2);
}

TEST(HistoryRelativeDate, PhrasesWithinTwoDays) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto at = [&](qint64 secs) {
        auto u = std::make_shared<Upload>();
        u->date = now.addSecs(-secs);
        return HistoryViewModel::relativeDate(u);
    };
    EXPECT_TRUE(at(47 * 3600).endsWith(QStringLiteral("ago"))) << at(47 * 3600).toStdString();
    EXPECT_TRUE(at(-47 * 3600).startsWith(QStringLiteral("in "))) << at(-47 * 3600).toStdString();
    EXPECT_FALSE(at(49 * 3600).contains(QStringLiteral("ago"))) << at(49 * 3600).toStdString();
    EXPECT_TRUE(at(49 * 3600).contains(
        QString::number(now.addSecs(-49 * 3600).toLocalTime().date().year())));
    EXPECT_EQ(HistoryViewModel::relativeDate(std::make_shared<Upload>()), QStringLiteral("-"));
}

TEST_F(HistoryViewModelTest, OpensOnlyWebLinks) {
    auto vm = model();
    QList<QUrl> opened;
    vm->setUrlOpener([&](const QUrl& url) { opened.append(url); });
    const char* urls[] = {"https://x.test/a", "file:///etc/passwd", "not a url", ""};
    for (const char* url : urls) {
        auto u = std::make_shared<Upload>();
        u->url = QString::fromLatin1(url);
        vm->openUpload(u);
    }
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toString(), QStringLiteral("https://x.test/a"));
    EXPECT_FALSE(HistoryViewModel::urlString(std::make_shared<Upload>()));
}

} // namespace
