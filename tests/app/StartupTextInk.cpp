// Text drawn in the process the application's main() prepares: the same start-up step runs
// before the application object, then text of 16 to 150 pixels is drawn into a picture and into
// a window on the X display, and each size must leave its ink. (Qt reads its glyph-cache limit
// once per process, so these tests have a program of their own.)
#include "TestMainCommon.h"
#include "app/AppStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace sv {
namespace {

constexpr int kSizes[] = {16, 30, 50, 90, 150};

QFont fontOfPixels(int pixels) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    return font;
}

// The rows and columns holding dark pixels on a light ground.
struct Ink {
    int pixels = 0;
    QRect bounds;
};

Ink inkIn(const QImage& picture) {
    Ink ink;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink.pixels;
                ink.bounds |= QRect(x, y, 1, 1);
            }
    return ink;
}

// "Hg" at `pixels` is at least half as tall as its size, and its strokes fill a fair part of it.
void expectGlyphsDrawn(const Ink& ink, int pixels) {
    EXPECT_GE(ink.bounds.height(), pixels / 2);
    EXPECT_GE(ink.pixels, pixels * pixels / 20);
}

TEST(StartupTextInk, TextOfEverySizeIsDrawnIntoAPicture) {
    for (const int pixels : kSizes) {
        SCOPED_TRACE(pixels);
        QImage picture(pixels * 4, pixels * 2, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setFont(fontOfPixels(pixels));
        painter.setPen(Qt::black);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Hg"));
        painter.end();
        expectGlyphsDrawn(inkIn(picture), pixels);
    }
}

// A window's text as the X server shows it (its picture of the window, not the widget's).
TEST(StartupTextInk, TextOfEverySizeIsDrawnInAWindow) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    for (const int pixels : kSizes) {
        SCOPED_TRACE(pixels);
        QLabel label(QStringLiteral("Hg"));
        label.setWindowFlag(Qt::FramelessWindowHint);
        label.setAlignment(Qt::AlignCenter);
        label.setFont(fontOfPixels(pixels));
        QPalette palette = label.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        label.setPalette(palette);
        label.setAutoFillBackground(true);
        label.resize(pixels * 4, pixels * 2);
        label.show();
        // Painted and put on the screen: the picture the X server holds is complete once a grab
        // shows the window's white ground.
        QImage shown;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (!label.windowHandle() || !label.windowHandle()->isExposed())
                continue;
            shown = label.screen()->grabWindow(label.winId()).toImage();
            if (!shown.isNull() && qGray(shown.pixel(1, 1)) > 200)
                break;
        }
        ASSERT_FALSE(shown.isNull());
        expectGlyphsDrawn(inkIn(shown), pixels);
    }
}

} // namespace
} // namespace sv

int main(int argc, char** argv) {
    sv::test::setUpProcessHome();
    // As the application's main() does before its application object.
    sv::AppStartup::prepareProcess();
    return sv::test::runAllTests<QApplication>(argc, argv);
}
