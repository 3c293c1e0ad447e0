// The trim editor's window on a display: Trim shows the range slider in place of the tool bar,
// OK takes the slider's range, Cancel keeps the old one, and Upload hands the cut on; the bar
// shows the range's times, Return confirms it and Control-S saves it.
#include "platform/FilePanel.h"
#include "recording/ui/RangeSlider.h"
#include "recording/ui/VideoEditorWindow.h"
#include "support/ProcessRun.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QString movie() {
    static const QString path = [] {
        const QString p = test::home() + QStringLiteral("/window.mp4");
        test::runProcess(QStringLiteral("ffmpeg"),
                         {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                          "testsrc=duration=4:size=640x360:rate=25", "-c:v", "libx264", "-pix_fmt",
                          "yuv420p", "-y", p});
        return p;
    }();
    return path;
}

} // namespace

TEST(VideoEditorWindow, TrimShowsTheRangeInPlaceOfTheToolBarAndUploadHandsItOn) {
    std::optional<ConversionRange> uploaded;
    int uploads = 0;
    VideoEditorViewModel::Services services;
    services.filePanel = std::make_shared<FixedFilePanel>(QString());
    services.upload = [&](std::optional<ConversionRange> range, const QString&, bool, bool) {
        ++uploads;
        uploaded = range;
    };
    QPointer<VideoEditorWindow> window = VideoEditorWindow::create(movie(), false, false, services);
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* trim = window->findChild<QPushButton*>(QStringLiteral("trimButton"));
    auto* upload = window->findChild<QPushButton*>(QStringLiteral("uploadButton"));
    auto* slider = window->findChild<RangeSlider*>(QStringLiteral("trimRange"));
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("trimOk"));
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("trimCancel"));
    ASSERT_TRUE(trim && upload && slider && ok && cancel);
    EXPECT_FALSE(slider->isVisible());

    QTest::mouseClick(trim, Qt::LeftButton);
    EXPECT_TRUE(slider->isVisible());
    EXPECT_FALSE(upload->isVisible()) << "the tool bar makes room for the range";
    EXPECT_EQ(slider->lower(), 0);
    EXPECT_NEAR(slider->upper(), 4000, 100);
    // A drag of the start handle to the middle.
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(2, y));
    QTest::mouseMove(slider, QPoint(slider->width() / 2, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, y));
    EXPECT_NEAR(slider->lower(), 2000, 150);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(window->model()->trimRange().has_value()) << "Cancel keeps no range";
    EXPECT_TRUE(upload->isVisible());

    QTest::mouseClick(trim, Qt::LeftButton);
    slider->setRange(1000, 3000);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(window->model()->trimStart(), 1000);
    EXPECT_EQ(window->model()->trimEnd(), 3000);

    QTest::mouseClick(upload, Qt::LeftButton);
    EXPECT_EQ(uploads, 1);
    ASSERT_TRUE(uploaded);
    EXPECT_DOUBLE_EQ(uploaded->start, 1.0);
    EXPECT_DOUBLE_EQ(uploaded->duration, 2.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000)) << "Upload closes it";
}

TEST(VideoEditorWindow, TheTrimBarShowsItsTimesReturnConfirmsAndControlSSavesTheRange) {
    const QString saved = test::home() + QStringLiteral("/trimmed.mp4");
    VideoEditorViewModel::Services services;
    services.filePanel = std::make_shared<FixedFilePanel>(saved);
    QPointer<VideoEditorWindow> window = VideoEditorWindow::create(movie(), false, false, services);
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the keys go to the active window";
    // At its first size the timeline and the playhead's time show below the picture.
    auto* timeline = window->findChild<QWidget*>(QStringLiteral("timeline"));
    auto* playhead = window->findChild<QLabel*>(QStringLiteral("playhead"));
    ASSERT_TRUE(timeline && playhead);
    EXPECT_TRUE(timeline->isVisible());
    EXPECT_GE(timeline->width(), 80);
    EXPECT_EQ(playhead->text(), QStringLiteral("0:00.00"));

    auto* trim = window->findChild<QPushButton*>(QStringLiteral("trimButton"));
    auto* slider = window->findChild<RangeSlider*>(QStringLiteral("trimRange"));
    auto* times = window->findChild<QLabel*>(QStringLiteral("trimTimes"));
    ASSERT_TRUE(trim && slider && times);
    QTest::mouseClick(trim, Qt::LeftButton);
    ASSERT_TRUE(slider->isVisible());
    EXPECT_GE(slider->width(), 80) << "the handles have room at the first size";
    slider->setRange(1000, 2500);
    EXPECT_EQ(times->text(), QStringLiteral("Start 0:01.00   End 0:02.50   Length 0:01.50"));
    // Return confirms, as the bar's default button.
    QTest::keyClick(slider, Qt::Key_Return);
    EXPECT_FALSE(window->model()->trimming());
    EXPECT_EQ(window->model()->trimStart(), 1000);
    EXPECT_EQ(window->model()->trimEnd(), 2500);

    // Control-S while the bar is open saves the range its handles show.
    QTest::mouseClick(trim, Qt::LeftButton);
    slider->setRange(500, 3000);
    QTest::keyClick(slider, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->model()->trimming());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(saved); }, 20000));
    const QString duration =
        test::runProcess(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries",
                                                     "format=duration", "-of", "csv=p=0", saved})
            .text();
    EXPECT_NEAR(duration.toDouble(), 2.5, 0.3) << duration.toStdString();
    window->close();
}
