// A floating capture window on the X display, driven with the real pointer: the controls that
// appear on hover and what they do, the double-click into the default application, the swipe,
// and a video that plays over its still while the pointer is inside.
#include "RecordingDesktopEntry.h"
#include "TestEnvironment.h"
#include "capture/ui/FloatingCaptureWindow.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class FloatingWindowUi : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display";
        UserDefaults::standard().setInteger(QStringLiteral("filenameSpaceReplacement"), 0);
        QCursor::setPos(0, 0);
    }

    std::unique_ptr<FloatingCaptureWindow> open(const QString& path, FloatingCaptureType type) {
        auto window = std::make_unique<FloatingCaptureWindow>(
            FloatingCaptures::Request{path, type, QString(), QString()}, false);
        QObject::connect(&window->model(), &FloatingCaptureViewModel::dismissed,
                         [this](FloatingCaptureViewModel::Dismissal how) { dismissals << how; });
        window->moveTo(QPoint(200, 150));
        window->present();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
        return window;
    }
    static QList<QPushButton*> shownButtons(QWidget* w) {
        QList<QPushButton*> out;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible())
                out << b;
        return out;
    }
    static QPushButton* button(QWidget* w, const QString& tip) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }
    static void hover(QWidget* w, bool inside) {
        QCursor::setPos(inside ? w->mapToGlobal(w->rect().center()) : QPoint(0, 0));
    }
    static qint64 shownPixmap(QWidget* w) {
        return w->findChild<QLabel*>(QStringLiteral("preview"))->pixmap().cacheKey();
    }

    QList<FloatingCaptureViewModel::Dismissal> dismissals;
};

} // namespace

TEST_F(FloatingWindowUi, HoverShowsTheControlsAndTheyCopyRenameAndSwipe) {
    const QString path = test::writePicture("caps/Shot.png");
    auto window = open(path, FloatingCaptureType::screenshot);
    QWidget* w = window->widget();
    EXPECT_TRUE(shownButtons(w).isEmpty()) << "at rest only the preview and the name";
    EXPECT_NE(shownPixmap(w), QPixmap().cacheKey());

    hover(w, true);
    ASSERT_TRUE(test::waitUntil([&] { return shownButtons(w).size() == 6; }));
    QStringList tips;
    for (QPushButton* b : shownButtons(w))
        tips << b->toolTip();
    EXPECT_EQ(tips, (QStringList{"Copy to Clipboard", "Save to Disk", "Rename", "Discard", "Upload",
                                 "Annotate"}));

    QTest::mouseClick(button(w, "Copy to Clipboard"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->urls() == QList<QUrl>{QUrl::fromLocalFile(path)};
    }));

    // Rename: the field proposes the name with the stem selected; typing replaces the stem.
    QTest::mouseClick(button(w, "Rename"), Qt::LeftButton);
    auto* field = w->findChild<QLineEdit*>();
    ASSERT_TRUE(test::waitUntil([&] { return field->isVisible(); }));
    EXPECT_EQ(field->text(), window->model().originalFilename());
    EXPECT_EQ(field->selectedText() + ".png", field->text());
    QTest::keyClicks(field, "my shot");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(w->windowTitle(), "my-shot.png");
    QStringList labels;
    for (QLabel* l : w->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("my-shot.png")) << labels.join('|').toStdString();
    EXPECT_TRUE(QFile::exists(path)) << "the file keeps its name until it is uploaded";

    hover(w, false);
    ASSERT_TRUE(test::waitUntil([&] { return shownButtons(w).isEmpty(); }));

    // A small sideways scroll does nothing; a swipe of two steps dismisses and keeps the file.
    auto wheel = [&](QPoint pixels) {
        QWheelEvent event(QPointF(20, 20), w->mapToGlobal(QPointF(20, 20)), pixels, QPoint(),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    };
    wheel(QPoint(-1, 0));
    EXPECT_TRUE(dismissals.isEmpty());
    wheel(QPoint(-2, 0));
    EXPECT_EQ(dismissals, QList{FloatingCaptureViewModel::Dismissal::swipe});
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(FloatingWindowUi, ADoubleClickOpensTheDefaultApplicationAndDiscardDeletes) {
    const test::RecordingDesktopEntry viewer(QStringLiteral("viewer"));
    ASSERT_TRUE(viewer.makeDefaultFor(QStringLiteral("image/png")));
    const QString path = test::writePicture("caps/Other Shot.png");
    auto window = open(path, FloatingCaptureType::screenshot);
    QWidget* w = window->widget();

    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(viewer.takeStart(), QStringList{path});
    EXPECT_TRUE(dismissals.isEmpty()) << "opening keeps the window";

    hover(w, true);
    ASSERT_TRUE(test::waitUntil([&] { return button(w, "Discard")->isVisible(); }));
    QTest::mouseClick(button(w, "Discard"), Qt::LeftButton);
    EXPECT_EQ(dismissals, QList{FloatingCaptureViewModel::Dismissal::discard});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FloatingWindowUi, AVideoPlaysOverItsStillWhileThePointerIsInside) {
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "ffmpeg makes the movie";
    const QString path = test::home() + "/Recording.mp4";
    // A moving test picture, long enough to loop once while hovered.
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=160x120:rate=30", "-t", "0.5", "-c:v",
                                           "mpeg4", path}),
              0);
    auto window = open(path, FloatingCaptureType::video);
    QWidget* w = window->widget();
    ASSERT_TRUE(test::waitUntil([&] { return shownPixmap(w) != QPixmap().cacheKey(); }))
        << "the still: the movie's frame at 1/60 second";
    const qint64 still = shownPixmap(w);

    hover(w, true);
    ASSERT_TRUE(test::waitUntil([&] { return window->model().playing(); }));
    EXPECT_EQ(button(w, "Crop"), shownButtons(w).value(5)) << "a video is cropped, not annotated";
    EXPECT_EQ(shownPixmap(w), still) << "the still stays for a quarter second";
    ASSERT_TRUE(test::waitUntil([&] { return shownPixmap(w) != still; }));
    // The video moves, and goes on past its end (half a second long).
    QSet<qint64> frames;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            frames << shownPixmap(w);
            return frames.size() >= 25;
        },
        8000))
        << frames.size() << " frames shown";

    hover(w, false);
    ASSERT_TRUE(test::waitUntil([&] { return !window->model().playing(); }));
    EXPECT_EQ(shownPixmap(w), still);
}
