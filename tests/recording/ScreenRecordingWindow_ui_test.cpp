// The recording control window on a display: opening it prepares a session with one overlay per
// screen and the control window hidden; a drag on the overlay chooses the area (its mask cuts the
// area out) and shows the control window below it; Escape during the selection leaves no overlay;
// once an alert is answered the control window is above what came over it meanwhile.
#include "platform/ShortcutRecorderModel.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ShortcutRecorder.h"
#include "recording/RecordingWindowModels.h"
#include "recording/VXScreenCapture.h"
#include "recording/VXScreenRecorder.h"
#include "recording/ui/ScreenRecordingWindow.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace sv;

namespace {

int visibleOverlays() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("recordingSelectionOverlay") && w->isVisible())
            ++n;
    return n;
}

VXScreenCapture* makeController() {
    VXScreenCapture::Services services;
    services.screens = [] { return ScreenRecordingWindow::currentScreens(); };
    services.makeRecorder = [] {
        auto recorder = std::make_shared<VXScreenRecorder>();
        recorder->setContentSource([]() -> Result<ShareableContent> { return ShareableContent{}; });
        return recorder;
    };
    return new VXScreenCapture(services);
}

// Where the X server stacks a top-level window among the root's children (higher is above); -1
// when it is none of them.
int stackingIndex(const QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return -1;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return -1;
    int index = -1;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        if (children[i] == xcb_window_t(window->winId()))
            index = i;
    std::free(tree);
    return index;
}

// The control window after a drag over the first screen's overlay: shown below the area.
ScreenRecordingWindow* windowWithAnArea() {
    auto* window = new ScreenRecordingWindow(makeController());
    window->show();
    if (!test::waitUntil([] { return visibleOverlays() > 0; }))
        return window;
    QWidget* overlay = window->overlays().front();
    if (!QTest::qWaitForWindowExposed(overlay))
        return window;
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(overlay, QPoint(300, 250));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(500, 400));
    test::waitUntil([&] { return window->isVisible(); });
    return window;
}

} // namespace

TEST(ScreenRecordingWindow, ADragChoosesTheAreaAndEscapeLeavesNoOverlay) {
    UserDefaults::standard().setBool(kHasSeenScreenRecordingStopHelpKey, true);
    {
        auto* window = new ScreenRecordingWindow(makeController());
        VXScreenCapture* controller = window->controller();
        window->show();
        ASSERT_TRUE(test::waitUntil(
            [&] { return visibleOverlays() == int(QGuiApplication::screens().size()); }));
        EXPECT_TRUE(test::waitUntil([&] { return !window->isVisible(); }));
        EXPECT_EQ(controller->state(), VXScreenCapture::State::Selecting);

        QWidget* overlay = window->overlays().front();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(overlay, QPoint(300, 250));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(500, 400));
        ASSERT_TRUE(test::waitUntil([&] { return window->isVisible(); }));
        EXPECT_EQ(controller->state(), VXScreenCapture::State::Armed);
        EXPECT_EQ(window->pos(), QPoint(100, 410));
        // The area is cut out of the overlay, so a grab never sees the dimming.
        EXPECT_FALSE(overlay->mask().contains(QPoint(300, 250)));
        EXPECT_TRUE(overlay->mask().contains(QPoint(50, 50)));
        window->close();
        EXPECT_TRUE(test::waitUntil([] { return visibleOverlays() == 0; }));
        delete window;
    }
    {
        auto* window = new ScreenRecordingWindow(makeController());
        window->show();
        ASSERT_TRUE(test::waitUntil([] { return visibleOverlays() > 0; }));
        QWidget* overlay = window->overlays().front();
        QTest::keyClick(overlay, Qt::Key_Escape);
        EXPECT_TRUE(test::waitUntil([] { return visibleOverlays() == 0; }));
        EXPECT_EQ(window->controller()->state(), VXScreenCapture::State::Closed);
        EXPECT_FALSE(window->isVisible());
        delete window;
    }
}

TEST(StopHelpWindow, PlaysTheStopMovieOverAndOverWhileOpen) {
    auto* model = new StopHelpModel([] { return QStringLiteral("Ctrl+Alt+R"); });
    auto* window = new StopHelpWindow(model);
    model->setParent(window);
    window->show();
    auto* movie = window->findChild<QLabel*>(QStringLiteral("movie"));
    ASSERT_NE(movie, nullptr);
    // The picture changes as the key goes down and the dot goes out, and again after the end.
    QList<QRgb> seen;
    const auto dot = [movie] {
        const QImage frame = movie->pixmap().toImage();
        return frame.isNull() ? QRgb(0)
                              : frame.pixel(frame.width() * 310 / 480, frame.height() * 75 / 150);
    };
    ASSERT_TRUE(test::waitUntil([&] { return dot() != 0; }, 10000)) << "no frame shown";
    const QRgb lit = qRgb(0xe0, 0x39, 0x3e);
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) <
               60;
    };
    EXPECT_TRUE(test::waitUntil([&] { return !near(dot(), lit); }, 6000))
        << "the dot never went out";
    EXPECT_TRUE(test::waitUntil([&] { return near(dot(), lit); }, 6000))
        << "the movie did not loop";
    delete window;
}

TEST(StopHelpWindow, TheRecordingShortcutIsRecordedInTheWindow) {
    UserDefaults::standard().remove(kScreenRecordingShortcutKey);
    auto* model = new StopHelpModel(
        [] { return UserDefaults::standard().stringForKey(kScreenRecordingShortcutKey); });
    StopHelpWindow window(model);
    model->setParent(&window);
    window.show();
    auto* field = window.findChild<QPushButton*>(QStringLiteral("shortcut-field"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), ShortcutRecorderModel::placeholder());
    int changes = 0;
    QObject::connect(model, &StopHelpModel::shortcutChanged, [&changes] { ++changes; });
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(model->recorder()->recording());
    EXPECT_EQ(model->recorder()->keyPressed(
                  0x72 /* XK_r */,
                  ShortcutRecorder::modifierFlags(Qt::ControlModifier | Qt::AltModifier)),
              ShortcutRecorderModel::Press::Recorded);
    EXPECT_TRUE(UserDefaults::standard().contains(kScreenRecordingShortcutKey));
    EXPECT_EQ(field->text(), QStringLiteral("Ctrl+Alt+R"));
    EXPECT_GE(changes, 1);
    UserDefaults::standard().remove(kScreenRecordingShortcutKey);
}

TEST(ScreenRecordingWindow, AfterAnAlertIsAnsweredTheControlWindowIsAboveWhatCameOverIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the stacking is the X server's";
    UserDefaults::standard().setBool(kHasSeenScreenRecordingStopHelpKey, true);
    std::unique_ptr<ScreenRecordingWindow> window(windowWithAnArea());
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Another window comes over it (as the window manager raises the window it activates when
    // an alert goes), and an alert is shown and answered.
    QWidget other;
    other.setGeometry(window->geometry());
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_TRUE(test::waitUntil([&] { return stackingIndex(&other) > stackingIndex(window.get()); }));
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Install it?"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    alert->reject();
    EXPECT_TRUE(test::waitUntil([&] { return stackingIndex(window.get()) > stackingIndex(&other); }))
        << "the control window stayed below";
    // A plain window going away raises nothing.
    other.raise();
    ASSERT_TRUE(test::waitUntil([&] { return stackingIndex(&other) > stackingIndex(window.get()); }));
    QWidget passing;
    passing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&passing));
    passing.hide();
    // What a hidden alert would have started (a zero timer) has run by now.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(stackingIndex(&other), stackingIndex(window.get()));
    window->close();
}
