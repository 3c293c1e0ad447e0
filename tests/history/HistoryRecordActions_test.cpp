#include "HistoryFixture.h"
#include "history/HistoryRecordActions.h"
#include "history/HistoryUploadMenu.h"
#include "links/LinkCopy.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationNames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

using namespace sv;
using namespace sv::test;

namespace {

// What the actions handed to the rest of the application.
struct Recorder {
    QStringList copied;    // "long:" or "short:" then the text
    QStringList posted;    // notification names
    QStringList notified;  // user-notification titles
    QList<std::pair<QString, std::function<void(bool)>>> deletions; // identifier, its answer
    QList<bool> unattended;
    QStringList opened;

    HistoryActionServices services() {
        HistoryActionServices s;
        s.copy = [this](const QString& text) { copied << QStringLiteral("long:") + text; };
        s.copyThenShorten = [this](const QString& text, LinkCopyOptions) {
            copied << QStringLiteral("short:") + text;
        };
        s.post = [this](const QString& name, const Dict&) { posted << name; };
        s.notify = [this](const QString& title) { notified << title; };
        s.deleteRemote = [this](const HistoryStore::UploadPtr& u, bool quiet, std::function<void(bool)> done) {
            deletions.append({u->identifier, std::move(done)});
            unattended << quiet;
        };
        s.openUrl = [this](const QUrl& url) { opened << url.toString(); };
        s.openRestrictedUrlWindow = [this](const HistoryStore::UploadPtr& u) { opened << QStringLiteral("safe:") + u->identifier; };
        s.removeAutomaticDeletion = [](const QString&) {};
        return s;
    }
    // Answers the deletion of that record.
    void answer(const QString& identifier, bool remove) {
        for (auto& [id, done] : deletions)
            if (id == identifier) {
                done(remove);
                return;
            }
        ADD_FAILURE() << "no deletion of " << identifier.toStdString();
    }
};

class HistoryRecordActionsTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        m_vm = model();
        m_actions = std::make_unique<HistoryRecordActions>(*m_vm, m_rec.services());
    }

    HistoryStore::UploadPtr record(const QString& name, const std::function<void(Upload&)>& fill = {}) {
        auto u = m_store->newUpload();
        u->originalFilename = name;
        u->identifier = QStringLiteral("id-") + name;
        u->url = QStringLiteral("https://x.test/") + name;
        u->date = QDateTime::fromMSecsSinceEpoch(m_msecs += 1000, Qt::UTC);
        if (fill)
            fill(*u);
        EXPECT_TRUE(m_store->save());
        return u;
    }
    QStringList identifiers() {
        QStringList ids;
        for (const auto& u : m_store->historyFetchRequest())
            ids << u->identifier;
        return ids;
    }

    Recorder m_rec;
    std::unique_ptr<HistoryViewModel> m_vm;
    std::unique_ptr<HistoryRecordActions> m_actions;
};

TEST_F(HistoryRecordActionsTest, EachCopyPutsItsFormOfTheLinkAndAnnounces) {
    const auto plain = record(QStringLiteral("a.png"), [](Upload& u) {
        u.directUrl = QStringLiteral("https://d.test/a.png");
        u.restrictedUrl = QStringLiteral("https://r.test/a");
    });
    const auto bare = record(QStringLiteral("b.png"), [](Upload& u) { u.directUrl = QString(); });
    const auto keyed = record(QStringLiteral("c.png"), [](Upload& u) { u.url = QStringLiteral("https://x.test/c#dec=K1#dec=K2"); });
    const auto keyAtEnd = record(QStringLiteral("d.png"), [](Upload& u) { u.url = QStringLiteral("https://x.test/d#dec="); });
    const auto unnamed = record(QStringLiteral("e.png"), [](Upload& u) { u.originalFilename = QString(); });
    const struct {
        const char* what;
        std::function<void()> act;
        QString copied; // empty: nothing happens at all
    } cases[] = {
        {"the link, then shortened", [&] { m_actions->copyUrl(plain, false, false); }, "short:https://x.test/a.png"},
        {"the direct link, then shortened", [&] { m_actions->copyUrl(plain, true, false); }, "short:https://d.test/a.png"},
        {"the direct link, long", [&] { m_actions->copyUrl(plain, true, true); }, "long:https://d.test/a.png"},
        {"direct without a direct link: the link", [&] { m_actions->copyUrl(bare, true, true); }, "long:https://x.test/b.png"},
        {"no file name: nothing", [&] { m_actions->copyUrl(unnamed, false, false); }, {}},
        {"the key after the first marker", [&] { m_actions->copyDecryptionKey(keyed); }, "long:K1#dec=K2"},
        {"the link before the first marker", [&] { m_actions->copyUrlWithoutKey(keyed); }, "long:https://x.test/c"},
        {"a marker at the end: the empty key", [&] { m_actions->copyDecryptionKey(keyAtEnd); }, "long:"},
        {"no marker: nothing", [&] { m_actions->copyDecryptionKey(plain); }, {}},
        {"no marker: nothing either", [&] { m_actions->copyUrlWithoutKey(plain); }, {}},
        {"the restricted link, shortened", [&] { m_actions->copyRestrictedUrl(plain); }, "short:https://r.test/a"},
        {"no restricted link: nothing", [&] { m_actions->copyRestrictedUrl(bare); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_rec = Recorder();
        m_actions->services() = m_rec.services();
        c.act();
        if (c.copied.isNull()) {
            EXPECT_TRUE(m_rec.copied.isEmpty());
            EXPECT_TRUE(m_rec.posted.isEmpty());
            EXPECT_TRUE(m_rec.notified.isEmpty());
            continue;
        }
        EXPECT_EQ(m_rec.copied, QStringList{c.copied});
        EXPECT_EQ(m_rec.posted, QStringList{notes::setStatus});
        EXPECT_EQ(m_rec.notified, QStringList{QStringLiteral("URL has been copied to clipboard!")});
    }
}

TEST_F(HistoryRecordActionsTest, CopyingManyUrlsTakesTheDirectLinksAndCountsEveryUpload) {
    const auto a = record(QStringLiteral("a"), [](Upload& u) { u.directUrl = QStringLiteral("https://d/a"); });
    const auto b = record(QStringLiteral("b"), [](Upload& u) { u.directUrl = QString(); });
    const auto c = record(QStringLiteral("c"), [](Upload& u) { u.directUrl = QStringLiteral("https://d/c"); });
    m_actions->copyUrls({a, b, c});
    EXPECT_EQ(m_rec.copied, QStringList{QStringLiteral("long:https://d/a\nhttps://d/c\n")});
    EXPECT_EQ(m_rec.notified, QStringList{QStringLiteral("3 URLs have been copied to clipboard!")});
    EXPECT_TRUE(m_rec.posted.isEmpty());
}

TEST_F(HistoryRecordActionsTest, ABulkDeletionRefreshesAndTellsOnceAfterTheLastOutcome) {
    const auto a = record(QStringLiteral("a"));
    const auto b = record(QStringLiteral("b"));
    const auto c = record(QStringLiteral("c"));
    m_vm->applyFilter({}, QString());
    m_vm->setSelectedUploads({a->rowId, b->rowId, c->rowId});
    bool done = false;
    m_actions->deleteSelectedFromServer({a, b, c}, [&] { done = true; });
    ASSERT_EQ(m_rec.deletions.size(), 3);
    EXPECT_EQ(m_rec.unattended, QList<bool>({true, true, true}));
    // The last record's outcome comes first and keeps it; nothing is told before the others.
    m_rec.answer(QStringLiteral("id-c"), false);
    m_rec.answer(QStringLiteral("id-a"), true);
    EXPECT_TRUE(m_rec.posted.isEmpty());
    EXPECT_FALSE(done);
    EXPECT_EQ(m_vm->count(), 3); // removed silently: not yet refetched
    m_rec.answer(QStringLiteral("id-b"), true);
    EXPECT_EQ(m_rec.posted, QStringList{notes::uploadEndDone});
    EXPECT_TRUE(done);
    EXPECT_EQ(identifiers(), QStringList{QStringLiteral("id-c")});
    EXPECT_EQ(m_vm->count(), 1);
    EXPECT_EQ(m_vm->selectedUploads(), QSet<qint64>{c->rowId});

    m_rec = Recorder();
    m_actions->services() = m_rec.services();
    m_actions->deleteSelectedFromServer({});
    EXPECT_TRUE(m_rec.deletions.isEmpty());
    EXPECT_TRUE(m_rec.posted.isEmpty());
}

TEST_F(HistoryRecordActionsTest, DeletionsFromTheHistoryAndTheServer) {
    const auto a = record(QStringLiteral("a"));
    const auto b = record(QStringLiteral("b"));
    const auto c = record(QStringLiteral("c"));
    m_vm->applyFilter({}, QString());
    m_vm->setSelectedUploads({a->rowId, b->rowId});

    m_actions->deleteFromHistory(a, true);
    EXPECT_EQ(m_vm->selectedUploads(), QSet<qint64>{b->rowId});
    EXPECT_TRUE(m_rec.posted.isEmpty());
    EXPECT_EQ(identifiers(), QStringList({"id-c", "id-b"}));

    // From the server, attended; the record goes only when the deletion says so.
    m_actions->deleteFromServer(b);
    ASSERT_EQ(m_rec.deletions.size(), 1);
    EXPECT_FALSE(m_rec.unattended.first());
    m_rec.answer(QStringLiteral("id-b"), false);
    EXPECT_EQ(identifiers(), QStringList({"id-c", "id-b"}));
    m_actions->deleteFromServer(c);
    m_rec.answer(QStringLiteral("id-c"), true);
    EXPECT_EQ(identifiers(), QStringList({"id-b"}));
    EXPECT_EQ(m_rec.posted, QStringList{notes::uploadEndDone});
    EXPECT_EQ(m_vm->count(), 1);
}

TEST_F(HistoryRecordActionsTest, ClearingTheHistoryEmptiesTheSelectionAndTellsTheOtherWindows) {
    const auto a = record(QStringLiteral("a"));
    record(QStringLiteral("b"));
    m_vm->applyFilter({}, QString());
    m_vm->setSelectedUploads({a->rowId});
    m_actions->clearHistory();
    EXPECT_TRUE(identifiers().isEmpty());
    EXPECT_TRUE(m_vm->selectedUploads().isEmpty());
    EXPECT_EQ(m_vm->count(), 0);
    EXPECT_EQ(m_rec.posted, QStringList({notes::uploadEndDone, notes::reloadHistory}));
}

TEST_F(HistoryRecordActionsTest, ServerNamesRestrictedLinksAndDevices) {
    const struct {
        QString type;
        QString name;
        bool restricts;
    } cases[] = {
        {"drive", "Google Drive", false}, {"drive2", "Google Drive", false}, {"S3", "Server", true},
        {"s3", "S3", true},               {"", "Server", true},             {"ftp", "Server", true},
        {"wetransfer", "Server", false},  {"box", "Box", false},            {"scp", "Server", true},
        {"koofr", "Koofr", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        EXPECT_EQ(HistoryRecordActions::uploadTypeName(c.type), c.name);
        auto u = std::make_shared<Upload>();
        u->uploadType = c.type;
        EXPECT_EQ(HistoryRecordActions::supportsRestrictedUrl(u), c.restricts);
    }
    EXPECT_FALSE(HistoryRecordActions::supportsRestrictedUrl(std::make_shared<Upload>()));

    auto u = std::make_shared<Upload>();
    EXPECT_EQ(HistoryRecordActions::uploadDevice(u).type, UploadDeviceType::macos);
    EXPECT_FALSE(HistoryRecordActions::uploadDevice(u).name);
    u->upload_device_type = 3;
    u->upload_device_name = QStringLiteral("Phone");
    EXPECT_EQ(HistoryRecordActions::uploadDevice(u).type, UploadDeviceType::ios);
    EXPECT_EQ(HistoryRecordActions::uploadDevice(u).name, QStringLiteral("Phone"));
}

TEST_F(HistoryRecordActionsTest, OnlyWebTrackingLinksAreOpened) {
    const auto web = record(QStringLiteral("a"), [](Upload& u) { u.trackingUrl = QStringLiteral("https://t.test/a"); });
    const auto file = record(QStringLiteral("b"), [](Upload& u) { u.trackingUrl = QStringLiteral("file:///etc/passwd"); });
    const auto none = record(QStringLiteral("c"));
    m_actions->openTrackingUrl(web);
    m_actions->openTrackingUrl(file);
    m_actions->openTrackingUrl(none);
    EXPECT_EQ(m_rec.opened, QStringList{QStringLiteral("https://t.test/a")});
    m_actions->openRestrictedUrlWindow(web);
    EXPECT_EQ(m_rec.opened.last(), QStringLiteral("safe:id-a"));
    EXPECT_EQ(m_rec.posted, QStringList{notes::closePopover});
}

TEST(HistoryPreview, TheStoredPreviewThenTheSavedFile) {
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    const QString file = home() + QStringLiteral("/preview-medium.png");
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(file));
    EXPECT_EQ(HistoryRecordActions::decodePreview(png, file).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(HistoryRecordActions::decodePreview("not an image", file).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(HistoryRecordActions::decodePreview({}, home() + QStringLiteral("/none.png")).isNull());
}

// The upload menu.

class HistoryUploadMenuTest : public HistoryRecordActionsTest {
protected:
    static QStringList titles(const std::vector<MenuRow>& rows) {
        QStringList out;
        for (const MenuRow& r : rows)
            out << (r.isSeparator() ? QStringLiteral("---") : r.title);
        return out;
    }
    static const MenuRow* row(const std::vector<MenuRow>& rows, const QString& name) {
        for (const MenuRow& r : rows)
            if (r.name == name)
                return &r;
        return nullptr;
    }
};

TEST_F(HistoryUploadMenuTest, TheSingleFormFollowsTheRecord) {
    const auto s3 = record(QStringLiteral("s3.png"), [](Upload& u) {
        u.uploadType = QStringLiteral("s3");
        u.landingPageFolder = QStringLiteral("");
    });
    const auto drive = record(QStringLiteral("drive.png"), [](Upload& u) {
        u.uploadType = QStringLiteral("drive");
        u.landingPageFolder = QStringLiteral("lp");
    });
    const auto encrypted = record(QStringLiteral("enc.png"), [](Upload& u) {
        u.uploadType = QStringLiteral("sftp");
        u.restrictedUrl = QStringLiteral("https://r/x");
        u.payload = archive::encode(QVariantMap{{QStringLiteral("encryptedUpload"), true}});
    });
    const auto restricted = record(QStringLiteral("r.png"), [](Upload& u) {
        u.uploadType = QStringLiteral("box");
        u.restrictedUrl = QStringLiteral("https://r/y");
        u.trackingUrl = QStringLiteral("https://t/y");
        u.autodeleteType = 2;
        u.autodeleteDate = QDateTime(QDate(2026, 12, 14), QTime(16, 30), Qt::UTC);
    });

    const std::vector<MenuRow> plain = HistoryUploadMenu(*m_actions, s3).rows();
    EXPECT_EQ(titles(plain), QStringList({"s3.png", "---", "Open URL", "Copy URL", "Copy Long URL",
                                          "Create access-restricted URL", "---", "Tags", "---",
                                          "Delete from S3", "Delete from History"}));
    EXPECT_FALSE(plain.front().enabled);
    EXPECT_TRUE(row(plain, QStringLiteral("createRestrictedUrl"))->enabled);
    // No tags: the submenu says so.
    EXPECT_EQ(titles(row(plain, QStringLiteral("tags"))->rows), QStringList{QStringLiteral("No tags found.")});

    const std::vector<MenuRow> share = HistoryUploadMenu(*m_actions, drive).rows();
    EXPECT_TRUE(row(share, QStringLiteral("copyDirectUrl")));
    EXPECT_FALSE(row(share, QStringLiteral("createRestrictedUrl"))->enabled);
    EXPECT_TRUE(row(share, QStringLiteral("deleteFromServer")));
    EXPECT_EQ(row(share, QStringLiteral("deleteFromServer"))->title, QStringLiteral("Delete from Google Drive"));

    // Encrypted with a restricted link: only the encrypted submenu at its place.
    const std::vector<MenuRow> enc = HistoryUploadMenu(*m_actions, encrypted).rows();
    EXPECT_EQ(titles(enc).at(5), QStringLiteral("Encrypted Upload"));
    EXPECT_EQ(titles(enc).at(6), QStringLiteral("---"));
    EXPECT_EQ(titles(row(enc, QStringLiteral("encryptedUpload"))->rows),
              QStringList({"Copy Decryption Key", "Copy URL w/o Decryption Key"}));
    EXPECT_FALSE(row(enc, QStringLiteral("restrictedUrl")));

    const std::vector<MenuRow> r = HistoryUploadMenu(*m_actions, restricted).rows();
    const MenuRow* sub = row(r, QStringLiteral("restrictedUrl"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(titles(sub->rows), QStringList({"Copy access-restricted URL", "Open Tracking",
                                              "Create new access-restricted URL"}));
    EXPECT_FALSE(sub->rows.back().enabled);
    const QStringList all = titles(r);
    EXPECT_EQ(all.mid(all.size() - 4, 2), QStringList({"---", "Scheduled Automatic Deletion"}));
    EXPECT_TRUE(all.at(all.size() - 2).startsWith(QStringLiteral("History & Server - ")));
    EXPECT_EQ(all.last(), QStringLiteral("Remove scheduled deletion"));

    // Entries run their action; an inactive one does nothing.
    HistoryUploadMenu menu(*m_actions, s3);
    EXPECT_TRUE(menu.perform(QStringLiteral("copyLongUrl")));
    EXPECT_EQ(m_rec.copied, QStringList{QStringLiteral("long:https://x.test/s3.png")});
    EXPECT_FALSE(HistoryUploadMenu(*m_actions, drive).perform(QStringLiteral("createRestrictedUrl")));
    EXPECT_FALSE(menu.perform(QStringLiteral("info:name")));
}

TEST_F(HistoryUploadMenuTest, TheSelectionFormNamesTenAndDeletesThroughTheAlert) {
    QSet<qint64> keys;
    QList<HistoryStore::UploadPtr> uploads;
    for (int i = 0; i < 13; ++i) {
        uploads << record(QStringLiteral("f%1").arg(i));
        keys.insert(uploads.last()->rowId);
    }
    const struct {
        int selected;
        QStringList tail; // after the names
        int names;
    } cases[] = {
        {13, {"3 more\u2026", "---", "Copy URLs", "Tags", "---", "Delete 13 uploads\u2026"}, 10},
        {11, {"1 more\u2026", "---", "Copy URLs", "Tags", "---", "Delete 11 uploads\u2026"}, 10},
        {10, {"---", "Copy URLs", "Tags", "---", "Delete 10 uploads\u2026"}, 10},
        {2, {"---", "Copy URLs", "Tags", "---", "Delete 2 uploads\u2026"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        QSet<qint64> chosen;
        for (int i = 0; i < c.selected; ++i)
            chosen.insert(uploads.at(i)->rowId);
        m_vm->setSelectedUploads(chosen);
        // Whichever row was clicked, selected or not.
        HistoryUploadMenu menu(*m_actions, uploads.last());
        EXPECT_TRUE(menu.selectionForm());
        const QStringList t = titles(menu.rows());
        EXPECT_EQ(t.mid(c.names), c.tail);
        for (const QString& name : t.mid(0, c.names))
            EXPECT_TRUE(name.startsWith(QLatin1Char('f')));
    }
    HistoryUploadMenu menu(*m_actions, uploads.first());
    EXPECT_TRUE(menu.perform(QStringLiteral("deleteUploads")));
    EXPECT_TRUE(m_vm->bulkDeleteAlertVisible());

    // One selected: the row's own form, even for another row.
    m_vm->setSelectedUploads({uploads.first()->rowId});
    EXPECT_FALSE(HistoryUploadMenu(*m_actions, uploads.last()).selectionForm());
    EXPECT_EQ(HistoryUploadMenu(*m_actions, uploads.last()).rows().front().title, QStringLiteral("f12"));
}

TEST_F(HistoryUploadMenuTest, ATagToggleTakesAMixedTagOffAllAndPutsItOnAll) {
    const auto a = record(QStringLiteral("a"));
    const auto b = record(QStringLiteral("b"));
    const auto c = record(QStringLiteral("c"));
    m_vm->createTag(QStringLiteral("Work"));
    const HistoryStore::TagPtr tag = m_store->tags().first();
    m_vm->addTag(tag, {b});
    const auto reread = [&] { return m_store->uploadsWithKeys({a->rowId, b->rowId, c->rowId}); };
    const QString name = HistoryUploadMenu::tagEntryName(tag->identifier);
    std::vector<MenuRow> toggles = HistoryUploadMenu::tagToggles(*m_actions, reread());
    ASSERT_EQ(toggles.size(), 1u);
    EXPECT_EQ(toggles.front().title, QStringLiteral("Work"));
    EXPECT_TRUE(toggles.front().checked);
    ASSERT_TRUE(HistoryUploadMenu::toggleTag(*m_actions, reread(), name));
    for (const auto& u : reread())
        EXPECT_FALSE(u->tags.contains(tag->identifier)) << u->originalFilename.toStdString();
    EXPECT_FALSE(HistoryUploadMenu::tagToggles(*m_actions, reread()).front().checked);
    ASSERT_TRUE(HistoryUploadMenu::toggleTag(*m_actions, reread(), name));
    for (const auto& u : reread())
        EXPECT_TRUE(u->tags.contains(tag->identifier)) << u->originalFilename.toStdString();
    // An empty set stands for the selection.
    m_vm->setSelectedUploads({a->rowId});
    ASSERT_TRUE(HistoryUploadMenu::toggleTag(*m_actions, {}, name));
    EXPECT_FALSE(m_store->uploadsWithKeys({a->rowId}).first()->tags.contains(tag->identifier));
    EXPECT_TRUE(m_store->uploadsWithKeys({b->rowId}).first()->tags.contains(tag->identifier));
}

TEST_F(HistoryUploadMenuTest, TagsThatCannotBeReadAreNotCalledNone) {
    const auto a = record(QStringLiteral("a"));
    const auto b = record(QStringLiteral("b"));
    // Another process left the history without its tag table.
    writeElsewhere("ALTER TABLE Tag RENAME TO TagGone");
    const QStringList unreadable{QStringLiteral("Could not read the tags.")};
    EXPECT_EQ(titles(row(HistoryUploadMenu(*m_actions, a).rows(), QStringLiteral("tags"))->rows), unreadable);
    m_vm->setSelectedUploads({a->rowId, b->rowId});
    const HistoryUploadMenu selection(*m_actions, a);
    ASSERT_TRUE(selection.selectionForm());
    EXPECT_EQ(titles(row(selection.rows(), QStringLiteral("tags"))->rows), unreadable);
    EXPECT_FALSE(HistoryUploadMenu::tagToggles(*m_actions, {}).front().enabled);
}

} // namespace
