#include "TestEnvironment.h"
#include "platform/KeyedArchive.h"
#include "store/HistoryStore.h"
#include "store/RecordArena.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace sv;

namespace {

class HistoryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { reopen(); }

    // A new store over the same file, as after a restart.
    void reopen() {
        m_store.reset();
        m_store = std::make_unique<HistoryStore>();
        const Status opened = m_store->initCoreData();
        ASSERT_TRUE(opened) << opened.error().toString().toStdString();
    }

    HistoryStore& store() { return *m_store; }

    static Dict
    samplePayload(const QString& identifier = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345")) {
        return Dict{
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)},
            {QStringLiteral("connection"), QStringLiteral("conn-1")},
            {QStringLiteral("originalFilename"), QStringLiteral("Shot.png")},
            {QStringLiteral("url"), QStringLiteral("https://x.test/a")},
            {QStringLiteral("directUrl"), QString(QLatin1String(""))},
            {QStringLiteral("fileHash"), QStringLiteral("f00d")},
            {QStringLiteral("uploadType"), QStringLiteral("sftp")},
            {QStringLiteral("isImage"), true},
            {QStringLiteral("shortener"), false},
            {QStringLiteral("deleteUrl"), QStringLiteral("https://x.test/del")},
            {QStringLiteral("uploadDeviceName"), QStringLiteral("<unknown>")},
            {QStringLiteral("uploadDeviceType"), QStringLiteral("macos")}};
    }

    std::unique_ptr<HistoryStore> m_store;
};

TEST_F(HistoryStoreTest, StoreLivesInTheApplicationFolder) {
    EXPECT_TRUE(store().path().endsWith(QStringLiteral("Skyvessel 5/History.sqlite")));
    EXPECT_TRUE(QFile::exists(store().path()));
}

TEST_F(HistoryStoreTest, EveryAttributeSurvivesSaveAndReopen) {
    auto tag = store().newTag();
    tag->name = QStringLiteral("Work");
    tag->color = QStringLiteral("#ff0000");
    auto u = store().newUpload();
    u->identifier = QStringLiteral("id-1");
    u->date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    u->url = QStringLiteral("https://x.test/u");
    u->directUrl = QStringLiteral("https://x.test/d");
    u->restrictedUrl = QStringLiteral("https://x.test/r");
    u->trackingUrl = QStringLiteral("https://x.test/t");
    u->shortener = true;
    u->originalFilename = QStringLiteral("ä file.png");
    u->localUrl = QStringLiteral("/home/me/ä file.png");
    u->fileHash = QStringLiteral("hash");
    u->uploadType = QStringLiteral("s3");
    u->uploadedTo = QStringLiteral("bucket/key");
    u->connectionKey = QStringLiteral("ck");
    u->isImage = true;
    u->isScreenshot = true;
    u->isDirectory = true;
    u->landingPageFolder = QStringLiteral("lp");
    u->aiDescription = QStringLiteral("a cat");
    u->svcEmail = QStringLiteral("me@x.test");
    u->autodeleteDate = QDateTime::fromMSecsSinceEpoch(1800000000000, Qt::UTC);
    u->autodeleteType = 2;
    u->previewImage = QByteArray("\x89PNG\0\1", 6);
    u->payload = archive::encode(Dict{{QStringLiteral("k"), QStringLiteral("v")}});
    u->upload_device_name = QStringLiteral("desk");
    u->upload_device_type = 3;
    u->cache_bytes = 1LL << 40;
    u->cache_requests = 77;
    u->tags = {tag->identifier};
    ASSERT_TRUE(store().save());
    const Upload expected = *u;

    reopen();
    const auto found = store().uploadById(QStringLiteral("id-1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, expected);
    ASSERT_EQ(store().uploadsForTag(tag->identifier).size(), 1);
    const auto savedTag = store().tagById(tag->identifier);
    ASSERT_TRUE(savedTag);
    EXPECT_EQ(savedTag->name, QStringLiteral("Work"));
    EXPECT_EQ(savedTag->color, QStringLiteral("#ff0000"));
}

// Each attribute changed on a record read back from the file is found changed and saved; the
// same value written again is no change.
TEST_F(HistoryStoreTest, EveryAttributeChangedAfterReadingIsSaved) {
    auto tag = store().newTag();
    tag->name = QStringLiteral("Work");
    auto first = store().newUploadFromDict(samplePayload(QStringLiteral("id-1")));
    ASSERT_TRUE(first);
    ASSERT_TRUE(store().save());
    const QString tagId = tag->identifier;
    const std::vector<std::pair<const char*, std::function<void(Upload&)>>> changes = {
        {"identifier", [](Upload& u) { u.identifier = QStringLiteral("id-2"); }},
        {"date", [](Upload& u) { u.date = u.date.addMSecs(1); }},
        {"url", [](Upload& u) { u.url = QStringLiteral("https://x.test/b"); }},
        {"directUrl", [](Upload& u) { u.directUrl = QStringLiteral("https://x.test/d"); }},
        {"restrictedUrl", [](Upload& u) { u.restrictedUrl = QStringLiteral("r"); }},
        {"trackingUrl", [](Upload& u) { u.trackingUrl = QStringLiteral("t"); }},
        {"shortener", [](Upload& u) { u.shortener = !u.shortener; }},
        {"originalFilename", [](Upload& u) { u.originalFilename = QStringLiteral("Ä.png"); }},
        {"localUrl", [](Upload& u) { u.localUrl = QStringLiteral("/tmp/Ä.png"); }},
        {"fileHash", [](Upload& u) { u.fileHash = QStringLiteral("beef"); }},
        {"uploadType", [](Upload& u) { u.uploadType = QStringLiteral("s3"); }},
        {"uploadedTo", [](Upload& u) { u.uploadedTo = QStringLiteral("bucket/key"); }},
        {"connectionKey", [](Upload& u) { u.connectionKey = QStringLiteral("conn-2"); }},
        {"isImage", [](Upload& u) { u.isImage = !u.isImage; }},
        {"isScreenshot", [](Upload& u) { u.isScreenshot = !u.isScreenshot; }},
        {"isDirectory", [](Upload& u) { u.isDirectory = !u.isDirectory; }},
        {"landingPageFolder", [](Upload& u) { u.landingPageFolder = QStringLiteral("lp"); }},
        {"aiDescription", [](Upload& u) { u.aiDescription = QStringLiteral("a cat"); }},
        {"svcEmail", [](Upload& u) { u.svcEmail = QStringLiteral("me@x.test"); }},
        {"autodeleteDate", [](Upload& u) { u.autodeleteDate = u.date.addDays(1); }},
        {"autodeleteType", [](Upload& u) { u.autodeleteType = u.autodeleteType + 1; }},
        {"previewImage", [](Upload& u) { u.previewImage = QByteArray("\x89PNG", 4); }},
        {"payload", [](Upload& u) { u.payload += '!'; }},
        {"upload_device_name", [](Upload& u) { u.upload_device_name = QStringLiteral("desk"); }},
        {"upload_device_type", [](Upload& u) { u.upload_device_type = 3; }},
        {"cache_bytes", [](Upload& u) { u.cache_bytes = 1LL << 40; }},
        {"cache_requests", [](Upload& u) { u.cache_requests = u.cache_requests + 1; }},
        {"tags", [&tagId](Upload& u) { u.tags = {tagId}; }},
    };
    QString identifier = QStringLiteral("id-1");
    for (const auto& [name, change] : changes) {
        reopen();
        const auto all = store().historyFetchRequest();
        ASSERT_EQ(all.size(), 1) << name;
        Upload& u = *all.first();
        const Upload before = u;
        u = before; // equal values written again
        EXPECT_FALSE(store().hasChanges()) << name;
        change(u);
        identifier = u.identifier;
        EXPECT_TRUE(store().hasChanges()) << name;
        ASSERT_TRUE(store().save()) << name;
        EXPECT_FALSE(store().hasChanges()) << name;
        // Its payload was read from the file to write it whole; a change of links alone
        // leaves the row, and the payload, in the file until asked for.
        store().payloadOf(all.first());
        const Upload expected = u;
        reopen();
        const auto saved = store().uploadById(identifier);
        ASSERT_TRUE(saved) << name;
        EXPECT_EQ(*saved, expected) << name;
    }
}

// Lists leave the payload archive in the file: it is read when asked for, reading it is no
// change, and saving a list's record keeps it unless a new one was given.
TEST_F(HistoryStoreTest, ListsReadThePayloadOnlyWhenAskedAndSavesKeepIt) {
    auto u = store().newUploadFromDict(samplePayload(QStringLiteral("id-1")));
    ASSERT_TRUE(u);
    const QByteArray archived = u->payload;
    ASSERT_FALSE(archived.isEmpty());
    ASSERT_TRUE(store().save());

    struct Case {
        const char* name;
        std::function<void(HistoryStore&, Upload&)> change;
        QByteArray saved; // the payload in the file afterwards
    };
    const QByteArray given = archive::encode(Dict{{QStringLiteral("k"), QStringLiteral("v")}});
    const std::vector<Case> cases = {
        {"another attribute changed",
         [](HistoryStore&, Upload& r) { r.aiDescription = QStringLiteral("x"); }, archived},
        {"read, then changed",
         [](HistoryStore& s, Upload& r) {
             EXPECT_FALSE(s.payloadOf(s.uploadsWithKeys({r.rowId}).first()).isEmpty());
             r.cache_bytes = 5;
         },
         archived},
        {"a new payload given", [&given](HistoryStore&, Upload& r) { r.payload = given; }, given},
    };
    for (const Case& c : cases) {
        reopen();
        const auto all = store().historyFetchRequest();
        ASSERT_EQ(all.size(), 1) << c.name;
        EXPECT_TRUE(all.first()->payloadUnread) << c.name;
        EXPECT_TRUE(all.first()->payload.isNull()) << c.name;
        c.change(store(), *all.first());
        ASSERT_TRUE(store().save()) << c.name;
        reopen();
        const auto saved = store().uploadById(QStringLiteral("id-1"));
        ASSERT_TRUE(saved) << c.name;
        EXPECT_FALSE(saved->payloadUnread) << "a single record is read whole";
        EXPECT_EQ(saved->payload, c.saved) << c.name;
        // Put back for the next case.
        saved->payload = archived;
        saved->aiDescription = QString();
        saved->cache_bytes = 0;
        ASSERT_TRUE(store().save());
    }

    reopen();
    const auto listed = store().historyFetchRequest().first();
    EXPECT_EQ(store().payloadOf(listed), archived);
    EXPECT_FALSE(listed->payloadUnread);
    EXPECT_FALSE(store().hasChanges()) << "reading the payload is no change";
    EXPECT_EQ(store().historyFetchRequest().first(), listed) << "the same object comes back";
}

TEST_F(HistoryStoreTest, ChangesAreVisibleOnlyAfterSave) {
    auto u = store().newUploadFromDict(samplePayload());
    ASSERT_TRUE(u);
    EXPECT_TRUE(store().historyFetchRequest().isEmpty());
    ASSERT_TRUE(store().save());
    ASSERT_EQ(store().historyFetchRequest().size(), 1);
    EXPECT_EQ(store().uploadById(u->identifier), u) << "the same object comes back";

    u->aiDescription = QStringLiteral("changed");
    reopen(); // unsaved change is lost
    EXPECT_TRUE(store().uploadById(u->identifier)->aiDescription.isNull());
}

TEST_F(HistoryStoreTest, NewUploadFromDictSplitsAttributesAndArchive) {
    auto u = store().newUploadFromDict(samplePayload());
    ASSERT_TRUE(u);
    EXPECT_EQ(u->identifier, QStringLiteral("abcdefghijklmnopqrstuvwxyz012345"));
    EXPECT_EQ(u->connectionKey, QStringLiteral("conn-1"));
    EXPECT_EQ(u->url, QStringLiteral("https://x.test/a"));
    EXPECT_TRUE(u->directUrl.isNull()) << "an empty directUrl stays unset";
    EXPECT_TRUE(u->isImage);
    EXPECT_FALSE(u->isScreenshot);
    EXPECT_EQ(u->upload_device_name, QStringLiteral("<unknown>"));
    EXPECT_EQ(u->upload_device_type, 0);
    ASSERT_TRUE(store().save());

    reopen();
    const auto saved = store().uploadById(QStringLiteral("abcdefghijklmnopqrstuvwxyz012345"));
    ASSERT_TRUE(saved);
    const Result<QVariant> decoded = archive::decode(saved->payload);
    ASSERT_TRUE(decoded);
    const Dict archived = decoded->toMap();
    for (const char* kept : {"date", "connection", "identifier", "originalFilename", "deleteUrl"})
        EXPECT_TRUE(archived.contains(QString::fromLatin1(kept))) << kept;
    EXPECT_TRUE(archived.contains(QStringLiteral("directUrl")));
    EXPECT_EQ(archived.value(QStringLiteral("directUrl")).toString(), QString());
    for (const char* gone : {"url", "isImage", "isScreenshot", "isDirectory", "shortener",
                             "fileHash", "uploadType", "uploadDeviceName", "uploadDeviceType"})
        EXPECT_FALSE(archived.contains(QString::fromLatin1(gone))) << gone;
    EXPECT_EQ(archived.value(QStringLiteral("date")).toDateTime(),
              QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC));
}

TEST_F(HistoryStoreTest, NoPayloadMakesNoRecord) {
    EXPECT_EQ(store().newUploadFromDict(std::nullopt), nullptr);
    EXPECT_FALSE(store().hasChanges());
}

TEST_F(HistoryStoreTest, LookupsAndCountersOfUnknownUploads) {
    EXPECT_EQ(store().uploadById(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(store().tagById(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(store().bytesCacheForUpload(QStringLiteral("nope")), -1);
    EXPECT_EQ(store().requestsCacheForUpload(QStringLiteral("nope")), -1);
    store().setBytesCache(5, QStringLiteral("nope"));
    EXPECT_FALSE(store().hasChanges());
}

TEST_F(HistoryStoreTest, CountersAreKeptWithTheNextSave) {
    store().newUploadFromDict(samplePayload(QStringLiteral("u1")));
    ASSERT_TRUE(store().save());
    store().setBytesCache(1234, QStringLiteral("u1"));
    store().setRequestsCache(9, QStringLiteral("u1"));
    ASSERT_TRUE(store().save());
    reopen();
    EXPECT_EQ(store().bytesCacheForUpload(QStringLiteral("u1")), 1234);
    EXPECT_EQ(store().requestsCacheForUpload(QStringLiteral("u1")), 9);
}

TEST_F(HistoryStoreTest, ClearDatabaseKeepsTagsAndRules) {
    for (const char* id : {"a", "b", "c"})
        store().newUploadFromDict(samplePayload(QString::fromLatin1(id)));
    auto t1 = store().newTag();
    auto t2 = store().newTag();
    auto rule = store().newTagRule();
    rule->tag = t1->identifier;
    ASSERT_TRUE(store().save());
    store().uploadById(QStringLiteral("a"))->tags = {t1->identifier, t2->identifier};
    ASSERT_TRUE(store().save());

    ASSERT_TRUE(store().clearDatabase());
    reopen();
    EXPECT_TRUE(store().historyFetchRequest().isEmpty());
    EXPECT_EQ(store().tags().size(), 2);
    EXPECT_EQ(store().tagRules().size(), 1);
}

TEST_F(HistoryStoreTest, DeletingATagUntagsUploadsAndDropsItsRules) {
    auto tag = store().newTag();
    auto rule = store().newTagRule();
    rule->tag = tag->identifier;
    auto u = store().newUploadFromDict(samplePayload(QStringLiteral("u")));
    u->tags = {tag->identifier};
    ASSERT_TRUE(store().save());
    store().deleteTag(tag);
    ASSERT_TRUE(store().save());
    EXPECT_TRUE(u->tags.isEmpty());
    reopen();
    EXPECT_TRUE(store().uploadById(QStringLiteral("u"))->tags.isEmpty());
    EXPECT_TRUE(store().tagRules().isEmpty());
}

TEST_F(HistoryStoreTest, AFailedSaveRollsBackAndKeepsChanges) {
    auto u = store().newUploadFromDict(samplePayload(QStringLiteral("u")));
    u->tags = {QStringLiteral("no-such-tag")}; // breaks the foreign key
    const Status saved = store().save();
    ASSERT_FALSE(saved);
    EXPECT_FALSE(saved.error().message.isEmpty());
    EXPECT_EQ(u->rowId, 0);
    EXPECT_TRUE(store().hasChanges());
    u->tags.clear();
    ASSERT_TRUE(store().save());
    reopen();
    EXPECT_TRUE(store().uploadById(QStringLiteral("u")));
}

TEST_F(HistoryStoreTest, ValuesNeverBecomeSql) {
    const QString hostile = QStringLiteral("it's \"quoted\"'; DROP TABLE Upload; --");
    auto tag = store().newTag();
    tag->name = hostile;
    auto u = store().newUploadFromDict(samplePayload(hostile));
    u->originalFilename = hostile;
    ASSERT_TRUE(store().save());
    reopen();
    const auto found = store().uploadById(hostile);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->originalFilename, hostile);
    EXPECT_EQ(store().tagById(tag->identifier)->name, hostile);
    EXPECT_EQ(store().uploadById(QStringLiteral("' OR '1'='1")), nullptr);
}

TEST_F(HistoryStoreTest, TheSqliteProgramReadsTheFile) {
    auto u = store().newUploadFromDict(samplePayload());
    ASSERT_TRUE(store().save());
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {store().path(), QStringLiteral("select length(identifier), originalFilename, "
                                                 "isImage from Upload; pragma journal_mode; "
                                                 "pragma user_version;")});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()),
              QStringLiteral("32|Shot.png|1\nwal\n8\n"));
}

// A damaged file is never written to: it is kept as it is under another name, and a new history
// starts in its place. Damage is a file that is no database, and one whose pages are broken
// while its tables still read.
TEST(HistoryStoreFileTest, ADamagedFileIsSetAsideAsItIsAndANewHistoryStarts) {
    const QString folder = test::makeFolder(QStringLiteral("damaged"));
    const QString garbagePath = folder + QStringLiteral("/garbage.sqlite");
    const QByteArray garbage(4096, 'x');
    test::writeFile(QStringLiteral("damaged/garbage.sqlite"), garbage);

    // A whole file with many records, then a page in its middle overwritten.
    const QString brokenPath = folder + QStringLiteral("/broken.sqlite");
    {
        HistoryStore whole(brokenPath);
        ASSERT_TRUE(whole.initCoreData());
        for (int i = 0; i < 400; ++i) {
            auto u = whole.newUpload();
            u->identifier = QStringLiteral("record-%1").arg(i);
            u->originalFilename = QString(200, QLatin1Char('a' + i % 26));
            u->date = QDateTime::currentDateTimeUtc();
        }
        ASSERT_TRUE(whole.save());
    }
    QByteArray bytes = test::readFile(brokenPath);
    ASSERT_GT(bytes.size(), 16 * 4096);
    for (qsizetype i = 8 * 4096; i < 9 * 4096; ++i)
        bytes[i] = char(0xA5);
    test::writeFile(QStringLiteral("damaged/broken.sqlite"), bytes);

    // The same when the file was opened and checked ahead, on a thread of its own (as the
    // application's start does it): copies of both files for that.
    const QString garbageAhead = folder + QStringLiteral("/garbage-ahead.sqlite");
    const QString brokenAhead = folder + QStringLiteral("/broken-ahead.sqlite");
    test::writeFile(QStringLiteral("damaged/garbage-ahead.sqlite"), garbage);
    test::writeFile(QStringLiteral("damaged/broken-ahead.sqlite"), bytes);

    for (const auto& [path, original] : {std::pair{garbagePath, garbage}, {brokenPath, bytes},
                                         {garbageAhead, garbage}, {brokenAhead, bytes}}) {
        SCOPED_TRACE(path.toStdString());
        HistoryStore store(path);
        if (path.contains(QStringLiteral("-ahead")))
            store.openAhead();
        const Status opened = store.initCoreData();
        ASSERT_TRUE(opened) << opened.error().toString().toStdString();
        const QString kept = store.setAsideCopy();
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_TRUE(kept.startsWith(path + QStringLiteral(".damaged-"))) << kept.toStdString();
        EXPECT_EQ(test::readFile(kept), original) << "the damaged file is kept byte for byte";
        EXPECT_TRUE(store.isOpen());
        // What still reads of the broken file is carried into the new one; nothing of garbage.
        const qsizetype carried = store.historyFetchRequest().size();
        if (path.contains(QStringLiteral("garbage")))
            EXPECT_EQ(carried, 0);
        else
            EXPECT_TRUE(carried > 300 && carried <= 400) << carried;
        auto u = store.newUpload();
        u->identifier = QStringLiteral("fresh");
        EXPECT_TRUE(store.save());
        EXPECT_EQ(test::readFile(kept), original) << "and never written to";
        store.close();
        // The next opening finds the new file whole and sets nothing aside.
        HistoryStore again(path);
        ASSERT_TRUE(again.initCoreData());
        EXPECT_TRUE(again.setAsideCopy().isEmpty());
        EXPECT_NE(again.uploadById(QStringLiteral("fresh")), nullptr);
    }
}

// An opening started ahead that nothing takes ends with the store; the file is whole for the
// next one, which takes an opening started ahead of it.
TEST(HistoryStoreFileTest, AnOpeningStartedAheadIsTakenOrClosedWithTheStore) {
    const QString path =
        test::makeFolder(QStringLiteral("ahead")) + QStringLiteral("/History.sqlite");
    {
        HistoryStore store(path);
        ASSERT_TRUE(store.initCoreData());
        store.newUpload()->identifier = QStringLiteral("kept");
        ASSERT_TRUE(store.save());
    }
    {
        HistoryStore untaken(path);
        untaken.openAhead();
        EXPECT_FALSE(untaken.isOpen());
    }
    HistoryStore store(path);
    store.openAhead();
    ASSERT_TRUE(store.initCoreData());
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.setAsideCopy().isEmpty());
    EXPECT_NE(store.uploadById(QStringLiteral("kept")), nullptr);
    // Opened once more after closing, it opens the file itself.
    store.close();
    ASSERT_TRUE(store.initCoreData());
    EXPECT_NE(store.uploadById(QStringLiteral("kept")), nullptr);
}

TEST(HistoryStoreFileTest, AFileOfANewerVersionIsLeftAlone) {
    const QString path =
        test::makeFolder(QStringLiteral("newer")) + QStringLiteral("/History.sqlite");
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {path, QStringLiteral("create table Upload(x); pragma user_version = 9;")});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    HistoryStore store(path);
    EXPECT_FALSE(store.initCoreData());
}

// Two processes starting their first upload at once both find a new file without tables.
TEST(HistoryStoreFileTest, StoresOpeningANewFileAtOnceBothOpenIt) {
    const QString path =
        test::makeFolder(QStringLiteral("together")) + QStringLiteral("/History.sqlite");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA journal_mode = WAL; CREATE TABLE Other(x); BEGIN IMMEDIATE",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Both stores read the version of the empty file, then wait for the write lock.
    std::atomic<int> opened{0};
    std::vector<std::thread> stores;
    for (int i = 0; i < 2; ++i)
        stores.emplace_back([&] {
            HistoryStore store(path);
            if (store.initCoreData())
                ++opened;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    for (std::thread& t : stores)
        t.join();
    EXPECT_EQ(opened, 2);
}

int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QString sqliteOutput(const QString& path, const QString& command) {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path, command});
    sqlite.waitForFinished(10000);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

TEST(HistoryStoreFileTest, TheFilesAreTheUsersAloneAndOnceClosedTheMainFileHoldsEverything) {
    // A new history, and one left by an older version with files anyone may read.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older files" : "new file");
        const QString folder =
            test::makeFolder(older ? QStringLiteral("older") : QStringLiteral("new"));
        const QString path = folder + QStringLiteral("/History.sqlite");
        if (older) {
            HistoryStore earlier(path);
            ASSERT_TRUE(earlier.initCoreData());
            earlier.close();
            for (const char* suffix : {"", "-wal", "-shm"}) {
                QFile(path + QLatin1String(suffix)).open(QIODevice::Append);
                ASSERT_EQ(
                    ::chmod(QFile::encodeName(path + QLatin1String(suffix)).constData(), 0644), 0);
            }
        }
        {
            HistoryStore store(path);
            ASSERT_TRUE(store.initCoreData());
            auto upload = store.newUpload();
            upload->identifier = QStringLiteral("u-1");
            upload->originalFilename = QStringLiteral("a.png");
            ASSERT_TRUE(store.save());
            // While open, the journal and the shared memory exist beside the file.
            for (const char* suffix : {"", "-wal", "-shm"})
                EXPECT_EQ(modeOf(path + QLatin1String(suffix)), 0600) << suffix;

            // A copy of the file alone, once the store is closed, holds the tables and the record.
            store.close();
            EXPECT_FALSE(store.isOpen());
        }
        const QString copy = test::makeFolder(QStringLiteral("copy") + QString::number(older)) +
                             QStringLiteral("/History.sqlite");
        ASSERT_TRUE(QFile::copy(path, copy));
        EXPECT_TRUE(sqliteOutput(copy, QStringLiteral(".tables"))
                        .split(QRegularExpression("\\s+"))
                        .contains(QStringLiteral("Upload")));
        EXPECT_EQ(sqliteOutput(copy, QStringLiteral("select originalFilename from Upload")),
                  QStringLiteral("a.png"));
        EXPECT_EQ(modeOf(path), 0600);
    }
}

} // namespace

namespace {

// A long list is made partly on the heap and partly in blocks of its own: every record reads back
// whole either way, and the blocks go once the store and the list let go of the records.
TEST_F(HistoryStoreTest, ALongListReadsEveryRecordWholeAndGivesItsMemoryBack) {
    constexpr int kRecords = 700;
    for (int i = 0; i < kRecords; ++i) {
        Dict d = samplePayload(QStringLiteral("id-%1").arg(i, 4, 10, QLatin1Char('0')));
        d.insert(QStringLiteral("date"),
                 QDateTime::fromMSecsSinceEpoch(1700000000000 + qint64(i) * 1000, Qt::UTC));
        d.insert(QStringLiteral("originalFilename"), QStringLiteral("Shot %1.png").arg(i));
        ASSERT_TRUE(store().newUploadFromDict(d));
    }
    ASSERT_TRUE(store().save());
    const size_t before = RecordArena::blocksInUse();
    reopen();
    {
        const auto all = store().historyFetchRequest();
        ASSERT_EQ(all.size(), kRecords);
        EXPECT_GT(RecordArena::blocksInUse(), before);
        for (int row = 0; row < kRecords; ++row) {
            const int i = kRecords - 1 - row; // newest first
            const Upload& u = *all[row];
            ASSERT_EQ(u.identifier, QStringLiteral("id-%1").arg(i, 4, 10, QLatin1Char('0')));
            ASSERT_EQ(u.originalFilename, QStringLiteral("Shot %1.png").arg(i));
            ASSERT_EQ(u.date.toMSecsSinceEpoch(), 1700000000000 + qint64(i) * 1000);
            ASSERT_EQ(u.url, QStringLiteral("https://x.test/a"));
            ASSERT_TRUE(u.isImage);
        }
        // Changed in memory and saved like any other record.
        all.last()->aiDescription = QStringLiteral("the oldest");
        all.first()->aiDescription = QStringLiteral("the newest");
        ASSERT_TRUE(store().save());
    }
    m_store.reset();
    EXPECT_EQ(RecordArena::blocksInUse(), before);
    reopen();
    EXPECT_EQ(store().uploadById(QStringLiteral("id-0000"))->aiDescription,
              QStringLiteral("the oldest"));
    EXPECT_EQ(store().uploadById(QStringLiteral("id-0699"))->aiDescription,
              QStringLiteral("the newest"));
}

} // namespace
