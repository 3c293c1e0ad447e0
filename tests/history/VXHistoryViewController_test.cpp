#include "HistoryFixture.h"
#include "history/VXHistoryViewController.h"
#include "platform/AlertService.h"
#include "platform/NotificationNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSignalSpy>

using namespace sv;
using namespace sv::test;

namespace {

// Keeps each alert until the test answers it.
class HeldAlerts : public AlertService {
public:
    QList<Alert> shown;
    void answer(int button) {
        AlertResponse r;
        r.buttonIndex = button;
        finish(r);
    }

protected:
    void present(const Alert& alert) override { shown << alert; }
};

class VXHistoryViewControllerTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        m_connections = Dict{
            {QStringLiteral("A"), Dict{{QStringLiteral("name"), QStringLiteral("Server A")},
                                       {QStringLiteral("uploadMethod"), QStringLiteral("scp")}}},
            {QStringLiteral("B"), Dict{{QStringLiteral("name"), QStringLiteral("Bucket B")},
                                       {QStringLiteral("uploadMethod"), QStringLiteral("s3")}}}};
    }
    std::unique_ptr<VXHistoryViewController> controller(bool load = true) {
        ListHistoryServices s;
        s.store = m_store.get();
        s.center = &m_center;
        s.alerts = m_alerts;
        s.connectionWithKey = [this](const QString& key) {
            ++m_lookups;
            return dict::toDict(m_connections.value(key));
        };
        s.isUploading = [this] { return m_uploading; };
        s.openUrl = [this](const QUrl& url) { m_opened << QString::fromUtf8(url.toEncoded()); };
        s.exportHistory = [this](const QList<HistoryStore::UploadSummary>& uploads) {
            for (const auto& u : uploads)
                m_exported << u.originalFilename;
        };
        s.previewFolder =
            home() + QStringLiteral("/previews-") + QString::number(++s_counter) + QLatin1Char('/');
        s.menu.rows = [this](const HistoryStore::UploadPtr& u) {
            m_menuFor << u->originalFilename;
            return std::vector<MenuRow>{{QStringLiteral("copy"), u->originalFilename}};
        };
        s.menu.perform = [this](const HistoryStore::UploadPtr& u, const QString& name) {
            m_performed << name + QLatin1Char(':') + u->originalFilename;
            return name == QLatin1String("copy");
        };
        s.menu.deleteAction = [this](const HistoryStore::UploadPtr& u) {
            m_performed << QStringLiteral("delete:") + u->originalFilename;
        };
        auto c = std::make_unique<VXHistoryViewController>(s);
        if (load)
            c->windowDidLoad();
        return c;
    }
    static QStringList listed(const VXHistoryViewController& c) { return names(c.historyCache()); }
    // The outline is read off the main thread: filled a turn or more after an unfiltered load.
    static bool waitForOutline(VXHistoryViewController& c) {
        QSignalSpy filled(&c, &VXHistoryViewController::outlineExpandRequested);
        return filled.wait(30000);
    }
    static QStringList titles(const HistoryFilterItemPtr& section) {
        QStringList out;
        for (const auto& i : section->children)
            out << i->title;
        return out;
    }

    std::shared_ptr<HeldAlerts> m_alerts = std::make_shared<HeldAlerts>();
    bool m_uploading = false;
    int m_lookups = 0;
    QStringList m_opened, m_exported, m_menuFor, m_performed;
    static inline int s_counter = 0;
};

TEST_F(VXHistoryViewControllerTest, CountsInTheSubtitleAndLoadsOnlyOnceTheWindowIs) {
    auto c = controller(false);
    EXPECT_TRUE(c->countLabelVisible());
    EXPECT_EQ(c->countLabelText(), QStringLiteral("Loading..."));
    add({{QStringLiteral("a.png")}});
    c->reloadHistory();
    EXPECT_EQ(c->count(), 0); // no window: nothing is loaded
    c->windowDidLoad();
    EXPECT_FALSE(c->countLabelVisible());
    EXPECT_EQ(c->subtitle(), QStringLiteral("1 upload"));
    EXPECT_EQ(c->countLabelText(), QStringLiteral("1 upload"));
    add({{QStringLiteral("b.txt")}});
    EXPECT_EQ(c->subtitle(), QStringLiteral("2 uploads")); // the store's save refetches

    auto empty = std::make_unique<HistoryStore>(home() + QStringLiteral("/empty-list.sqlite"));
    ASSERT_TRUE(empty->initCoreData());
    std::swap(m_store, empty);
    auto none = controller();
    EXPECT_EQ(none->subtitle(), QStringLiteral("0 uploads"));
    EXPECT_TRUE(none->filterOutline().fileTypes()->children.isEmpty());
    EXPECT_TRUE(none->filterOutline().connections()->children.isEmpty());
    none.reset();
    std::swap(m_store, empty);
}

TEST_F(VXHistoryViewControllerTest, TheOutlineOffersTypesAndKnownConnectionsOfTheUnfilteredList) {
    add({{QStringLiteral("a.PNG")},
         {QStringLiteral("b.txt"), QStringLiteral("B")},
         {QStringLiteral("noext")},
         {QStringLiteral("c.png"), QStringLiteral("gone")},
         {QStringLiteral("d.jpg"), QStringLiteral("B")}});
    // The local file's name wins over the record's.
    auto u = m_store->uploadById(QStringLiteral("id-noext"));
    u->localUrl = QStringLiteral("/tmp/somewhere/Original.GIF");
    ASSERT_TRUE(m_store->save());
    auto c = controller();
    ASSERT_TRUE(waitForOutline(*c));
    QSignalSpy reloads(c.get(), &VXHistoryViewController::outlineReloadRequested);
    EXPECT_EQ(c->filterOutline().fileTypes()->title, QStringLiteral("File Type"));
    EXPECT_EQ(c->filterOutline().connections()->title, QStringLiteral("Connection"));
    EXPECT_EQ(titles(c->filterOutline().fileTypes()), QStringList({"jpg", "png", "gif", "txt"}));
    // "gone" is no connection: it is not offered.
    EXPECT_EQ(titles(c->filterOutline().connections()), QStringList({"Bucket B", "Server A"}));
    EXPECT_EQ(c->filterOutline().connections()->children.at(0)->value, QStringLiteral("B"));
    const int lookups = m_lookups;

    // Filtering narrows the list, not the outline.
    const HistoryFilterItems types = c->filterOutline().fileTypes()->children;
    const HistoryFilterItems connections = c->filterOutline().connections()->children;
    c->filterOutline().outlineViewSelectionDidChange({types.at(0), types.at(3), connections.at(0)});
    EXPECT_EQ(c->filterExtensions(), QStringList({"jpg", "txt"}));
    EXPECT_EQ(c->filterConnections(), QStringList({"B"}));
    EXPECT_EQ(listed(*c), QStringList({"d.jpg", "b.txt"}));
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(c->filterOutline().fileTypes()->children, types);
    // A connection alone, the types left alone.
    c->filterOutline().outlineViewSelectionDidChange({connections.at(1)});
    EXPECT_EQ(listed(*c), QStringList({"noext", "a.PNG"}));
    // Each known connection was asked for once.
    EXPECT_EQ(m_lookups, lookups);
    // Nothing selected: the whole list, and the outline made anew; the unknown connection is
    // asked for again whenever it is listed.
    c->filterOutline().outlineViewSelectionDidChange({});
    EXPECT_EQ(c->count(), 5);
    ASSERT_TRUE(waitForOutline(*c));
    EXPECT_EQ(m_lookups, lookups + 1);
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_NE(c->filterOutline().fileTypes()->children.at(0), types.at(0));
}

TEST_F(VXHistoryViewControllerTest, TheOutlineComesAfterTheListAndOnlyForTheLatestUnfilteredLoad) {
    add({{QStringLiteral("a.png")},
         {QStringLiteral("b.txt"), QStringLiteral("B")},
         {QStringLiteral("c.jpg")}});
    auto c = controller();
    // The list is there at once; its outline is still being read.
    EXPECT_EQ(c->count(), 3);
    EXPECT_TRUE(c->filterOutline().fileTypes()->children.isEmpty());
    // A row shows its connection before the outline has looked it up.
    EXPECT_EQ(c->rows()->look(1).connectionName, QStringLiteral("Bucket B"));
    // A query set while the first outline is read: that outline is never shown, only the
    // query's, and a filtered load meanwhile keeps it.
    QSignalSpy reloads(c.get(), &VXHistoryViewController::outlineReloadRequested);
    ASSERT_TRUE(c->searchWithPredicate(QStringLiteral("originalFilename ENDSWITH \".txt\" OR "
                                                      "originalFilename ENDSWITH \".png\"")));
    c->setSearchText(QStringLiteral("a"));
    ASSERT_TRUE(reloads.wait(30000));
    EXPECT_EQ(titles(c->filterOutline().fileTypes()), QStringList({"txt", "png"}));
    EXPECT_EQ(titles(c->filterOutline().connections()), QStringList({"Bucket B", "Server A"}));
    EXPECT_EQ(listed(*c), QStringList({"a.png"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads.count(), 1);

    // With unsaved changes the file is not read: the outline comes from the list in memory, at
    // once.
    c->setSearchText(QString());
    auto u = m_store->uploadById(QStringLiteral("id-a.png"));
    u->localUrl = QStringLiteral("/tmp/somewhere/a.GIF");
    ASSERT_TRUE(m_store->hasChanges());
    c->reloadHistory();
    EXPECT_EQ(titles(c->filterOutline().fileTypes()), QStringList({"txt", "gif"}));
}

TEST_F(VXHistoryViewControllerTest, SearchesWhenStartedAndOnReturnAndShowsAllWhenCleared) {
    add({{QStringLiteral("alpha.png")},
         {QStringLiteral("beta.png")},
         {QStringLiteral("alphabet.txt")}});
    auto c = controller();
    c->setSearchText(QStringLiteral("a"));
    EXPECT_EQ(c->searchNeedle(), QStringLiteral("a")); // the first character starts the search
    EXPECT_EQ(c->count(), 3);
    c->setSearchText(QStringLiteral("alpha"));
    EXPECT_EQ(c->count(), 3); // typing on does not search again
    c->submitSearch();
    EXPECT_EQ(listed(*c), QStringList({"alphabet.txt", "alpha.png"}));
    EXPECT_EQ(c->subtitle(), QStringLiteral("2 uploads"));
    c->setSearchText(QString());
    EXPECT_FALSE(c->searchNeedle().has_value());
    EXPECT_EQ(c->count(), 3);
}

TEST_F(VXHistoryViewControllerTest, TheDefaultRuleIsNoQueryAndARealOneNarrowsEveryLoad) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}, {QStringLiteral("c.png")}});
    auto c = controller();
    QSignalSpy changed(c.get(), &VXHistoryViewController::queryChanged);
    EXPECT_EQ(c->filterImage(), QStringLiteral("ic-filter-new"));
    c->showPredicateEditor();
    EXPECT_EQ(c->predicateEditor()->text(), defaultHistoryQueryText());
    EXPECT_TRUE(c->predicateEditor()->search()); // untouched
    EXPECT_FALSE(c->searchPredicate().has_value());
    EXPECT_EQ(c->filterImage(), QStringLiteral("ic-filter-new"));

    EXPECT_TRUE(c->searchWithPredicate(QStringLiteral("originalFilename ENDSWITH \".png\"")));
    EXPECT_EQ(c->filterImage(), QStringLiteral("ic-filter-active-new"));
    EXPECT_EQ(listed(*c), QStringList({"c.png", "a.png"}));
    // The outline follows what the query alone leaves.
    ASSERT_TRUE(waitForOutline(*c));
    EXPECT_EQ(titles(c->filterOutline().fileTypes()), QStringList({"png"}));
    // The query holds under a search, and the editor opens on it.
    c->setSearchText(QStringLiteral("a"));
    EXPECT_EQ(listed(*c), QStringList({"a.png"}));
    c->setSearchText(QString());
    c->showPredicateEditor();
    EXPECT_EQ(c->predicateEditor()->text(), QStringLiteral("originalFilename ENDSWITH \".png\""));

    // A text that does not read leaves the query in force.
    QString error;
    EXPECT_FALSE(c->searchWithPredicate(QStringLiteral("size > 3"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Unknown attribute")));
    EXPECT_EQ(c->count(), 2);
    c->resetFilterAction();
    EXPECT_EQ(c->count(), 3);
    EXPECT_EQ(c->filterImage(), QStringLiteral("ic-filter-new"));
    EXPECT_GE(changed.count(), 3);
}

TEST_F(VXHistoryViewControllerTest,
       ClearingIsRefusedDuringAnUploadAndOtherwiseAsksClearsAndCloses) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}});
    auto c = controller();
    QSignalSpy closed(c.get(), &WindowModel::closeRequested);
    m_uploading = true;
    c->clearHistory();
    ASSERT_EQ(m_alerts->shown.size(), 1);
    EXPECT_EQ(m_alerts->shown.at(0).title, QStringLiteral("A file upload is in progress"));
    EXPECT_EQ(m_alerts->shown.at(0).text,
              QStringLiteral("Please wait until all files have been successfully uploaded before "
                             "you clear the history."));
    EXPECT_EQ(m_alerts->shown.at(0).style, AlertStyle::Warning);
    m_alerts->answer(0);
    EXPECT_EQ(c->count(), 2);

    m_uploading = false;
    c->clearHistory();
    ASSERT_EQ(m_alerts->shown.size(), 2);
    const Alert& ask = m_alerts->shown.at(1);
    EXPECT_EQ(ask.title, QStringLiteral("Are you sure you want to clear your upload history?"));
    EXPECT_EQ(ask.buttons, QStringList({"Cancel", "Yes, Clear History"}));
    EXPECT_EQ(ask.defaultButton, 0);
    m_alerts->answer(0); // Cancel
    EXPECT_EQ(c->count(), 2);
    EXPECT_EQ(m_alerts->shown.size(), 2);

    c->clearHistory();
    m_alerts->answer(1);
    EXPECT_EQ(c->count(), 0);
    EXPECT_EQ(c->subtitle(), QStringLiteral("0 uploads"));
    EXPECT_TRUE(m_store->historyFetchRequest().isEmpty());
    ASSERT_EQ(m_alerts->shown.size(), 4);
    EXPECT_EQ(m_alerts->shown.at(3).title,
              QStringLiteral("The upload history has been successfully cleared."));
    EXPECT_EQ(m_alerts->shown.at(3).buttons, QStringList({"Close"}));
    EXPECT_EQ(closed.count(), 0);
    m_alerts->answer(0);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(VXHistoryViewControllerTest, ARightClickIsPostedAndOpensTheRecordsMenu) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}});
    auto c = controller();
    QSignalSpy menu(c.get(), &VXHistoryViewController::contextMenuRequested);
    Dict posted;
    const auto token =
        m_center.addObserver(notes::SkyvesselHistoryItemRightClick,
                             [&posted](const Notification& n) { posted = n.userInfo; });
    c->rowRightClicked(1, QPoint(30, 40));
    m_center.removeObserver(token);
    EXPECT_EQ(dict::getInt(posted, QStringLiteral("rowId")), 1);
    EXPECT_EQ(dict::getInt(dict::getDict(posted, QStringLiteral("event")), QStringLiteral("x")),
              30);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(30, 40));
    ASSERT_TRUE(c->uploadObj());
    EXPECT_EQ(c->uploadObj()->originalFilename, QStringLiteral("a.png"));
    const std::vector<MenuRow> rows = c->menuWithItem();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0).title, QStringLiteral("a.png"));
    EXPECT_TRUE(c->performMenuEntry(QStringLiteral("copy")));
    EXPECT_FALSE(c->performMenuEntry(QStringLiteral("nothing")));

    // The menu button and the delete button act on their own row.
    c->menuForUpload(0, QPoint(5, 5));
    EXPECT_EQ(c->row(), 0);
    EXPECT_EQ(c->uploadObj()->originalFilename, QStringLiteral("b.txt"));
    c->deleteAction(1);
    EXPECT_EQ(m_performed, QStringList({"copy:a.png", "nothing:a.png", "delete:a.png"}));
    // A row that is not there changes nothing.
    c->rowRightClicked(9, QPoint());
    EXPECT_EQ(c->uploadObj()->originalFilename, QStringLiteral("b.txt"));
    EXPECT_EQ(menu.count(), 2);
}

TEST_F(VXHistoryViewControllerTest, ClicksOpenLinksAndDragsCarryTheLinkAndTheLocalImage) {
    add({{QStringLiteral("shot.png")}, {QStringLiteral("doc.pdf")}});
    const QString picture = home() + QStringLiteral("/list-drag.png");
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    auto shot = m_store->uploadById(QStringLiteral("id-shot.png"));
    shot->isScreenshot = true;
    shot->directUrl = QStringLiteral("https://x.test/d/shot 1.png");
    auto doc = m_store->uploadById(QStringLiteral("id-doc.pdf"));
    doc->directUrl = QStringLiteral("https://x.test/d/doc.pdf");
    doc->localUrl = picture;
    doc->uploadedTo = QStringLiteral("/remote/doc.pdf");
    ASSERT_TRUE(m_store->save());
    auto c = controller();
    // Rows: doc.pdf (newest), shot.png.
    EXPECT_TRUE(c->rows()->look(0).deleteVisible);
    EXPECT_FALSE(c->rows()->look(1).deleteVisible);
    EXPECT_EQ(c->rows()->look(0).connectionName, QStringLiteral("Server A"));
    c->rowClicked(0); // a document keeps no direct link in its row
    EXPECT_TRUE(m_opened.isEmpty());
    c->rowClicked(1);
    c->doubleClick(0);
    EXPECT_EQ(m_opened, QStringList({"https://x.test/d/shot%201.png", "https://x.test/doc.pdf"}));

    // The press reads the picture on a worker for the drag that follows.
    c->rowPressed(0);
    ASSERT_TRUE(waitUntil([&] { return c->dragContent(0).has_value(); }));
    const auto docDrag = c->dragContent(0);
    ASSERT_TRUE(docDrag);
    EXPECT_TRUE(docDrag->text.isEmpty());
    EXPECT_EQ(docDrag->image.size(), QSize(4, 4));
    const auto shotDrag = c->dragContent(1);
    ASSERT_TRUE(shotDrag);
    EXPECT_EQ(shotDrag->text, QStringLiteral("https://x.test/d/shot 1.png"));
    EXPECT_TRUE(shotDrag->image.isNull());
    // The local file gone, the document row carries nothing.
    QFile::remove(picture);
    EXPECT_FALSE(c->dragContent(0));
}

TEST_F(VXHistoryViewControllerTest, ExportsTheListedRecordsInListOrder) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}, {QStringLiteral("c.png")}});
    auto c = controller();
    c->setSearchText(QStringLiteral("png"));
    c->submitSearch();
    c->exportHistory();
    EXPECT_EQ(m_exported, QStringList({"c.png", "a.png"}));
}

TEST_F(VXHistoryViewControllerTest, UploadEndAndSyncReloadTheList) {
    auto c = controller();
    add({{QStringLiteral("a.png")}});
    // A change written by another connection reaches this one through the notifications.
    auto other = std::make_unique<HistoryStore>(m_store->path());
    ASSERT_TRUE(other->initCoreData());
    auto u = other->newUpload();
    u->identifier = QStringLiteral("elsewhere");
    u->originalFilename = QStringLiteral("z.png");
    u->date = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(other->save());
    other.reset();
    m_center.post(notes::uploadEndDone);
    EXPECT_EQ(c->count(), 2);
    m_center.post(notes::syncDone);
    EXPECT_EQ(c->count(), 2);
}

} // namespace
