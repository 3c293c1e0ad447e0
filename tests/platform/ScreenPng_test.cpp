// The screenshot tool's PNG writer: what it writes reads back as the same picture in every
// format a grab or a caller hands it, and a device that refuses the bytes is an error.
#include "platform/ScreenPng.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QImage sample(QImage::Format format, int width, int height, bool translucent) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 37) & 255, (y * 59) & 255, (x * y) & 255,
                                 translucent ? (x + y) & 255 : 255));
    return image.convertToFormat(format);
}

QImage readBack(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

struct Case {
    const char* name;
    QImage::Format format;
    int width;
    int height;
    bool translucent;
};

TEST(ScreenPng, EveryFormatReadsBackAsTheSamePixels) {
    const Case cases[] = {
        {"a grab (RGB32)", QImage::Format_RGB32, 97, 31, false},
        {"translucent ARGB32", QImage::Format_ARGB32, 64, 20, true},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, 33, 9, true},
        {"24-bit RGB888", QImage::Format_RGB888, 50, 7, false},
        {"one pixel", QImage::Format_RGB32, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = sample(c.format, c.width, c.height, c.translucent);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(writeScreenPng(image, out).ok());
        const QImage back = readBack(out.data());
        ASSERT_EQ(back.size(), image.size());
        EXPECT_EQ(back.hasAlphaChannel(), image.hasAlphaChannel());
        const QImage want = image.convertToFormat(QImage::Format_ARGB32);
        const QImage got = back.convertToFormat(QImage::Format_ARGB32);
        int differing = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                // Premultiplying loses a little precision at low alpha before the write.
                if (const QRgb w = want.pixel(x, y), g = got.pixel(x, y);
                    qAbs(qRed(w) - qRed(g)) > 2 || qAbs(qGreen(w) - qGreen(g)) > 2 ||
                    qAbs(qBlue(w) - qBlue(g)) > 2 || qAlpha(w) != qAlpha(g))
                    ++differing;
        EXPECT_EQ(differing, 0);
    }
}

class RefusingDevice : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

TEST(ScreenPng, ARefusedWriteOrNoPictureIsAnError) {
    RefusingDevice device;
    device.open(QIODevice::WriteOnly);
    const Status refused = writeScreenPng(sample(QImage::Format_RGB32, 40, 40, false), device);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, QStringLiteral("No space left on device"));

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_FALSE(writeScreenPng(QImage(), out).ok());
    EXPECT_TRUE(out.data().isEmpty());
}

} // namespace
