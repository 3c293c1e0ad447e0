#include "TestEnvironment.h"
#include "platform/UserDefaults.h"
#include "store/HistoryStore.h"
#include "store/SearchFolding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

// Readable failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace sv;

namespace {

struct Row {
    QString name;
    QString identifier;
    QString connection;
    QString device = {};
    QString extra = {}; // flags: i image, s screenshot, l landing page, L empty landing page,
                        // r restricted link, e encrypted link, d description "Some ABC text"
    QString tag = {};
};

// A small history: every query case below runs against it.
const QList<Row> kRows = {
    {QStringLiteral("abc.png"), QStringLiteral("id-01"), QStringLiteral("A"),
     QStringLiteral("Mac A"), QStringLiteral("i"), QStringLiteral("T1")},
    {QStringLiteral("ABC.txt"), QStringLiteral("id-02"), QStringLiteral("B"),
     QStringLiteral("Mac B")},
    {QString::fromUtf8("Àbc.pdf"), QStringLiteral("id-03"), QStringLiteral("A")},
    {QStringLiteral("xyz.png"),
     QStringLiteral("id-04"),
     QStringLiteral("A"),
     {},
     QStringLiteral("iLr"),
     QStringLiteral("T2")},
    {QStringLiteral("archive.TAR.GZ"),
     QStringLiteral("id-05"),
     QStringLiteral("B"),
     {},
     QStringLiteral("e")},
    {QStringLiteral("backup.tgz"), QStringLiteral("id-06"), QStringLiteral("B")},
    {QStringLiteral("notes-gz"), QStringLiteral("id-07"), QStringLiteral("B")},
    {QStringLiteral("photo.JPG"), QStringLiteral("id-08"), QStringLiteral("A"),
     QStringLiteral("Mac A"), QStringLiteral("isl"), QStringLiteral("T1")},
    {QStringLiteral("orphan.png"), QString(QLatin1String("")), QStringLiteral("A")},
    {QStringLiteral("zzz.bin"),
     QStringLiteral("id-10"),
     QStringLiteral("C"),
     {},
     QStringLiteral("d")},
    {QStringLiteral("q.dat"), QStringLiteral("XXABCXX"), QStringLiteral("C")},
    {QStringLiteral("100%_done.txt"), QStringLiteral("id-12"), QStringLiteral("C")},
    {QStringLiteral("jpg.png"), QStringLiteral("id-13"), QStringLiteral("B")},
};

class HistoryQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_store = std::make_unique<HistoryStore>(test::home() + QStringLiteral("/q-") +
                                                 QString::number(++s_counter) +
                                                 QStringLiteral(".sqlite"));
        ASSERT_TRUE(m_store->initCoreData());
        qint64 msecs = 1700000000000;
        for (const Row& r : kRows) {
            auto u = m_store->newUpload();
            u->originalFilename = r.name;
            u->identifier = r.identifier;
            u->connectionKey = r.connection;
            u->date = QDateTime::fromMSecsSinceEpoch(msecs += 1000, Qt::UTC);
            u->url = QStringLiteral("https://x.test/") + r.name;
            if (r.extra.contains(QLatin1Char('e')))
                u->url += QStringLiteral("#dec=secret");
            if (!r.device.isEmpty())
                u->upload_device_name = r.device;
            u->isImage = r.extra.contains(QLatin1Char('i'));
            u->isScreenshot = r.extra.contains(QLatin1Char('s'));
            if (r.extra.contains(QLatin1Char('l')))
                u->landingPageFolder = QStringLiteral("lp");
            if (r.extra.contains(QLatin1Char('L')))
                u->landingPageFolder = QString(QLatin1String(""));
            if (r.extra.contains(QLatin1Char('r')))
                u->restrictedUrl = QStringLiteral("https://safe.test/r");
            if (r.extra.contains(QLatin1Char('d')))
                u->aiDescription = QStringLiteral("Some ABC text");
            if (!r.tag.isEmpty()) {
                if (!m_store->tagById(r.tag)) {
                    auto tag = m_store->newTag();
                    tag->identifier = r.tag;
                    tag->name = r.tag;
                    ASSERT_TRUE(m_store->save());
                }
                u->tags.insert(r.tag);
            }
        }
        ASSERT_TRUE(m_store->save());
    }

    // The file names a fetch returned, in its order.
    static QStringList names(const HistoryStore::Uploads& uploads) {
        QStringList out;
        if (!uploads)
            return {QStringLiteral("<failed>")};
        for (const auto& u : *uploads)
            out << u->originalFilename;
        return out;
    }

    std::unique_ptr<HistoryStore> m_store;
    static inline int s_counter = 0;
};

QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out << QString::fromUtf8(i);
    return out;
}

TEST_F(HistoryQueriesTest, WindowPredicateCases) {
    struct Case {
        const char* what;
        QString term;
        QStringList extensions, connections, tags, statics, devices;
        QStringList expected; // newest first
    };
    const QList<Case> cases = {
        {"no filter matches everything, the record without identifier too",
         {},
         {},
         {},
         {},
         {},
         {},
         L({"jpg.png", "100%_done.txt", "q.dat", "zzz.bin", "orphan.png", "photo.JPG", "notes-gz",
            "backup.tgz", "archive.TAR.GZ", "xyz.png", "Àbc.pdf", "ABC.txt", "abc.png"})},
        {"search ignores case and diacritics in name, description and identifier",
         QStringLiteral("abc"),
         {},
         {},
         {},
         {},
         {},
         L({"q.dat", "zzz.bin", "Àbc.pdf", "ABC.txt", "abc.png"})},
        {"a search term with diacritics and capitals folds the same way",
         QString::fromUtf8("ÁBC"),
         {},
         {},
         {},
         {},
         {},
         L({"q.dat", "zzz.bin", "Àbc.pdf", "ABC.txt", "abc.png"})},
        {"wildcard characters in the term are taken literally",
         QStringLiteral("%_"),
         {},
         {},
         {},
         {},
         {},
         L({"100%_done.txt"})},
        {"an underscore alone is no wildcard",
         QStringLiteral("_"),
         {},
         {},
         {},
         {},
         {},
         L({"100%_done.txt"})},
        {"SQL in the term is text",
         QStringLiteral("'\"; DROP TABLE Upload;--"),
         {},
         {},
         {},
         {},
         {},
         {}},
        {"extension is the text after the last dot",
         {},
         L({"gz"}),
         {},
         {},
         {},
         {},
         L({"archive.TAR.GZ"})},
        {"extensions of one kind widen, ignoring case",
         {},
         L({"png", "JPG"}),
         {},
         {},
         {},
         {},
         L({"jpg.png", "orphan.png", "photo.JPG", "xyz.png", "abc.png"})},
        {"extensions and a connection narrow",
         {},
         L({"png", "jpg"}),
         L({"A"}),
         {},
         {},
         {},
         L({"orphan.png", "photo.JPG", "xyz.png", "abc.png"})},
        {"two connections",
         {},
         {},
         L({"A", "C"}),
         {},
         {},
         {},
         L({"100%_done.txt", "q.dat", "zzz.bin", "orphan.png", "photo.JPG", "xyz.png", "Àbc.pdf",
            "abc.png"})},
        {"tag", {}, {}, {}, L({"T1"}), {}, {}, L({"photo.JPG", "abc.png"})},
        {"two tags widen",
         {},
         {},
         {},
         L({"T1", "T2"}),
         {},
         {},
         L({"photo.JPG", "xyz.png", "abc.png"})},
        {"png and a tag: only tagged png", {}, L({"png"}), {}, L({"T1"}), {}, {}, L({"abc.png"})},
        {"two devices widen",
         {},
         {},
         {},
         {},
         {},
         L({"Mac A", "Mac B"}),
         L({"photo.JPG", "ABC.txt", "abc.png"})},
        {"a device and a connection narrow",
         {},
         {},
         L({"B"}),
         {},
         {},
         L({"Mac A", "Mac B"}),
         L({"ABC.txt"})},
        {"image or safe",
         {},
         {},
         {},
         {},
         L({"image", "safe"}),
         {},
         L({"photo.JPG", "xyz.png", "abc.png"})},
        {"screenshot", {}, {}, {}, {}, L({"screenshot"}), {}, L({"photo.JPG"})},
        {"landing page: NULL and empty folders are left out",
         {},
         {},
         {},
         {},
         L({"landingpage"}),
         {},
         L({"photo.JPG"})},
        {"encrypted: url holds #dec=", {}, {}, {}, {}, L({"encrypted"}), {}, L({"archive.TAR.GZ"})},
        {"an unknown fixed filter alone adds nothing",
         {},
         {},
         {},
         {},
         L({"bogus"}),
         {},
         L({"jpg.png", "100%_done.txt", "q.dat", "zzz.bin", "orphan.png", "photo.JPG", "notes-gz",
            "backup.tgz", "archive.TAR.GZ", "xyz.png", "Àbc.pdf", "ABC.txt", "abc.png"})},
        {"an unknown fixed filter beside a known one",
         {},
         {},
         {},
         {},
         L({"bogus", "screenshot"}),
         {},
         L({"photo.JPG"})},
        {"search with a connection",
         QStringLiteral("abc"),
         {},
         L({"A"}),
         {},
         {},
         {},
         L({"Àbc.pdf", "abc.png"})},
    };
    for (const Case& c : cases) {
        const HistoryPredicate p = HistoryStore::predicateWithSearchTerm(
            c.term, c.extensions, c.connections, std::nullopt, c.tags, c.statics, c.devices);
        EXPECT_EQ(names(m_store->execute({p})), c.expected) << c.what;
    }
    // The table is still there after the hostile search.
    EXPECT_EQ(m_store->historyFetchRequest().size(), kRows.size());
}

TEST_F(HistoryQueriesTest, BaseAndOtherFetches) {
    const QStringList withId = names(m_store->uploadHistoryWithPredicate(std::nullopt));
    EXPECT_FALSE(withId.contains(QStringLiteral("orphan.png")));
    EXPECT_EQ(withId.size(), kRows.size() - 1);
    // The given predicate is ANDed to the base one.
    EXPECT_EQ(names(m_store->uploadHistoryWithPredicate(
                  HistoryPredicate::connection(QStringLiteral("A")))),
              L({"photo.JPG", "xyz.png", "Àbc.pdf", "abc.png"}));
    // The window predicate leaves the base predicate to its caller.
    EXPECT_EQ(names(m_store->uploadHistoryWithSearchTerm(QString(), L({"png"}), {}, std::nullopt)),
              L({"jpg.png", "orphan.png", "xyz.png", "abc.png"}));
    EXPECT_EQ(names(m_store->uploadHistoryWithSearchTerm(QString(), L({"png"}), {},
                                                         HistoryStore::uploadHistoryPredicate())),
              L({"jpg.png", "xyz.png", "abc.png"}));
    // The name search looks at the file name alone.
    EXPECT_EQ(names(m_store->uploadHistoryWithSearchTerm(QStringLiteral("ABC"), std::nullopt)),
              L({"Àbc.pdf", "ABC.txt", "abc.png"}));
    EXPECT_EQ(names(m_store->uploadHistoryWithExtensionFilter(L({"GZ", "tgz"}))),
              L({"backup.tgz", "archive.TAR.GZ"}));
    EXPECT_EQ(m_store->uploadHistoryWithExtensionFilter({})->size(), kRows.size());
}

TEST_F(HistoryQueriesTest, AutomaticDeletionFetchesSoonestFirst) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto schedule = [&](const QString& id, qint64 type, qint64 secs) {
        auto u = m_store->uploadById(id);
        ASSERT_TRUE(u);
        u->autodeleteType = type;
        u->autodeleteDate = now.addSecs(secs);
    };
    schedule(QStringLiteral("id-01"), 2, -1);
    schedule(QStringLiteral("id-02"), 1, 3600);
    schedule(QStringLiteral("id-03"), 1, -7200);
    schedule(QStringLiteral("id-04"), 0, 60); // a date without a kind is not scheduled
    ASSERT_TRUE(m_store->save());
    EXPECT_EQ(names(m_store->uploadHistoryWithExpiredUploads()), L({"Àbc.pdf", "abc.png"}));
    EXPECT_EQ(names(m_store->uploadHistoryWithAutoDeletionUploads()),
              L({"Àbc.pdf", "abc.png", "ABC.txt"}));

    // A closed store gives empty lists, never none.
    m_store->close();
    EXPECT_TRUE(m_store->uploadHistoryWithExpiredUploads().isEmpty());
    EXPECT_FALSE(m_store->uploadHistoryWithPredicate(std::nullopt).has_value());
}

TEST_F(HistoryQueriesTest, PopupLimit) {
    const struct {
        qint64 setting;
        int limit;
    } cases[] = {{0, 10}, {5, 10}, {10, 10}, {11, 11}, {25, 25}, {-3, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(HistoryStore::popupLimit(c.setting), c.limit) << c.setting;
    UserDefaults::standard().setInteger(QStringLiteral("numberOfUploadsInHistory"), 0);
    const auto popup = m_store->uploadHistoryForPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->size(), 10);
    for (const auto& u : *popup)
        EXPECT_FALSE(u->identifier.isEmpty());
    EXPECT_EQ(popup->first()->originalFilename, QStringLiteral("jpg.png"));
}

TEST_F(HistoryQueriesTest, FoldedColumnsFollowEveryWrite) {
    auto u = m_store->uploadById(QStringLiteral("id-07"));
    u->originalFilename = QString::fromUtf8("Ünïcode.TAR.Gz");
    ASSERT_TRUE(m_store->save());
    EXPECT_EQ(names(m_store->uploadHistoryWithSearchTerm(QStringLiteral("unicode"), std::nullopt)),
              L({"Ünïcode.TAR.Gz"}));
    EXPECT_EQ(names(m_store->uploadHistoryWithExtensionFilter(L({"gz"}))),
              L({"Ünïcode.TAR.Gz", "archive.TAR.GZ"}));
}

TEST_F(HistoryQueriesTest, KeysAndPagesAndSaveAnnouncements) {
    const auto keys = m_store->fetchKeys({HistoryPredicate::connection(QStringLiteral("A"))});
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), 5);
    const QList<qint64> picked = {keys->at(3), keys->at(0)};
    EXPECT_EQ(names(HistoryStore::Uploads(m_store->uploadsWithKeys(picked))),
              L({"Àbc.pdf", "orphan.png"}));
    int saves = 0;
    const quint64 token = m_store->addSaveObserver([&] { ++saves; });
    m_store->deleteUpload(m_store->uploadById(QStringLiteral("id-04")));
    // A deletion not yet saved already leaves the keys.
    EXPECT_EQ(m_store->fetchKeys({HistoryPredicate::connection(QStringLiteral("A"))})->size(), 4);
    ASSERT_TRUE(m_store->save());
    EXPECT_EQ(saves, 1);
    ASSERT_TRUE(m_store->save()); // nothing to write: no announcement
    EXPECT_EQ(saves, 1);
    m_store->removeSaveObserver(token);
    m_store->newUpload()->identifier = QStringLiteral("later");
    ASSERT_TRUE(m_store->save());
    EXPECT_EQ(saves, 1);
}

TEST(SearchFoldingTest, FoldsAndFindsExtensions) {
    const struct {
        const char* in;
        const char* folded;
    } folds[] = {{"ABC", "abc"},     {"Àbc", "abc"},         {"Straße", "strasse"},
                 {"ÉCOLE", "ecole"}, {"Ünïcödé", "unicode"}, {"", ""}};
    for (const auto& f : folds)
        EXPECT_EQ(history::foldForSearch(QString::fromUtf8(f.in)), QString::fromUtf8(f.folded))
            << f.in;
    const struct {
        const char* name;
        const char* extension;
    } extensions[] = {
        {"archive.TAR.GZ", "GZ"}, {"backup.tgz", "tgz"}, {"notes-gz", ""},      {"ends.", ""},
        {".profile", ""},         {"dir.d/file", ""},    {"a/b.c/d.png", "png"}};
    for (const auto& e : extensions)
        EXPECT_EQ(history::pathExtension(QString::fromUtf8(e.name)), QString::fromUtf8(e.extension))
            << e.name;
    const struct {
        const char* haystack;
        const char* needle;
        bool found;
    } contains[] = {{"abc", "", true},        {"", "", true},          {"", "a", false},
                    {"ab", "abc", false},     {"abc", "abc", true},    {"xxabc", "abc", true},
                    {"abcxx", "abc", true},   {"aaab", "aab", true},   {"abab", "abb", false},
                    {"abcab", "abd", false},  {"x%_y", "%_", true},    {"x_y", "%", false},
                    {"caf\xc3\xa9", "\xc3\xa9", true}, {"a\\b", "\\", true}};
    for (const auto& c : contains)
        EXPECT_EQ(history::containsBytes(c.haystack, c.needle), c.found)
            << c.haystack << " / " << c.needle;
}

TEST(HistoryMigrationTo7Test, AVersion6FileGainsTheSearchColumns) {
    const QString path = test::home() + QStringLiteral("/v6.sqlite");
    // The version-6 layout with one record, made by the sqlite3 program.
    const QString sql = QStringLiteral(
        "CREATE TABLE Upload (id INTEGER PRIMARY KEY, identifier TEXT, date REAL, url TEXT, "
        "directUrl TEXT, restrictedUrl TEXT, trackingUrl TEXT, shortener INTEGER NOT NULL "
        "DEFAULT 0, originalFilename TEXT, localUrl TEXT, fileHash TEXT, uploadType TEXT, "
        "uploadedTo TEXT, connectionKey TEXT, isImage INTEGER NOT NULL DEFAULT 0, isScreenshot "
        "INTEGER NOT NULL DEFAULT 0, isDirectory INTEGER NOT NULL DEFAULT 0, landingPageFolder "
        "TEXT, aiDescription TEXT, svcEmail TEXT, autodeleteDate REAL, autodeleteType INTEGER "
        "NOT NULL DEFAULT 0, previewImage BLOB, payload BLOB, upload_device_name TEXT, "
        "upload_device_type INTEGER NOT NULL DEFAULT 0, cache_bytes INTEGER NOT NULL DEFAULT 0, "
        "cache_requests INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE Tag (id INTEGER PRIMARY KEY, identifier TEXT NOT NULL UNIQUE, name TEXT, "
        "color TEXT);"
        "CREATE TABLE TagRule (id INTEGER PRIMARY KEY, identifier TEXT, extension TEXT, "
        "filename TEXT, isImage INTEGER NOT NULL DEFAULT 0, isScreenshot INTEGER NOT NULL "
        "DEFAULT 0, isLandingPage INTEGER NOT NULL DEFAULT 0, ignoreIsImage INTEGER NOT NULL "
        "DEFAULT 1, ignoreIsScreenshot INTEGER NOT NULL DEFAULT 1, ignoreIsLandingPage INTEGER "
        "NOT NULL DEFAULT 1, tag TEXT);"
        "CREATE TABLE UploadTag (upload INTEGER NOT NULL, tag TEXT NOT NULL, PRIMARY KEY "
        "(upload, tag));"
        "INSERT INTO Upload (identifier, date, originalFilename, aiDescription) VALUES "
        "('OLD-ID', 1.0, 'Ärger.TAR.GZ', 'Ein Öl');"
        "PRAGMA user_version = 6;");
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path, sql});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();

    HistoryStore store(path);
    ASSERT_TRUE(store.initCoreData());
    for (const QString& term :
         {QStringLiteral("arger"), QStringLiteral(" ol"), QStringLiteral("old-id")}) {
        const HistoryPredicate p =
            HistoryStore::predicateWithSearchTerm(term, {}, {}, std::nullopt, {}, {}, {});
        const auto found = store.execute({p});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->size(), 1) << term.toStdString();
    }
    EXPECT_EQ(store.uploadHistoryWithExtensionFilter({QStringLiteral("gz")})->size(), 1);
}

} // namespace

TEST_F(HistoryQueriesTest, DistinctValuesAndTagsMatchAWalkOverTheRecords) {
    const QList<HistoryFetchRequest> requests = {
        {HistoryPredicate::base()},
        {HistoryPredicate::connection(QStringLiteral("A"))},
        {HistoryPredicate::connection(QStringLiteral("C"))},
        {HistoryPredicate::base(), HistorySort::NewestFirst, 3},
        {HistoryPredicate::connection(QStringLiteral("B")), HistorySort::AutodeleteSoonest},
    };
    for (const HistoryFetchRequest& request : requests) {
        SCOPED_TRACE(request.predicate.sql().toStdString());
        // The reference: every record in the request's order, each value where it first shows.
        QStringList extensions;
        QList<std::pair<QString, qint16>> devices;
        const auto summaries = m_store->fetchSummaries(request);
        ASSERT_TRUE(summaries);
        for (const auto& u : *summaries) {
            const bool known = std::any_of(devices.cbegin(), devices.cend(),
                                           [&](const auto& d) { return d.first == u.upload_device_name; });
            if (!u.upload_device_name.isEmpty() && !known)
                devices.append({u.upload_device_name, u.upload_device_type});
            const QString extension = history::pathExtension(u.originalFilename).toLower();
            if (!u.originalFilename.isNull() && !extension.isEmpty() && !extensions.contains(extension))
                extensions.append(extension);
        }
        bool tagged = false;
        const auto keys = m_store->fetchKeys(request);
        ASSERT_TRUE(keys);
        const QList<HistoryStore::UploadPtr> uploads = m_store->uploadsWithKeys(*keys);
        for (const auto& u : uploads)
            tagged = tagged || !u->tags.isEmpty();

        const auto distinct = m_store->fetchDistinctValues(request);
        ASSERT_TRUE(distinct);
        EXPECT_EQ(distinct->extensions, extensions);
        EXPECT_EQ(distinct->devices, devices);
        EXPECT_EQ(m_store->anyTagged(request), std::optional<bool>(tagged));
    }
    // An unsaved change leaves the answer to the records in memory.
    m_store->uploadById(QStringLiteral("id-02"))->originalFilename = QStringLiteral("new.webp");
    EXPECT_FALSE(m_store->fetchDistinctValues({HistoryPredicate::base()}));
    EXPECT_FALSE(m_store->anyTagged({HistoryPredicate::base()}));
}

TEST_F(HistoryQueriesTest, OutlineValuesReadOnAThreadOfTheirOwnMatchTheReadHere) {
    const QList<HistoryFetchRequest> requests = {
        {HistoryPredicate::base()},
        {HistoryPredicate::connection(QStringLiteral("A"))},
        {HistoryPredicate::connection(QStringLiteral("C"))},
        {HistoryPredicate::base(), HistorySort::NewestFirst, 3},
    };
    for (const HistoryFetchRequest& request : requests) {
        SCOPED_TRACE(request.predicate.sql().toStdString());
        const auto now = m_store->fetchOutlineValues(request);
        ASSERT_TRUE(now);
        bool answered = false;
        std::optional<HistoryStore::OutlineValues> later;
        ASSERT_TRUE(m_store->fetchOutlineValuesLater(
            request, [&](std::optional<HistoryStore::OutlineValues> values, const Error&) {
                answered = true;
                later = std::move(values);
            }));
        EXPECT_FALSE(answered); // on the main thread, after this turn
        QElapsedTimer waited;
        waited.start();
        while (!answered && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(answered);
        ASSERT_TRUE(later);
        EXPECT_EQ(later->extensions, now->extensions);
        EXPECT_EQ(later->connectionKeys, now->connectionKeys);
    }
    // A read of the file could miss an unsaved change: refused, and nothing is called back.
    m_store->uploadById(QStringLiteral("id-02"))->originalFilename = QStringLiteral("new.webp");
    bool called = false;
    EXPECT_FALSE(m_store->fetchOutlineValuesLater(
        {HistoryPredicate::base()},
        [&](std::optional<HistoryStore::OutlineValues>, const Error&) { called = true; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}
