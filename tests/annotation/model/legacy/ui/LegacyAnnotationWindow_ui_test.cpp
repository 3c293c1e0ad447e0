// The older annotation window: one window for every picture, each picture starting without the
// rectangles of the one before, and keys that act only while this window is the active one.
#include "annotation/model/legacy/ui/VXScreenshotAnnotationWindowController.h"
#include "annotation/model/legacy/ui/VonnOverlayView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QImage picture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    return image;
}

struct Uploads {
    int count = 0;
    LegacyAnnotationViewModel::Services services() {
        LegacyAnnotationViewModel::Services s;
        s.upload = [this](const QString&, const QImage&) {
            ++count;
            return true;
        };
        s.dpi = 72;
        return s;
    }
};

void closeAll() {
    if (auto* w = VXScreenshotAnnotationWindowController::current())
        w->close();
    QApplication::processEvents();
}

} // namespace

TEST(LegacyAnnotationWindow, OneWindowForEveryPictureStartingAfresh) {
    Uploads uploads;
    auto* first = VXScreenshotAnnotationWindowController::open(
        picture({400, 300}), QStringLiteral("/x/Shot.JPG"), uploads.services());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Shot.JPG"));
    first->model()->blurAction();
    first->model()->overlayViewDidCreateOverlay(QRectF(10, 10, 100, 50));
    ASSERT_EQ(first->model()->overlays().size(), 1);

    auto* second = VXScreenshotAnnotationWindowController::open(
        picture({700, 300}), QStringLiteral("/x/Wide.png"), uploads.services());
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Wide.png"));
    EXPECT_TRUE(second->model()->overlays().isEmpty());
    EXPECT_TRUE(second->model()->overlay().toolCache().isEmpty());
    second->zoomImageToFit(true);
    EXPECT_EQ(second->size(), QSize(700, 300));

    // Closed, the next picture gets a new window.
    closeAll();
    EXPECT_EQ(VXScreenshotAnnotationWindowController::current(), nullptr);
}

TEST(LegacyAnnotationWindow, ControlUActsOnlyInThisWindow) {
    Uploads uploads;
    auto* legacy = VXScreenshotAnnotationWindowController::open(
        picture({400, 300}), QStringLiteral("/x/Shot.png"), uploads.services());
    QWidget other;
    auto* edit = new QLineEdit(&other);
    other.resize(300, 100);
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(uploads.count, 0);
    EXPECT_TRUE(legacy->isVisible());

    QApplication::setActiveWindow(legacy);
    legacy->imageView()->setFocus();
    QTest::keyClick(legacy->imageView(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(uploads.count, 1);
    EXPECT_FALSE(legacy->isVisible());
    closeAll();
}
