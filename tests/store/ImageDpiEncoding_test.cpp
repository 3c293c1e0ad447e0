// The two encoders that embed a resolution: what the PNG's pHYs and the JPEG's JFIF and EXIF
// headers say, read back from the bytes.
#include "store/services/ImageDpiEncoding.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QImage sample() {
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 90, 255));
    return image;
}

quint32 big16(const QByteArray& b, qsizetype at) {
    return (quint8(b[at]) << 8) | quint8(b[at + 1]);
}

quint32 big32(const QByteArray& b, qsizetype at) {
    return (big16(b, at) << 16) | big16(b, at + 2);
}

struct JpegHeader {
    int major = 0, minor = 0, unit = 0, xDensity = 0, yDensity = 0;
    quint32 xNum = 0, xDen = 0, yNum = 0, yDen = 0, resolutionUnit = 0;
};

// The APP0 JFIF and APP1 Exif segments right after the start of image.
JpegHeader header(const QByteArray& b) {
    JpegHeader h;
    EXPECT_EQ(b.left(4), QByteArray("\xFF\xD8\xFF\xE0", 4));
    EXPECT_EQ(b.mid(6, 5), QByteArray("JFIF\0", 5));
    h.major = quint8(b[11]);
    h.minor = quint8(b[12]);
    h.unit = quint8(b[13]);
    h.xDensity = int(big16(b, 14));
    h.yDensity = int(big16(b, 16));
    const qsizetype app1 = 4 + big16(b, 4);
    EXPECT_EQ(b.mid(app1, 2), QByteArray("\xFF\xE1", 2));
    EXPECT_EQ(b.mid(app1 + 4, 6), QByteArray("Exif\0\0", 6));
    const qsizetype tiff = app1 + 10;
    EXPECT_EQ(b.mid(tiff, 4), QByteArray("MM\0*", 4));
    const qsizetype ifd = tiff + big32(b, tiff + 4);
    const quint32 count = big16(b, ifd);
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype e = ifd + 2 + i * 12;
        const quint32 tag = big16(b, e), value = big32(b, e + 8);
        if (tag == 0x011A) {
            h.xNum = big32(b, tiff + value);
            h.xDen = big32(b, tiff + value + 4);
        } else if (tag == 0x011B) {
            h.yNum = big32(b, tiff + value);
            h.yDen = big32(b, tiff + value + 4);
        } else if (tag == 0x0128) {
            h.resolutionUnit = big16(b, e + 8);
        }
    }
    return h;
}

} // namespace

TEST(ImageDpiEncoding, PngCarriesTheResolutionInItsPhysChunk) {
    const QByteArray png = pngDataWithEmbeddedDPI(sample(), 144);
    ASSERT_FALSE(png.isEmpty());
    const qsizetype phys = png.indexOf("pHYs");
    ASSERT_GT(phys, 0);
    EXPECT_EQ(big32(png, phys + 4), 5669u); // 144 per inch in pixels per metre
    EXPECT_EQ(big32(png, phys + 8), 5669u);
    EXPECT_EQ(quint8(png[phys + 12]), 1); // the unit is the metre
    EXPECT_EQ(QImage::fromData(png).size(), QSize(64, 48));
    EXPECT_TRUE(pngDataWithEmbeddedDPI(QImage(), 72).isEmpty());
}

TEST(ImageDpiEncoding, JpegHasJfifDensityAndExifResolution) {
    struct Row {
        double dpi;
        int density;
        quint32 num, den;
    };
    for (const Row& row :
         {Row{144, 144, 144, 1}, Row{72.5, 73, 145, 2}, Row{1.4, 1, 7, 5}, Row{0, 1, 0, 1}}) {
        const QByteArray jpg = jpgDataWithEmbeddedDPI(sample(), row.dpi);
        ASSERT_FALSE(jpg.isEmpty()) << row.dpi;
        const JpegHeader h = header(jpg);
        EXPECT_EQ(h.major, 1);
        EXPECT_EQ(h.minor, 2);
        EXPECT_EQ(h.unit, 1);
        EXPECT_EQ(h.xDensity, row.density) << row.dpi;
        EXPECT_EQ(h.yDensity, row.density);
        EXPECT_EQ(h.xNum, row.num) << row.dpi;
        EXPECT_EQ(h.xDen, row.den);
        EXPECT_EQ(h.yNum, row.num);
        EXPECT_EQ(h.resolutionUnit, 2u);
        QImageReader reader;
        QBuffer buffer;
        buffer.setData(jpg);
        reader.setDevice(&buffer);
        EXPECT_EQ(reader.read().size(), QSize(64, 48)) << "still a whole JPEG";
    }
    // Baseline: no progressive frame marker.
    EXPECT_EQ(jpgDataWithEmbeddedDPI(sample(), 144).indexOf("\xFF\xC2"), -1);
    EXPECT_TRUE(jpgDataWithEmbeddedDPI(QImage(), 72).isEmpty());
}

TEST(ImageDpiEncoding, TheJpegWriterIsChosenByAnyCaseOfJpg) {
    for (const char* yes : {"jpg", "JPG", "Jpg", "jpeg", "JPEG"})
        EXPECT_TRUE(isJpegExtension(QString::fromLatin1(yes))) << yes;
    EXPECT_FALSE(isJpegExtension(QStringLiteral("jpeg"), false));
    for (const char* no : {"png", "", "jpgx", "PNG"})
        EXPECT_FALSE(isJpegExtension(QString::fromLatin1(no))) << no;
}
