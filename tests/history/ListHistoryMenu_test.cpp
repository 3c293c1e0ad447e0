// The list-style history window's record menu and its entries over a small history, with every
// service recorded: which entries a record offers, the submenus that fill later, what each copy
// puts on the clipboard and says, and when a record leaves the history.
#include "HistoryFixture.h"
#include "history/ListHistoryMenu.h"
#include "links/LinkCopy.h"
#include "platform/Clipboard.h"
#include "platform/LocalImageFile.h"
#include "platform/NotificationNames.h"

#include <QDir>
#include <QImage>

using namespace sv;
using namespace sv::test;

namespace {

struct Copy {
    QString text;
    bool shortened = false;
    bool icloudShorten = false;
    bool dropboxRaw = false;
    QString connectionId = {};
};

struct StatsCall {
    Dict connection;
    QString path;
    ListHistoryMenuServices::StatsDone done;
};

// What the entries handed to the rest of the application.
struct Recorder {
    QList<Copy> copies;
    QStringList posts;    // "name" or "name:text" for a status line
    QStringList notified; // "title|body"
    QStringList alerts;
    QStringList opened;   // tracking pages, restricted-link windows, annotations, shares
    QList<std::pair<QString, std::function<void(bool)>>> deletions;
    QList<StatsCall> stats;
    std::optional<QString> presigned;
    QList<ShareService> shareServices;
    Dict connections; // key → record
    int reloads = 0;

    ListHistoryMenuServices services() {
        ListHistoryMenuServices s;
        RowActionServices& r = s.row;
        r.copy = [this](const QString& text) { copies.append({text}); };
        r.copyThenShorten = [this](const QString& text, const LinkCopyOptions& o) {
            copies.append({text, true, o.icloudShorten, o.dropboxRaw, o.connectionId});
            if (o.done)
                o.done(text);
        };
        r.copyImage = [this](const QImage& image) {
            copies.append({QStringLiteral("image %1x%2").arg(image.width()).arg(image.height())});
        };
        r.post = [this](const QString& name, const Dict& info) {
            const QString text = info.value(QStringLiteral("text")).toString();
            posts << (text.isEmpty() ? name : name + QLatin1Char(':') + text);
        };
        r.notify = [this](const QString& title, const QString& body) { notified << title + QLatin1Char('|') + body; };
        r.alert = [this](const Alert& alert) { alerts << alert.title; };
        r.openUrl = [this](const QString& url) { opened << url; };
        r.presignedUrl = [this](const Upload&) { return presigned; };
        r.deleteRemote = [this](const Upload& u, std::function<void(bool)> done) {
            deletions.append({u.identifier, std::move(done)});
        };
        r.createAccessRestricted = [this](const Upload& u, const QString&) {
            opened << QStringLiteral("safe:") + u.identifier;
        };
        r.annotate = [this](const QImage&) { opened << QStringLiteral("annotate"); };
        // The real reader, answering at once, so that the entries' effects keep their order.
        r.loadPicture = [](const QString& localUrl, localimage::Done done) {
            done(localimage::read(localUrl));
        };
        r.share = [this](const QString& service, const QUrl& link) {
            opened << service + QLatin1Char(':') + QString::fromUtf8(link.toEncoded());
            return Status();
        };
        s.shareServicesFor = [services = shareServices](const QUrl&) { return services; };
        s.connectionWithKey = [this](const QString& key) { return connections.value(key).toMap(); };
        s.connections = [this] { return connections; };
        s.stats = [this](const Dict& connection, const QString& path, ListHistoryMenuServices::StatsDone done) {
            if (connection.value(QStringLiteral("uploadMethod")) != QLatin1String("svcloud"))
                return false;
            stats.append({connection, path, std::move(done)});
            return true;
        };
        s.reload = [this] { ++reloads; };
        return s;
    }
};

// A menu as "title" lines: "-" for a separator, "(off)" for a disabled entry, submenu entries
// behind "> ".
QStringList titles(const std::vector<MenuRow>& rows, const QString& indent = {}) {
    QStringList out;
    for (const MenuRow& row : rows) {
        if (row.isSeparator()) {
            out << indent + QStringLiteral("-");
            continue;
        }
        out << indent + row.title + (row.enabled ? QString() : QStringLiteral(" (off)"));
        out << titles(row.rows, indent + QStringLiteral("> "));
    }
    return out;
}

const MenuRow* rowNamed(const std::vector<MenuRow>& rows, const QString& name) {
    for (const MenuRow& row : rows) {
        if (row.name == name)
            return &row;
        if (const MenuRow* inner = rowNamed(row.rows, name))
            return inner;
    }
    return nullptr;
}

class ListHistoryMenuTest : public HistoryFixture {
protected:
    HistoryStore::UploadPtr record(const QString& name, const std::function<void(Upload&)>& fill = {}) {
        auto u = m_store->newUpload();
        u->originalFilename = name;
        u->identifier = QStringLiteral("id-") + name;
        u->url = QStringLiteral("https://x.test/") + name;
        u->directUrl = QStringLiteral("https://cdn.x.test/") + name;
        u->uploadType = QStringLiteral("s3");
        u->date = QDateTime::fromMSecsSinceEpoch(m_msecs += 1000, Qt::UTC);
        if (fill)
            fill(*u);
        EXPECT_TRUE(m_store->save());
        return u;
    }
    std::unique_ptr<ListHistoryMenu> menu(const HistoryStore::UploadPtr& u) {
        auto m = std::make_unique<ListHistoryMenu>(*m_store, u, m_rec.services());
        m->start();
        return m;
    }
    std::unique_ptr<ListHistoryMenu> settled(const HistoryStore::UploadPtr& u) {
        auto m = menu(u);
        EXPECT_TRUE(waitUntil([&] { return !m->pending(); }, 30000));
        return m;
    }
    bool inHistory(const QString& identifier) { return m_store->uploadById(identifier) != nullptr; }

    Recorder m_rec;
};

} // namespace

TEST_F(ListHistoryMenuTest, EntriesFollowTheRecord) {
    const QString image = home() + QStringLiteral("/list-menu-shot.png");
    QImage(4, 3, QImage::Format_RGB32).save(image);
    struct Case {
        QString name;
        std::function<void(Upload&)> fill;
        QStringList expected;
    };
    const QStringList head{QStringLiteral("-"), QStringLiteral("Copy URL"),
                           QStringLiteral("Copy Direct URL"), QStringLiteral("Copy Markdown")};
    const auto menuOf = [&](const QString& name, const QStringList& middle, const QString& server) {
        return QStringList{name + QStringLiteral(" (off)")} + head + middle +
               QStringList{QStringLiteral("Share URL (off)"), QStringLiteral("-"),
                           QStringLiteral("Delete from History"), server};
    };
    const QStringList create{QStringLiteral("Create access-restricted URL")};
    const QStringList createOff{QStringLiteral("Create access-restricted URL (off)")};
    const QList<Case> cases{
        {QStringLiteral("a.txt"), {}, menuOf(QStringLiteral("a.txt"), create, QStringLiteral("Delete from S3"))},
        // The server deletion of these types asks before the record goes, under the history's title.
        {QStringLiteral("w.zip"), [](Upload& u) { u.uploadType = QStringLiteral("wetransfer"); },
         menuOf(QStringLiteral("w.zip"), createOff, QStringLiteral("Delete from History"))},
        {QStringLiteral("l.png"), [](Upload& u) { u.uploadType = QStringLiteral("lensdump"); },
         menuOf(QStringLiteral("l.png"), create, QStringLiteral("Delete from History"))},
        {QStringLiteral("p.txt"), [](Upload& u) { u.uploadType = QStringLiteral("pcloud"); },
         menuOf(QStringLiteral("p.txt"), createOff, QStringLiteral("Delete from pCloud"))},
        {QStringLiteral("f.txt"), [](Upload& u) { u.uploadType = QStringLiteral("fastmail"); },
         menuOf(QStringLiteral("f.txt"), createOff, QStringLiteral("Delete from Server"))},
        {QStringLiteral("ftp.txt"), [](Upload& u) { u.uploadType = QStringLiteral("ftp"); },
         menuOf(QStringLiteral("ftp.txt"), create, QStringLiteral("Delete from Server"))},
        {QStringLiteral("r.txt"), [](Upload& u) { u.restrictedUrl = QStringLiteral("https://safe.test/r"); },
         menuOf(QStringLiteral("r.txt"),
                {QStringLiteral("Access-restricted URL"), QStringLiteral("> Copy access-restricted URL"),
                 QStringLiteral("> Create new access-restricted URL")},
                QStringLiteral("Delete from S3"))},
        {QStringLiteral("t.txt"),
         [](Upload& u) {
             u.restrictedUrl = QStringLiteral("https://safe.test/t");
             u.trackingUrl = QStringLiteral("https://safe.test/t/track");
         },
         menuOf(QStringLiteral("t.txt"),
                {QStringLiteral("Access-restricted URL"), QStringLiteral("> Copy access-restricted URL"),
                 QStringLiteral("> Open Tracking"), QStringLiteral("> Create new access-restricted URL")},
                QStringLiteral("Delete from S3"))},
        {QStringLiteral("shot.png"),
         [&](Upload& u) {
             u.isImage = true;
             u.localUrl = image;
         },
         menuOf(QStringLiteral("shot.png"),
                QStringList{QStringLiteral("Copy Image to Clipboard"), QStringLiteral("Annotate…")} + create,
                QStringLiteral("Delete from S3"))},
        {QStringLiteral("gone.png"),
         [&](Upload& u) {
             u.isImage = true;
             u.localUrl = home() + QStringLiteral("/no-such-file.png");
         },
         menuOf(QStringLiteral("gone.png"), create, QStringLiteral("Delete from S3"))},
        // Without a connection key the former cloud service has no statistics to show.
        {QStringLiteral("c.txt"), [](Upload& u) { u.uploadType = QStringLiteral("svcloud"); },
         menuOf(QStringLiteral("c.txt"), create, QStringLiteral("Delete from Skyvessel Cloud"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(menu(record(c.name, c.fill))->rows()), c.expected) << c.name.toStdString();
}

TEST_F(ListHistoryMenuTest, StatsLoadThroughTheRecordsConnectionOrItsEmail) {
    m_rec.connections = {{QStringLiteral("K1"), Dict{{QStringLiteral("uploadMethod"), QStringLiteral("svcloud")},
                                                     {QStringLiteral("email"), QStringLiteral("me@x.test")}}}};
    const auto cloud = [](const QString& key, const QString& folder) {
        return [key, folder](Upload& u) {
            u.uploadType = QStringLiteral("svcloud");
            u.connectionKey = key;
            u.svcEmail = QStringLiteral("me@x.test");
            u.uploadedTo = QStringLiteral("a b.png");
            u.landingPageFolder = folder;
        };
    };
    auto shown = menu(record(QStringLiteral("a.png"), cloud(QStringLiteral("K1"), {})));
    int changes = 0;
    QObject::connect(shown.get(), &ListHistoryMenu::rowsChanged, [&] { ++changes; });
    EXPECT_EQ(titles({*rowNamed(shown->rows(), QStringLiteral("stats"))}),
              (QStringList{QStringLiteral("Stats"), QStringLiteral("> Loading... (off)")}));
    ASSERT_EQ(m_rec.stats.size(), 1);
    EXPECT_EQ(m_rec.stats[0].path, QStringLiteral("a b.png"));
    EXPECT_TRUE(shown->pending());
    m_rec.stats[0].done({{QStringLiteral("requests"), 5}, {QStringLiteral("bytes"), 2048}}, std::nullopt);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shown->stats(), ListHistoryMenu::Stats::Loaded);
    EXPECT_EQ(titles({*rowNamed(shown->rows(), QStringLiteral("stats"))}),
              (QStringList{QStringLiteral("Stats"), QStringLiteral("> Downloads: 5 (off)"),
                           QStringLiteral("> Traffic: 2 KB (off)")}));

    // A removed connection: the first one signed in with the record's e-mail answers, for the
    // file under its landing page.
    auto fallback = menu(record(QStringLiteral("b.png"), cloud(QStringLiteral("gone"), QStringLiteral("pg"))));
    ASSERT_EQ(m_rec.stats.size(), 2);
    EXPECT_EQ(m_rec.stats[1].connection.value(QStringLiteral("email")), QStringLiteral("me@x.test"));
    EXPECT_EQ(m_rec.stats[1].path, QStringLiteral("pg/a b.png"));
    m_rec.stats[1].done({}, makeError(QStringLiteral("Cloud"), 500, QStringLiteral("boom")));
    EXPECT_EQ(titles({*rowNamed(fallback->rows(), QStringLiteral("stats"))}),
              (QStringList{QStringLiteral("Stats"), QStringLiteral("> Error while loading stats. (off)")}));

    // No connection at all: nothing is asked and the submenu keeps loading.
    m_rec.connections.clear();
    auto orphan = settled(record(QStringLiteral("c.png"), cloud(QStringLiteral("gone"), {})));
    EXPECT_EQ(m_rec.stats.size(), 2);
    EXPECT_EQ(titles({*rowNamed(orphan->rows(), QStringLiteral("stats"))}),
              (QStringList{QStringLiteral("Stats"), QStringLiteral("> Loading... (off)")}));

    // An answer for a menu that has closed goes nowhere.
    m_rec.connections = {{QStringLiteral("K1"), Dict{{QStringLiteral("uploadMethod"), QStringLiteral("svcloud")}}}};
    auto closed = menu(record(QStringLiteral("e.png"), cloud(QStringLiteral("K1"), {})));
    ASSERT_EQ(m_rec.stats.size(), 3);
    closed.reset();
    m_rec.stats[2].done({{QStringLiteral("requests"), 1}}, std::nullopt);
}

TEST_F(ListHistoryMenuTest, ShareServicesArriveLaterAndGetTheLink) {
    m_rec.shareServices = {{QStringLiteral("email"), QStringLiteral("Email Link…")}};
    auto shown = menu(record(QStringLiteral("a b.txt")));
    bool changed = false;
    QObject::connect(shown.get(), &ListHistoryMenu::rowsChanged, [&] { changed = true; });
    ASSERT_TRUE(waitUntil([&] { return changed; }, 30000));
    EXPECT_EQ(titles({*rowNamed(shown->rows(), QStringLiteral("shareUrl"))}),
              (QStringList{QStringLiteral("Share URL"), QStringLiteral("> Email Link…")}));
    EXPECT_TRUE(shown->perform(ListHistoryMenu::shareEntryName(QStringLiteral("email"))));
    // A menu made afresh, its services not yet known, shares as well.
    ListHistoryMenu fresh(*m_store, shown->upload(), m_rec.services());
    EXPECT_TRUE(fresh.perform(ListHistoryMenu::shareEntryName(QStringLiteral("email"))));
    EXPECT_EQ(m_rec.opened, QStringList(2, QStringLiteral("email:https://x.test/a%20b.txt")));

    // No link, no services asked: the entry stays disabled and cannot run.
    auto bare = settled(record(QStringLiteral("bare.txt"), [](Upload& u) { u.url.clear(); }));
    EXPECT_EQ(titles({*rowNamed(bare->rows(), QStringLiteral("shareUrl"))}),
              QStringList{QStringLiteral("Share URL (off)")});
    EXPECT_FALSE(bare->perform(ListHistoryMenu::shareEntryName(QStringLiteral("email"))));
}

TEST_F(ListHistoryMenuTest, CopyUrlShortensOnlyForShortenedRecordsAndPrefersAFreshSignature) {
    auto plain = settled(record(QStringLiteral("a.txt")));
    ASSERT_TRUE(plain->perform(QStringLiteral("pbCopy")));
    auto shortened = settled(record(QStringLiteral("b.txt"), [](Upload& u) { u.shortener = true; }));
    ASSERT_TRUE(shortened->perform(QStringLiteral("pbCopy")));
    m_rec.presigned = QStringLiteral("https://bucket.test/b.txt?X-Amz-Signature=1");
    ASSERT_TRUE(shortened->perform(QStringLiteral("pbCopy")));
    ASSERT_EQ(m_rec.copies.size(), 3);
    EXPECT_EQ(m_rec.copies[0].text, QStringLiteral("https://cdn.x.test/a.txt"));
    EXPECT_FALSE(m_rec.copies[0].shortened);
    EXPECT_EQ(m_rec.copies[1].text, QStringLiteral("https://cdn.x.test/b.txt"));
    EXPECT_TRUE(m_rec.copies[1].shortened);
    EXPECT_FALSE(m_rec.copies[1].icloudShorten);
    EXPECT_EQ(m_rec.copies[2].text, *m_rec.presigned);
    EXPECT_TRUE(m_rec.copies[2].icloudShorten);
    // The global shortener choice applies, never the connection's.
    EXPECT_TRUE(m_rec.copies[2].connectionId.isEmpty());
    EXPECT_EQ(m_rec.posts.mid(0, 2), (QStringList{QStringLiteral("setStatus:URL copied to clipboard!"),
                                                  QStringLiteral("closePopover")}));
    EXPECT_EQ(m_rec.notified.first(), QStringLiteral("a.txt|URL has been copied to clipboard!"));

    // A signature that gives nothing falls back to the stored link.
    m_rec.presigned = QString();
    m_rec.copies.clear();
    ASSERT_TRUE(shortened->perform(QStringLiteral("pbCopy")));
    ASSERT_EQ(m_rec.copies.size(), 1);
    EXPECT_EQ(m_rec.copies[0].text, QStringLiteral("https://cdn.x.test/b.txt"));
}

TEST_F(ListHistoryMenuTest, CopyUrlWithoutAnyLinkLeavesTheClipboardAndSaysNothing) {
    auto none = settled(record(QStringLiteral("old.txt"), [](Upload& u) { u.directUrl.clear(); }));
    bool finished = false;
    ASSERT_TRUE(none->perform(QStringLiteral("pbCopy"), [&] { finished = true; }));
    EXPECT_TRUE(finished);
    EXPECT_TRUE(m_rec.copies.isEmpty());
    EXPECT_TRUE(m_rec.posts.isEmpty());
    EXPECT_TRUE(m_rec.notified.isEmpty());
}

TEST_F(ListHistoryMenuTest, DirectUrlAndMarkdownNeedADirectLink) {
    auto box = settled(record(QStringLiteral("d.png"), [](Upload& u) {
        u.uploadType = QStringLiteral("dropbox");
        u.directUrl = QStringLiteral("https://dropbox.test/s/d.png?dl=0");
        u.isImage = true;
    }));
    ASSERT_TRUE(box->perform(QStringLiteral("pbCopyDirect")));
    ASSERT_TRUE(box->perform(QStringLiteral("copyMarkdown")));
    auto text = settled(record(QStringLiteral("n.txt")));
    ASSERT_TRUE(text->perform(QStringLiteral("copyMarkdown")));
    ASSERT_EQ(m_rec.copies.size(), 3);
    EXPECT_TRUE(m_rec.copies[0].dropboxRaw);
    EXPECT_EQ(m_rec.copies[1].text, QStringLiteral("![d.png](https://dropbox.test/s/d.png?dl=0)"));
    EXPECT_FALSE(m_rec.copies[1].shortened);
    EXPECT_EQ(m_rec.copies[2].text, QStringLiteral("[n.txt](https://cdn.x.test/n.txt)"));
    EXPECT_EQ(m_rec.notified, (QStringList{QStringLiteral("d.png|Direct URL has been copied to clipboard!"),
                                           QStringLiteral("d.png|Markdown has been copied to clipboard!"),
                                           QStringLiteral("n.txt|Markdown has been copied to clipboard!")}));
    EXPECT_TRUE(m_rec.posts.contains(QStringLiteral("setStatus:Markdown copied to clipboard!")));

    m_rec.copies.clear();
    m_rec.posts.clear();
    auto old = settled(record(QStringLiteral("old.txt"), [](Upload& u) { u.directUrl.clear(); }));
    for (const QString& entry : {QStringLiteral("pbCopyDirect"), QStringLiteral("copyMarkdown"),
                                 QStringLiteral("createAccessRestrictedURL")})
        ASSERT_TRUE(old->perform(entry)) << entry.toStdString();
    EXPECT_EQ(m_rec.alerts,
              (QStringList{QStringLiteral("Copy Direct URL is only available for uploads made with Skyvessel 3.7 or later."),
                           QStringLiteral("Copy Markdown is only available for uploads made with Skyvessel 3.7 or later."),
                           QStringLiteral("This feature is only available for uploads made with Skyvessel 3.7 or later.")}));
    EXPECT_TRUE(m_rec.copies.isEmpty());
    EXPECT_TRUE(m_rec.posts.isEmpty());
    EXPECT_TRUE(m_rec.opened.isEmpty());
}

TEST_F(ListHistoryMenuTest, DropboxDirectLinkServesTheFileUnshortened) {
    // Through the real copy: the clipboard ends with the rewritten link.
    auto clipboard = Clipboard::shared();
    ListHistoryMenuServices services = m_rec.services();
    services.row.copyThenShorten = [](const QString& text, const LinkCopyOptions& options) {
        LinkCopyOptions o = options;
        o.shorten = [](const QString&) -> Result<QString> { return QStringLiteral("https://short.test/x"); };
        LinkCopy::copyThenShorten(text, o);
    };
    ListHistoryActions actions(*m_store, services);
    const auto box = record(QStringLiteral("d.png"), [](Upload& u) {
        u.uploadType = QStringLiteral("dropbox");
        u.directUrl = QStringLiteral("https://dropbox.test/s/d.png?dl=0");
    });
    std::optional<QString> last;
    ASSERT_TRUE(actions.pbCopyDirect(box, [&](const QString& text) { last = text; }));
    ASSERT_TRUE(waitUntil([&] { return last.has_value(); }, 30000));
    EXPECT_EQ(clipboard->text(), QStringLiteral("https://dropbox.test/s/d.png?raw=1"));

    last.reset();
    const auto s3 = record(QStringLiteral("s.png"));
    ASSERT_TRUE(actions.pbCopyDirect(s3, [&](const QString& text) { last = text; }));
    ASSERT_TRUE(waitUntil([&] { return last.has_value(); }, 30000));
    EXPECT_EQ(clipboard->text(), QStringLiteral("https://short.test/x"));
}

TEST_F(ListHistoryMenuTest, RowCopyImageAndRestrictedLinkEntries) {
    const QString image = home() + QStringLiteral("/list-menu-copy.png");
    QImage(5, 2, QImage::Format_RGB32).save(image);
    ListHistoryActions actions(*m_store, m_rec.services());
    ASSERT_TRUE(actions.copyToPB(record(QStringLiteral("r.txt"))));
    EXPECT_FALSE(actions.copyToPB(record(QStringLiteral("nolink.txt"), [](Upload& u) { u.url.clear(); })));
    ASSERT_EQ(m_rec.copies.size(), 1);
    EXPECT_EQ(m_rec.copies[0].text, QStringLiteral("https://x.test/r.txt"));
    EXPECT_TRUE(m_rec.copies[0].shortened);
    // The row's button leaves the popover alone.
    EXPECT_EQ(m_rec.posts, QStringList{QStringLiteral("setStatus:URL copied to clipboard!")});

    m_rec.posts.clear();
    auto shot = settled(record(QStringLiteral("shot.png"), [&](Upload& u) {
        u.isImage = true;
        u.localUrl = image;
        u.restrictedUrl = QStringLiteral("https://safe.test/s");
        u.trackingUrl = QStringLiteral("https://safe.test/s/track");
    }));
    for (const QString& entry : {QStringLiteral("pbCopyBinary"), QStringLiteral("annotate"),
                                 QStringLiteral("copyAccessRestrictedURL"), QStringLiteral("openTracking"),
                                 QStringLiteral("createAccessRestrictedURL")})
        ASSERT_TRUE(shot->perform(entry)) << entry.toStdString();
    EXPECT_EQ(m_rec.copies[1].text, QStringLiteral("image 5x2"));
    EXPECT_EQ(m_rec.copies[2].text, QStringLiteral("https://safe.test/s"));
    EXPECT_FALSE(m_rec.copies[2].shortened);
    EXPECT_EQ(m_rec.opened, (QStringList{QStringLiteral("annotate"), QStringLiteral("https://safe.test/s/track"),
                                         QStringLiteral("safe:id-shot.png")}));
    EXPECT_EQ(m_rec.notified.mid(1), (QStringList{QStringLiteral("shot.png|Image has been copied to clipboard!"),
                                                  QStringLiteral("Access-restricted URL copied to clipboard!|shot.png")}));
    EXPECT_EQ(m_rec.posts.count(QStringLiteral("closePopover")), 5);

    // The local file went away after the menu was made: nothing to copy or annotate.
    QFile::remove(image);
    m_rec.copies.clear();
    m_rec.opened.clear();
    EXPECT_FALSE(shot->perform(QStringLiteral("pbCopyBinary")));
    shot->actions().pbCopyBinary(shot->upload());
    shot->actions().annotate(shot->upload());
    EXPECT_TRUE(m_rec.copies.isEmpty());
    EXPECT_TRUE(m_rec.opened.isEmpty());
}

TEST_F(ListHistoryMenuTest, DisabledAndInformingEntriesDoNotRun) {
    auto pcloud = settled(record(QStringLiteral("p.txt"), [](Upload& u) { u.uploadType = QStringLiteral("pcloud"); }));
    for (const QString& entry : {QStringLiteral("createAccessRestrictedURL"), QStringLiteral("info:name"),
                                 QStringLiteral("shareUrl"), QStringLiteral("openTracking"),
                                 QStringLiteral("pbCopyBinary"), QStringLiteral("nonsense")})
        EXPECT_FALSE(pcloud->perform(entry)) << entry.toStdString();
    EXPECT_TRUE(m_rec.opened.isEmpty());
    EXPECT_TRUE(m_rec.alerts.isEmpty());
}

TEST_F(ListHistoryMenuTest, DeletionFromTheHistoryIsAtOnceFromTheServerOnlyWhenItAgrees) {
    auto local = settled(record(QStringLiteral("a.txt")));
    ASSERT_TRUE(local->perform(QStringLiteral("deleteFromHistory")));
    EXPECT_FALSE(inHistory(QStringLiteral("id-a.txt")));
    EXPECT_EQ(m_rec.reloads, 1);
    EXPECT_EQ(m_rec.posts, QStringList{QStringLiteral("uploadEndDone")});
    EXPECT_TRUE(m_rec.deletions.isEmpty());

    m_rec.posts.clear();
    auto kept = settled(record(QStringLiteral("k.zip"), [](Upload& u) { u.uploadType = QStringLiteral("wetransfer"); }));
    auto gone = settled(record(QStringLiteral("g.txt")));
    int finished = 0;
    ASSERT_TRUE(kept->perform(QStringLiteral("deleteFromServer"), [&] { ++finished; }));
    ASSERT_TRUE(gone->perform(QStringLiteral("deleteFromServer"), [&] { ++finished; }));
    ASSERT_EQ(m_rec.deletions.size(), 2);
    // Nothing leaves before the remote deletion has answered.
    EXPECT_TRUE(inHistory(QStringLiteral("id-k.zip")));
    EXPECT_TRUE(inHistory(QStringLiteral("id-g.txt")));
    EXPECT_EQ(finished, 0);

    kept.reset(); // the menu closed meanwhile: the answer still counts
    m_rec.deletions[0].second(false);
    m_rec.deletions[1].second(true);
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(inHistory(QStringLiteral("id-k.zip")));
    EXPECT_FALSE(inHistory(QStringLiteral("id-g.txt")));
    EXPECT_EQ(m_rec.posts, QStringList{QStringLiteral("uploadEndDone")});
    EXPECT_EQ(m_rec.reloads, 2);
}

TEST_F(ListHistoryMenuTest, MenuForAKeyOfTheStore) {
    const auto u = record(QStringLiteral("k.txt"));
    auto found = ListHistoryMenu::forKey(*m_store, u->rowId, m_rec.services());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->upload()->identifier, QStringLiteral("id-k.txt"));
    EXPECT_FALSE(ListHistoryMenu::forKey(*m_store, u->rowId + 1000, m_rec.services()));
}
