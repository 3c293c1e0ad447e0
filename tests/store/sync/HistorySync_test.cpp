// The history synchronisation in one process: homes with their own history file, settings and
// ensemble, sharing one sync folder, and change-set files as a reader takes them.
#include "TestEnvironment.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/PropertyList.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"
#include "store/HistoryStore.h"
#include "store/sync/ChangeSet.h"
#include "store/sync/HistorySync.h"
#include "store/sync/PersistentStoreEnsemble.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace sv;
using namespace sv::test;

namespace {

struct Home {
    Home(const QString& name, const QString& shared)
        : root(makeFolder(name))
        , defaults(root + QStringLiteral("/prefs.plist"))
        , folder(defaults)
        , store(root + QStringLiteral("/History.sqlite")) {
        EXPECT_TRUE(folder.setFolder(shared));
        EXPECT_TRUE(store.initCoreData());
        ensemble = std::make_unique<PersistentStoreEnsemble>(
            QStringLiteral("Skyvessel6"), store.path(),
            std::make_shared<SyncFolderFileSystem>(folder));
    }
    // Joins on the first pass, merges on every later one, as the delegate's pass does.
    MergeReport pass() {
        if (!ensemble->isLeeched()) {
            EXPECT_TRUE(ensemble->leech());
            return {};
        }
        Result<MergeReport> merged = ensemble->merge();
        EXPECT_TRUE(merged) << merged.error().toString().toStdString();
        if (merged)
            store.mergeChangesFromSync(merged->changedUploads, merged->changedTagsOrRules);
        return merged ? *merged : MergeReport{};
    }
    HistoryStore::UploadPtr add(const QString& identifier, const QString& url) {
        auto upload = store.newUpload();
        upload->identifier = identifier;
        upload->url = url;
        upload->originalFilename = identifier + QStringLiteral(".png");
        upload->date = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC);
        upload->payload = QByteArray("payload of ") + identifier.toUtf8();
        EXPECT_TRUE(store.save());
        return upload;
    }
    QStringList identifiers() {
        QStringList ids;
        for (const auto& u : store.historyFetchRequest())
            ids << u->identifier;
        ids.sort();
        return ids;
    }
    QString deviceFolder() const {
        const auto status = ensemble->status();
        return folder.folder().value_or(QString()) + QStringLiteral("/History/Skyvessel6/") +
               (status ? status->device : QString());
    }

    QString root;
    UserDefaults defaults;
    SyncFolder folder;
    HistoryStore store;
    std::unique_ptr<PersistentStoreEnsemble> ensemble;
};

class HistorySyncTest : public ::testing::Test {
protected:
    QString shared = makeFolder(QStringLiteral("shared"));
};

TEST_F(HistorySyncTest, RecordsTagsAndRulesTravelWithTheirAttributes) {
    Home a(QStringLiteral("a"), shared), b(QStringLiteral("b"), shared);
    auto tag = a.store.newTag();
    tag->name = QStringLiteral("Work");
    tag->color = QStringLiteral("#ff0000ff");
    auto rule = a.store.newTagRule();
    rule->extension = QStringLiteral("png");
    rule->ignoreIsImage = false;
    rule->isImage = true;
    rule->tag = tag->identifier;
    auto upload = a.add(QStringLiteral("rec-1"), QStringLiteral("https://x/1"));
    upload->tags.insert(tag->identifier);
    upload->previewImage = QByteArray("\x89PNG\0\1", 6);
    upload->autodeleteDate = QDateTime::fromMSecsSinceEpoch(1'800'000'000'123LL, Qt::UTC);
    upload->autodeleteType = 2;
    ASSERT_TRUE(a.store.save());
    a.pass();
    b.pass();
    EXPECT_EQ(b.pass().changes, 3);

    const auto got = b.store.uploadById(QStringLiteral("rec-1"));
    ASSERT_TRUE(got);
    Upload expected = *upload;
    expected.rowId = got->rowId;
    expected.payloadUnread = got->payloadUnread;
    EXPECT_EQ(*got, expected);
    const auto tags = b.store.tags();
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.first()->name, QStringLiteral("Work"));
    EXPECT_EQ(tags.first()->color, QStringLiteral("#ff0000ff"));
    const auto rules = b.store.rulesForTag(tag->identifier);
    ASSERT_EQ(rules.size(), 1);
    EXPECT_FALSE(rules.first()->ignoreIsImage);
    EXPECT_TRUE(rules.first()->ignoreIsScreenshot);
    // B's searches find the record by its folded name.
    EXPECT_EQ(b.store.uploadHistoryWithSearchTerm(QStringLiteral("REC-1"), std::nullopt)->size(),
              1);

    // Deleting the tag in B removes its rule and link in A too.
    b.store.deleteTag(b.store.tagById(tag->identifier));
    ASSERT_TRUE(b.store.save());
    b.pass();
    a.pass();
    EXPECT_TRUE(a.store.tags().isEmpty());
    EXPECT_TRUE(a.store.tagRules().isEmpty());
    EXPECT_TRUE(a.store.uploadById(QStringLiteral("rec-1"))->tags.isEmpty());
}

TEST_F(HistorySyncTest, TheLaterChangeWinsAndHandedOutRecordsFollowTheMerge) {
    Home a(QStringLiteral("a"), shared), b(QStringLiteral("b"), shared);
    auto inA = a.add(QStringLiteral("rec"), QStringLiteral("https://first"));
    a.pass();
    b.pass();
    b.pass();
    auto inB = b.store.uploadById(QStringLiteral("rec"));
    ASSERT_TRUE(inB);
    inA->url = QStringLiteral("https://from-a");
    ASSERT_TRUE(a.store.save());
    QThread::msleep(5);
    inB->url = QStringLiteral("https://from-b");
    ASSERT_TRUE(b.store.save());
    // A exports its change first; B's later one still wins in both homes.
    a.pass();
    b.pass();
    a.pass();
    EXPECT_EQ(inA->url, QStringLiteral("https://from-b")); // the same object, read again
    EXPECT_EQ(b.store.uploadById(QStringLiteral("rec"))->url, QStringLiteral("https://from-b"));
    // A pass with nothing new changes nothing.
    EXPECT_EQ(a.pass().changes, 0);
    EXPECT_EQ(b.pass().changes, 0);
}

TEST_F(HistorySyncTest, ADeletionIsNotUndoneByAHomeThatStillHadTheRecord) {
    Home a(QStringLiteral("a"), shared), b(QStringLiteral("b"), shared),
        c(QStringLiteral("c"), shared);
    a.add(QStringLiteral("gone"), QStringLiteral("https://gone"));
    a.add(QStringLiteral("kept"), QStringLiteral("https://kept"));
    for (Home* h : {&a, &b, &c, &b, &c})
        h->pass();
    ASSERT_EQ(c.identifiers(), (QStringList{"gone", "kept"}));
    a.store.deleteUpload(a.store.uploadById(QStringLiteral("gone")));
    ASSERT_TRUE(a.store.save());
    a.pass();
    // C leaves and joins again before it saw the deletion: its new baseline still holds the
    // record, at its old time.
    ASSERT_TRUE(c.ensemble->deleech());
    c.pass();
    for (Home* h : {&b, &c, &a, &b})
        h->pass();
    for (Home* h : {&a, &b, &c})
        EXPECT_EQ(h->identifiers(), QStringList{"kept"}) << h->root.toStdString();
}

// The automatic deletion of an upload from its server is left to the device that made it: a
// record that another device's file brings, or whose place, connection or deletion it changes,
// names that device; one that it only tags or renames stays this device's own.
TEST_F(HistorySyncTest, AnUploadRemembersTheOtherDeviceThatBroughtOrMovedIt) {
    Home a(QStringLiteral("a"), shared), b(QStringLiteral("b"), shared);
    a.add(QStringLiteral("own"), QStringLiteral("https://own"));
    a.add(QStringLiteral("moved"), QStringLiteral("https://moved"));
    for (Home* h : {&a, &b, &b})
        h->pass();
    const QString deviceA = a.ensemble->status()->device;
    const QString deviceB = b.ensemble->status()->device;
    EXPECT_EQ(b.store.arrivalDevice(QStringLiteral("own")), deviceA);
    EXPECT_EQ(b.store.arrivalDevice(QStringLiteral("moved")), deviceA);
    EXPECT_EQ(a.store.arrivalDevice(QStringLiteral("own")), QString());

    // B renames one and moves the other (a new place and automatic deletion).
    auto renamed = b.store.uploadById(QStringLiteral("own"));
    renamed->originalFilename = QStringLiteral("renamed.png");
    auto moved = b.store.uploadById(QStringLiteral("moved"));
    moved->uploadedTo = QStringLiteral("/elsewhere/moved.png");
    moved->autodeleteType = 2;
    moved->autodeleteDate = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(b.store.save());
    b.pass();
    a.pass();
    EXPECT_EQ(a.store.uploadById(QStringLiteral("own"))->originalFilename,
              QStringLiteral("renamed.png"));
    EXPECT_EQ(a.store.arrivalDevice(QStringLiteral("own")), QString()) << "still A's own";
    EXPECT_EQ(a.store.arrivalDevice(QStringLiteral("moved")), deviceB);
    EXPECT_EQ(b.store.arrivalDevice(QStringLiteral("own")), deviceA);
}

TEST_F(HistorySyncTest, ThousandPassesLeaveAFewHundredFilesAndANewHomeJoinsToAll) {
    Home a(QStringLiteral("a"), shared);
    a.pass();
    for (int i = 0; i < 1000; ++i) {
        a.add(QStringLiteral("r%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("https://r"));
        a.pass();
    }
    const int files = int(QDir(a.deviceFolder()).entryList({"*.plist"}, QDir::Files).size());
    EXPECT_LE(files, PersistentStoreEnsemble::kCompactAbove + 1);
    EXPECT_GE(files, 1);
    Home fresh(QStringLiteral("fresh"), shared);
    fresh.pass();
    fresh.pass();
    EXPECT_EQ(fresh.identifiers().size(), 1000);
    EXPECT_EQ(fresh.identifiers(), a.identifiers());
}

// Another party that can write the sync folder puts a link in place of the device's own folder
// (or of the History folder): no change set goes where it points, the compaction removes none of
// the numbered files there, and the pass fails naming the folder.
TEST_F(HistorySyncTest, ALinkInPlaceOfTheDeviceFolderGetsNoChangeSetAndLosesNoFile) {
    Home a(QStringLiteral("a"), shared);
    a.add(QStringLiteral("first"), QStringLiteral("https://x"));
    a.pass();
    const QString own = a.deviceFolder();
    ASSERT_TRUE(QFileInfo(own).isDir());
    const QString device = QFileInfo(own).fileName();
    // The user's own folder, with files that look like change sets (more than a compaction
    // leaves), and the device folder a link to it.
    const QString victim = makeFolder(QStringLiteral("victim"));
    for (int i = 1; i <= PersistentStoreEnsemble::kCompactAbove + 5; ++i)
        writeFile(victim + QLatin1Char('/') + ensemble::fileName(i), "the user's own file");
    const QStringList before = QDir(victim).entryList(QDir::Files | QDir::Hidden);
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QFile::link(victim, own));

    a.add(QStringLiteral("second"), QStringLiteral("https://y"));
    const Result<MergeReport> merged = a.ensemble->merge();
    ASSERT_FALSE(merged);
    EXPECT_EQ(merged.error().code, ensemble::FolderRefused);
    EXPECT_TRUE(
        merged.error().message.contains(QStringLiteral("“History/Skyvessel6/%1”").arg(device)))
        << merged.error().message.toStdString();
    EXPECT_TRUE(merged.error().message.contains(QStringLiteral("symbolic link")));
    EXPECT_EQ(QDir(victim).entryList(QDir::Files | QDir::Hidden), before);
    for (const QString& name : before)
        EXPECT_EQ(readFile(victim + QLatin1Char('/') + name), "the user's own file");

    // The History folder a link before a home joins: its baseline goes nowhere.
    const QString history = QFileInfo(own).path() + QStringLiteral("/..");
    const QString elsewhere = makeFolder(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::remove(own));
    ASSERT_TRUE(QDir(QDir::cleanPath(history)).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, QDir::cleanPath(history)));
    Home b(QStringLiteral("b"), shared);
    b.add(QStringLiteral("b's"), QStringLiteral("https://z"));
    const Status joined = b.ensemble->leech();
    ASSERT_FALSE(joined);
    EXPECT_EQ(joined.error().code, ensemble::FolderRefused);
    EXPECT_TRUE(joined.error().message.contains(QStringLiteral("“History”")))
        << joined.error().message.toStdString();
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(HistorySyncTest, WritersOtherThanTheStoreAreJournaledToo) {
    Home a(QStringLiteral("a"), shared), b(QStringLiteral("b"), shared);
    a.add(QStringLiteral("rec"), QStringLiteral("https://x"));
    a.pass();
    b.pass();
    // A hand-made change through the sqlite3 program travels like any other.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {a.store.path(), QStringLiteral("UPDATE Upload SET url = 'https://by-hand'")});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    a.pass();
    b.pass();
    EXPECT_EQ(b.store.uploadById(QStringLiteral("rec"))->url, QStringLiteral("https://by-hand"));
}

TEST_F(HistorySyncTest, AVersion7HistoryGainsTheJournalAndKeepsItsRecords) {
    const QString path = makeFolder(QStringLiteral("v7")) + QStringLiteral("/History.sqlite");
    {
        HistoryStore store(path);
        ASSERT_TRUE(store.initCoreData());
        store.newUpload()->identifier = QStringLiteral("old");
        ASSERT_TRUE(store.save());
    }
    // Back to the layout before the journal.
    QString drop;
    for (const char* t : {"Upload", "Tag", "TagRule"})
        for (const char* op : {"insert", "update", "delete"})
            drop += QStringLiteral("DROP TRIGGER Sync_%1_%2; ")
                        .arg(QLatin1String(t), QLatin1String(op));
    drop +=
        QStringLiteral("DROP TRIGGER Sync_UploadTag_insert; DROP TRIGGER Sync_UploadTag_delete; "
                       "DROP TABLE SyncControl; DROP TABLE SyncJournal; DROP TABLE SyncRecord; "
                       "DROP TABLE SyncApplied; DROP TABLE SyncState; PRAGMA user_version = 7;");
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path, drop});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();

    HistoryStore store(path);
    ASSERT_TRUE(store.initCoreData());
    ASSERT_TRUE(store.uploadById(QStringLiteral("old")));
    sqlite.start(QStringLiteral("sqlite3"),
                 {path, QStringLiteral("pragma user_version; select count(*) from sqlite_master "
                                       "where type = 'trigger' and name like 'Sync_%';")});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()), QStringLiteral("8\n11\n"));
    // Joining such a file carries its records.
    Home other(QStringLiteral("other"), shared);
    SyncFolder& folder = other.folder;
    PersistentStoreEnsemble ensemble(QStringLiteral("Skyvessel6"), path,
                                     std::make_shared<SyncFolderFileSystem>(folder));
    ASSERT_TRUE(ensemble.leech());
    other.pass();
    other.pass();
    EXPECT_EQ(other.identifiers(), QStringList{"old"});
}

// The delegate's passes over the queued ensemble: requests during a pass run once more after it,
// and each merge that changed the store posts "syncDone" once.
TEST_F(HistorySyncTest, RequestsDuringAPassRunOnceMoreAndMergesThatChangeAnnounceIt) {
    Home a(QStringLiteral("a"), shared), b(QStringLiteral("b"), shared);
    a.add(QStringLiteral("rec"), QStringLiteral("https://x"));
    a.pass();
    a.ensemble.reset(); // B's history sync makes its own
    HistorySync sync(b.store, b.folder, b.defaults);
    sync.setUpCoreData();
    ASSERT_NE(sync.ensemble(), nullptr);
    int announced = 0;
    ScopedObserver observer(notes::syncDone, [&](const Notification&) { ++announced; });
    std::vector<SyncPassOutcome> outcomes;
    const auto record = [&](SyncPassOutcome o) { outcomes.push_back(o); };
    sync.sync_synchronize(record);
    sync.sync_synchronize(record);
    sync.sync_synchronize(record);
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 3; }));
    EXPECT_EQ(outcomes,
              (std::vector<SyncPassOutcome>{SyncPassOutcome::Leeched, SyncPassOutcome::Merged,
                                            SyncPassOutcome::Merged}));
    ASSERT_TRUE(waitUntil([&] { return announced == 1; }));
    EXPECT_EQ(b.identifiers(), QStringList{"rec"});
    // Nothing new: a pass announces nothing.
    outcomes.clear();
    sync.sync_synchronize(record);
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 1);
    // A save starts a pass by itself.
    b.add(QStringLiteral("local"), QStringLiteral("https://y"));
    EXPECT_TRUE(sync.isPassRunning());
    ASSERT_TRUE(waitUntil([&] { return !sync.isPassRunning(); }));
    sync.sync_reset();
    EXPECT_EQ(sync.ensemble(), nullptr);
    outcomes.clear();
    sync.sync_synchronize(record);
    EXPECT_EQ(outcomes, std::vector<SyncPassOutcome>{SyncPassOutcome::NoEnsemble});
}

// A valid file, changed by one edit at a time.
TEST(ChangeSetTest, DecodeTakesOnlyWhatIsWhollyValid) {
    const QString device = ensemble::newDeviceIdentifier();
    ensemble::Change change;
    change.entity = ensemble::Entity::Upload;
    change.identifier = QStringLiteral("abc");
    change.time = 1.5;
    change.device = device;
    change.values = {{QStringLiteral("url"), QStringLiteral("https://x")},
                     {QStringLiteral("isImage"), true},
                     {QStringLiteral("tags"), QStringList{"t1"}}};
    ensemble::ChangeSet set{device, 7, false, QDateTime::currentDateTimeUtc(), {change}};
    const QVariantMap good = plist::read(ensemble::encode(set))->toMap();
    ASSERT_TRUE(ensemble::decode(ensemble::encode(set), device, 7));

    using Edit = std::function<void(QVariantMap&, QVariantMap&)>;
    const auto values = [](QVariantMap& e) -> QVariantMap {
        return e.value(QStringLiteral("values")).toMap();
    };
    const struct {
        const char* name;
        Edit edit;
        bool valid;
    } cases[] = {
        {"unknown attribute is left out",
         [&](QVariantMap&, QVariantMap& e) {
             auto v = values(e);
             v.insert("someday", 1);
             e.insert("values", v);
         },
         true},
        {"bool given as string",
         [&](QVariantMap&, QVariantMap& e) {
             auto v = values(e);
             v.insert("isImage", "yes");
             e.insert("values", v);
         },
         false},
        {"data given as string",
         [&](QVariantMap&, QVariantMap& e) {
             auto v = values(e);
             v.insert("payload", "text");
             e.insert("values", v);
         },
         false},
        {"tag list holding a number",
         [&](QVariantMap&, QVariantMap& e) {
             auto v = values(e);
             v.insert("tags", QVariantList{1});
             e.insert("values", v);
         },
         false},
        {"integer time", [](QVariantMap&, QVariantMap& e) { e.insert("time", qint64(2)); }, false},
        {"negative time", [](QVariantMap&, QVariantMap& e) { e.insert("time", -1.0); }, false},
        {"unknown entity", [](QVariantMap&, QVariantMap& e) { e.insert("entity", "Other"); },
         false},
        {"empty identifier", [](QVariantMap&, QVariantMap& e) { e.insert("identifier", ""); },
         false},
        {"control character in identifier",
         [](QVariantMap&, QVariantMap& e) { e.insert("identifier", "a\nb"); }, false},
        {"unknown op", [](QVariantMap&, QVariantMap& e) { e.insert("op", "merge"); }, false},
        {"deletion with values", [](QVariantMap&, QVariantMap& e) { e.insert("op", "delete"); },
         false},
        {"deletion",
         [](QVariantMap&, QVariantMap& e) {
             e.insert("op", "delete");
             e.remove("values");
         },
         true},
        {"bad device of a change", [](QVariantMap&, QVariantMap& e) { e.insert("device", "../x"); },
         false},
        {"another device's folder",
         [](QVariantMap& top, QVariantMap&) {
             top.insert("device", ensemble::newDeviceIdentifier());
         },
         false},
        {"another number", [](QVariantMap& top, QVariantMap&) { top.insert("number", qint64(8)); },
         false},
        {"unknown format", [](QVariantMap& top, QVariantMap&) { top.insert("format", qint64(2)); },
         false},
        {"changes not a list", [](QVariantMap& top, QVariantMap&) { top.insert("changes", "x"); },
         false},
    };
    for (const auto& c : cases) {
        QVariantMap top = good;
        QVariantMap entry = top.value("changes").toList().first().toMap();
        top.insert("changes", QVariantList{});
        c.edit(top, entry);
        if (top.value("changes") == QVariant(QVariantList{}))
            top.insert("changes", QVariantList{entry});
        const QByteArray bytes = plist::write(top, plist::Format::Binary);
        EXPECT_EQ(bool(ensemble::decode(bytes, device, 7)), c.valid) << c.name;
    }
    const QByteArray whole = ensemble::encode(set);
    for (const qsizetype cut : {qsizetype(0), qsizetype(8), whole.size() / 2, whole.size() - 1})
        EXPECT_FALSE(ensemble::decode(whole.left(cut), device, 7)) << cut;
}

// What a change brings is outside input: links that are no http(s) links are left out, a file
// name is cleaned as every outside name is, and a value larger than any device writes refuses
// the file.
TEST(ChangeSetTest, ValuesAreTakenAsOutsideInput) {
    const QString device = ensemble::newDeviceIdentifier();
    const auto decoded = [&](const QString& key, const QVariant& value) -> std::optional<QVariant> {
        ensemble::Change change;
        change.identifier = QStringLiteral("abc");
        change.time = 1.5;
        change.device = device;
        change.op = ensemble::Op::Insert;
        change.values = {{key, value}};
        const ensemble::ChangeSet set{device, 7, false, QDateTime::currentDateTimeUtc(), {change}};
        const auto read = ensemble::decode(ensemble::encode(set), device, 7);
        if (!read)
            return std::nullopt;
        return read->changes.front().values.value(key);
    };
    const QString longLink = QStringLiteral("https://example.com/") + QString(2100, 'a');
    const struct {
        const char* key;
        QVariant given;
        std::optional<QVariant> kept; // nullopt: the file is refused
    } cases[] = {
        {"url", QStringLiteral("https://example.com/a.png"),
         QStringLiteral("https://example.com/a.png")},
        {"url", QStringLiteral("http://example.com/a"), QStringLiteral("http://example.com/a")},
        {"url", QStringLiteral("javascript:alert(1)"), QVariant()},
        {"directUrl", QStringLiteral("file:///etc/passwd"), QVariant()},
        {"restrictedUrl", QStringLiteral("http:///etc/passwd"), QVariant()},
        {"trackingUrl", QStringLiteral("https://a.example/\nhttps://b.example/"), QVariant()},
        {"url", longLink, QVariant()},
        {"url", QString(), QString()},
        {"originalFilename", QStringLiteral("\u202Egnp.exe"), QStringLiteral("gnp.exe")},
        {"originalFilename", QStringLiteral("--help.png"), QStringLiteral("help.png")},
        {"originalFilename", QStringLiteral("shot.png"), QStringLiteral("shot.png")},
        {"uploadedTo", QString(9000, 'a'), std::nullopt},
        {"aiDescription", QString(9000, 'a'), QString(9000, 'a')},
        {"payload", QByteArray(2 * 1024 * 1024, 'p'), std::nullopt},
        {"previewImage", QByteArray(1024, 'p'), QByteArray(1024, 'p')},
        {"localUrl", QStringLiteral("/home/u/Pictures/a.png"),
         QStringLiteral("/home/u/Pictures/a.png")},
        {"localUrl", QStringLiteral("file:///home/u/a.png"),
         QStringLiteral("file:///home/u/a.png")},
        {"localUrl", QStringLiteral("pic.png"), QVariant()},
        {"localUrl", QStringLiteral("../../pic.png"), QVariant()},
        {"localUrl", QStringLiteral("https://example.com/a.png"), QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.given.toString().left(60).toStdString());
        EXPECT_EQ(decoded(QLatin1String(c.key), c.given), c.kept);
    }
}

TEST(ChangeSetTest, OnlyPlainNumberedNamesAreFiles) {
    EXPECT_EQ(ensemble::fileNumber(ensemble::fileName(42)), 42);
    for (const char* name : {"0000000042 (conflicted copy).plist", "0000000042.plist.tmp",
                             ".sv-part-abc", "0000000042.sync-conflict-1.plist", "42.plist"})
        EXPECT_FALSE(ensemble::fileNumber(QString::fromLatin1(name))) << name;
}

} // namespace
