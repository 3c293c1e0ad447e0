// The picture of an upload row: the hover panel 0.2 s after the pointer enters (none high up in
// the popover, none without a thumbnail), the registry that closes every open panel, and the
// click that opens the link.
#include "TestEnvironment.h"
#include "popover/PreviewPanel.h"
#include "popover/ui/VXPreviewImageView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

struct Row {
    QWidget window;
    VXPreviewImageView* image = new VXPreviewImageView(&window);
    PreviewPopoverRegistry registry;
    QStringList opened;
    QString thumbnail = test::home() + QStringLiteral("/id1-medium.png");

    explicit Row(int yInWindow) {
        window.resize(334, 600);
        image->setGeometry(10, yInWindow, 40, 40);
        Upload upload;
        upload.identifier = QStringLiteral("id1");
        upload.url = QStringLiteral("https://x.example/a b.png");
        image->setUpload(upload);
        image->setSmall(true);
        image->setInPopoverRow(true);
        image->setRegistry(&registry);
        image->setOpenUrl([this](const QString& url) { opened << url; });
        image->setThumbnailPath([this](const QString&) { return thumbnail; });
        window.show();
    }
    void enter() {
        const QPointF at(5, 5);
        QEnterEvent event(at, image->mapTo(&window, at), image->mapToGlobal(at));
        QApplication::sendEvent(image, &event);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(image, &event);
    }
};

TEST(VXPreviewImageView, ThePanelOpensAfterTheDelayWithTheThumbnailsFrameAndTheRegistryClosesIt) {
    QImage thumb(1000, 500, QImage::Format_RGB32);
    thumb.fill(Qt::darkCyan);
    Row row(540);
    ASSERT_TRUE(thumb.save(row.thumbnail));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row.window));
    row.enter();
    EXPECT_TRUE(row.image->isPanelPending());
    EXPECT_FALSE(row.image->panel()) << "not before 0.2 s";
    ASSERT_TRUE(test::waitUntil([&] { return row.image->panel() != nullptr; }, 5000));
    EXPECT_EQ(row.image->panel()->size(), QSize(440, 230));
    EXPECT_EQ(row.registry.count(), 1);
    row.enter();
    EXPECT_FALSE(row.image->isPanelPending())
        << "a fired timer schedules nothing more until the pointer leaves";
    QPointer<QWidget> panel = row.image->panel();
    row.registry.closeAllPopovers();
    EXPECT_TRUE(test::waitUntil([&] { return !panel; }, 5000)) << "closed and let go";
    EXPECT_EQ(row.registry.count(), 0);

    // Leaving closes it; a click closes it first and opens the escaped link.
    row.leave();
    row.enter();
    ASSERT_TRUE(test::waitUntil([&] { return row.image->panel() != nullptr; }, 5000));
    QTest::mouseClick(row.image, Qt::LeftButton);
    EXPECT_FALSE(row.image->panel());
    EXPECT_EQ(row.registry.count(), 0);
    EXPECT_EQ(row.opened, QStringList{QStringLiteral("https://x.example/a%20b.png")});
}

TEST(VXPreviewImageView, HighInThePopoverOrWithoutAThumbnailNoPanelOpens) {
    Row high(100); // 500 points above the window's bottom
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&high.window));
    high.enter();
    EXPECT_FALSE(high.image->isPanelPending());

    Row low(540);
    low.thumbnail = test::home() + QStringLiteral("/none-medium.png");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&low.window));
    low.enter();
    EXPECT_TRUE(low.image->isPanelPending());
    QTest::qWait(400);
    EXPECT_FALSE(low.image->panel());
    EXPECT_EQ(low.registry.count(), 0);

    // In the history list the height does not matter.
    Row history(100);
    history.image->setInPopoverRow(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&history.window));
    history.enter();
    EXPECT_TRUE(history.image->isPanelPending());
}

} // namespace
