// The history window on a history past its lists-at-once limit: drawn first, the sidebar's file
// types and devices right after; rows of mixed heights placed at once from the model.
#include "HistoryFixture.h"
#include "history/HistoryWindowModel.h"
#include "history/ui/HistoryListView.h"
#include "history/ui/HistorySidebar.h"
#include "history/ui/HistoryWindow.h"
#include "links/LinkCopy.h"
#include "platform/HeadlessAlertService.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>

using namespace sv;
using namespace sv::test;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

class HistoryLongListWindowTest : public HistoryFixture {
protected:
    void TearDown() override {
        delete m_window.data();
        HistoryFixture::TearDown();
    }
    HistoryWindow* open(qsizetype listsAtOnce) {
        HistoryActionServices services;
        services.copy = [](const QString&) {};
        services.copyThenShorten = [](const QString&, LinkCopyOptions) {};
        services.notify = [](const QString&) {};
        auto* windowModel =
            new HistoryWindowModel(model(), services, std::make_shared<HeadlessAlertService>());
        windowModel->setListsAtOnceLimit(listsAtOnce);
        m_window = new HistoryWindow(windowModel);
        m_drawn = std::make_unique<QSignalSpy>(m_window.data(), &HistoryWindow::drawnBeforeLists);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        return m_window;
    }
    bool sidebarShows(const QString& title) {
        return !m_window->sidebar()->findItems(title, Qt::MatchContains | Qt::MatchRecursive).isEmpty();
    }

    QPointer<HistoryWindow> m_window;
    std::unique_ptr<QSignalSpy> m_drawn;
};

TEST_F(HistoryLongListWindowTest, TheSidebarListsFollowTheFirstPaintOfEachAppearance) {
    add({{QStringLiteral("a.png"), QStringLiteral("A"), QStringLiteral("Studio")}, {QStringLiteral("b.txt")}});
    HistoryWindow* w = open(1);
    ASSERT_TRUE(waitFor([&] { return sidebarShows(QStringLiteral("txt")); }));
    EXPECT_EQ(m_drawn->count(), 1);
    EXPECT_TRUE(sidebarShows(QStringLiteral("png")));
    EXPECT_EQ(w->sidebar()->sectionTitles(), QStringList({"TAGS", "DEVICES", "FILE TYPES", "CONNECTIONS"}));

    // Shown again: gathered again after that paint, with what was added meanwhile.
    w->hide();
    add({{QStringLiteral("c.gif")}});
    w->show();
    ASSERT_TRUE(waitFor([&] { return sidebarShows(QStringLiteral("gif")); }));
    EXPECT_EQ(m_drawn->count(), 2);
    EXPECT_TRUE(sidebarShows(QStringLiteral("Studio")));
}

TEST_F(HistoryLongListWindowTest, UpToTheLimitTheListsComeWithTheWindow) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}});
    open(2);
    EXPECT_TRUE(sidebarShows(QStringLiteral("txt")));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_drawn->count(), 0);
}

TEST_F(HistoryLongListWindowTest, MixedHeightsAreAllPlacedWithTheirWholeScrollRange) {
    QList<HistoryRecord> records;
    for (int i = 0; i < 300; ++i)
        records.append({QStringLiteral("f%1.png").arg(i)});
    add(records);
    auto tag = m_store->newTag();
    tag->identifier = QStringLiteral("t");
    tag->name = QStringLiteral("T");
    // Every third upload, oldest first, has a tag: rows 299, 296, … from the top.
    for (int i = 0; i < 300; i += 3)
        m_store->uploadById(QStringLiteral("id-f%1.png").arg(i))->tags.insert(QStringLiteral("t"));
    ASSERT_TRUE(m_store->save());
    HistoryWindow* w = open(0);
    HistoryListView* list = w->list();
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 300 && list->visualRect(list->model()->index(0, 0)).height() > 0; }));
    EXPECT_FALSE(list->uniformItemSizes());
    const int total = 100 * 75 + 200 * 50;
    EXPECT_EQ(list->verticalScrollBar()->maximum(), total - list->viewport()->height());
    // The far end: the oldest row, tagged, ends where the list does.
    list->scrollToBottom();
    const QRect last = list->visualRect(list->model()->index(299, 0));
    EXPECT_EQ(last.height(), 75);
    EXPECT_EQ(last.bottom() + 1, list->viewport()->height());
    EXPECT_EQ(list->visualRect(list->model()->index(298, 0)).height(), 50);
}

} // namespace

namespace {

TEST_F(HistoryLongListWindowTest, APreviewRepaintsItsRowWithoutChangingTheModelsData) {
    add({{QStringLiteral("a.png")}, {QStringLiteral("b.txt")}, {QStringLiteral("c.png")}});
    HistoryWindow* w = open(0);
    // A list view places every row again on any dataChanged; a decoded preview changes no
    // height, so it only repaints its row.
    QSignalSpy data(w->list()->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy previews(w->model()->uploads(), &HistoryUploadListModel::previewChanged);
    w->list()->viewport()->repaint();
    ASSERT_TRUE(waitFor([&] { return previews.count() >= 3; }));
    EXPECT_EQ(data.count(), 0);
    for (const auto& call : previews)
        EXPECT_TRUE(w->list()->viewport()->rect().intersects(
            w->list()->visualRect(w->list()->model()->index(call.at(0).toInt(), 0))));
}

QByteArray encoded(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(HistoryLongListWindowTest, EachPreviewIsDecodedOnceAndAnOpenWindowFallsQuiet) {
    // Previews that once were decoded again at every paint: larger than the old cache, a
    // sixteen-bit picture, one that does not decode (a PDF's bytes) and a record without any.
    QImage deep(640, 400, QImage::Format_RGBA64);
    deep.fill(QColor(20, 120, 220));
    QImage wide(1600, 900, QImage::Format_RGB32);
    wide.fill(QColor(200, 40, 40));
    const QList<std::pair<QString, QByteArray>> records = {
        {QStringLiteral("deep.png"), encoded(deep)},
        {QStringLiteral("wide.jpg"), encoded(wide)},
        {QStringLiteral("paper.pdf"), QByteArrayLiteral("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj")},
        {QStringLiteral("notes.txt"), {}},
    };
    for (const auto& [name, preview] : records) {
        auto u = m_store->newUpload();
        u->originalFilename = name;
        u->identifier = QStringLiteral("id-") + name;
        u->url = QStringLiteral("https://x.test/") + name;
        u->previewImage = preview;
        u->date = QDateTime::fromMSecsSinceEpoch(m_msecs += 1000, Qt::UTC);
    }
    ASSERT_TRUE(m_store->save());
    HistoryWindow* w = open(0);
    HistoryRecordActions& actions = w->model()->actions();
    QSignalSpy previews(w->model()->uploads(), &HistoryUploadListModel::previewChanged);
    ASSERT_TRUE(waitFor([&] { return previews.count() >= records.size(); }));
    // Painted again and again: every picture comes from the cache, nothing is decoded again and
    // no preview arrives to ask for another paint.
    for (int i = 0; i < 20; ++i) {
        w->list()->viewport()->repaint();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QTest::qWait(300);
    EXPECT_EQ(actions.thumbnailDecodes(), records.size());
    EXPECT_EQ(previews.count(), records.size());
    EXPECT_GE(actions.thumbnailCacheRows(), HistoryRecordActions::kMinThumbnailRows);
    for (int row = 0; row < records.size(); ++row) {
        const HistoryRowLook look = w->model()->uploads()->look(row);
        ASSERT_TRUE(look.preview && !look.preview->isNull()) << row;
        // Kept small and at eight bits a channel, whatever came in.
        EXPECT_LE(std::max(look.preview->width(), look.preview->height()), actions.thumbnailSide())
            << row;
        EXPECT_EQ(look.preview->depth(), 32) << row;
    }
}

} // namespace

namespace {

TEST_F(HistoryLongListWindowTest, AWindowSettlesOnceTheListsThatWaitedAreThere) {
    add({{QStringLiteral("a.png"), QStringLiteral("A"), QStringLiteral("Studio")}, {QStringLiteral("b.txt")}});
    HistoryWindow* w = open(1);
    QSignalSpy settled(w, &HistoryWindow::settled);
    // What a picture of the window waits for: the lists are there by the time it settles.
    ASSERT_TRUE(waitFor([&] { return !w->property("settling").toBool(); }));
    EXPECT_TRUE(sidebarShows(QStringLiteral("txt")));
    EXPECT_TRUE(sidebarShows(QStringLiteral("Studio")));
    EXPECT_EQ(settled.count(), 1);

    // Each appearance that waits settles again; one that reads its lists at once is settled.
    w->hide();
    w->show();
    EXPECT_TRUE(w->property("settling").toBool());
    ASSERT_TRUE(waitFor([&] { return settled.count() == 2; }));
    w->hide();
    w->model()->setListsAtOnceLimit(100);
    w->show();
    EXPECT_FALSE(w->property("settling").toBool());
}

} // namespace
