// The list-style history window's record menu on the screen: titles as written, submenus that
// take their entries while the menu stays open, an entry that runs, and the menu gone once closed.
#include "HistoryFixture.h"
#include "history/ListHistoryMenu.h"
#include "history/ui/ListHistoryContextMenu.h"
#include "platform/ui/MenuBuilder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>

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

QStringList texts(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : menus::plainText(a->text()));
    return out;
}

QAction* actionNamed(QMenu* menu, const QString& name) {
    for (QAction* a : menu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

class ListHistoryContextMenuTest : public HistoryFixture {
protected:
    void SetUp() override {
        HistoryFixture::SetUp();
        m_upload = m_store->newUpload();
        m_upload->identifier = QStringLiteral("id-rd");
        m_upload->originalFilename = QStringLiteral("R&D notes.txt");
        m_upload->url = QStringLiteral("https://x.test/rd");
        m_upload->directUrl = QStringLiteral("https://cdn.x.test/rd");
        m_upload->uploadType = QStringLiteral("svcloud");
        m_upload->connectionKey = QStringLiteral("K1");
        m_upload->uploadedTo = QStringLiteral("rd.txt");
        ASSERT_TRUE(m_store->save());
    }

    ListHistoryMenuServices services() {
        ListHistoryMenuServices s;
        s.row.post = [](const QString&, const Dict&) {};
        s.shareServicesFor = [](const QUrl&) {
            return QList<ShareService>{{QStringLiteral("email"), QStringLiteral("Email Link…")}};
        };
        s.connectionWithKey = [](const QString&) {
            return Dict{{QStringLiteral("uploadMethod"), QStringLiteral("svcloud")}};
        };
        s.stats = [this](const Dict&, const QString&, ListHistoryMenuServices::StatsDone done) {
            m_statsDone = std::move(done);
            return true;
        };
        return s;
    }

    HistoryStore::UploadPtr m_upload;
    ListHistoryMenuServices::StatsDone m_statsDone;
};

} // namespace

TEST_F(ListHistoryContextMenuTest, SubmenusFillWhileTheMenuIsOpenAndTheMenuGoesWhenClosed) {
    QWidget window;
    window.resize(300, 200);
    window.show();
    QPointer<QMenu> menu = listhistorymenu::popUp(
        std::make_unique<ListHistoryMenu>(*m_store, m_upload, services()), &window,
        window.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(waitFor([&] { return menu && menu->isVisible(); }));
    // The name reads as written: its "&" is no mnemonic.
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("R&&D notes.txt"));
    EXPECT_FALSE(menu->actions().first()->isEnabled());

    QPointer<QMenu> stats = actionNamed(menu, QStringLiteral("stats"))->menu();
    ASSERT_TRUE(stats);
    EXPECT_EQ(texts(stats), QStringList{QStringLiteral("Loading...")});

    // The share services arrive: the disabled entry makes way for its submenu, in its place.
    ASSERT_TRUE(waitFor([&] {
        QAction* share = actionNamed(menu, QStringLiteral("shareUrl"));
        return share && share->menu();
    }));
    const QStringList shown = texts(menu);
    EXPECT_EQ(shown.indexOf(QStringLiteral("Share URL")), shown.indexOf(QStringLiteral("Stats")) + 1);
    QMenu* share = actionNamed(menu, QStringLiteral("shareUrl"))->menu();
    EXPECT_EQ(texts(share), QStringList{QStringLiteral("Email Link…")});
    const QPointer<QAction> email = share->actions().first();

    // The statistics fill the same submenu object: an open submenu stays open.
    ASSERT_TRUE(m_statsDone);
    m_statsDone({{QStringLiteral("requests"), 5}, {QStringLiteral("bytes"), 2048}}, std::nullopt);
    ASSERT_TRUE(stats);
    EXPECT_EQ(actionNamed(menu, QStringLiteral("stats"))->menu(), stats.data());
    EXPECT_EQ(texts(stats), (QStringList{QStringLiteral("Downloads: 5"), QStringLiteral("Traffic: 2 KB")}));
    // A submenu whose entries did not change keeps them.
    EXPECT_TRUE(email);

    actionNamed(menu, QStringLiteral("deleteFromHistory"))->trigger();
    EXPECT_FALSE(m_store->uploadById(QStringLiteral("id-rd")));

    menu->hide();
    EXPECT_TRUE(waitFor([&] { return menu.isNull(); }));
}

TEST_F(ListHistoryContextMenuTest, OtherEntriesBuildTheMenuAgain) {
    QMenu menu;
    QStringList ran;
    const auto trigger = [&](const QString& name) { ran << name; };
    menus::build(menu, {MenuRow{QStringLiteral("a"), QStringLiteral("A")}, MenuRow{}}, trigger);
    listhistorymenu::refresh(menu, {MenuRow{QStringLiteral("b"), QStringLiteral("B & C")}}, trigger);
    EXPECT_EQ(texts(&menu), QStringList{QStringLiteral("B & C")});
    menu.actions().first()->trigger();
    EXPECT_EQ(ran, QStringList{QStringLiteral("b")});
}
