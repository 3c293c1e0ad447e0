#include "StoreFixture.h"
#include "store/services/ColorLuminance.h"
#include "store/services/WatermarkHelper.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace sv;
using sv::test::StoreFixture;
using Outcome = WatermarkReport::Outcome;

namespace {

QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// The pixel rectangle of a lower-left rectangle in points.
QRect pixelsOf(const QRectF& lowerLeft, const QImage& image) {
    const double ratio = image.devicePixelRatio();
    const double height = image.height() / ratio;
    return QRectF(lowerLeft.x() * ratio, (height - lowerLeft.y() - lowerLeft.height()) * ratio,
                  lowerLeft.width() * ratio, lowerLeft.height() * ratio)
        .toAlignedRect();
}

// True when every pixel outside `area` is the same in both images.
bool sameOutside(const QImage& a, const QImage& b, const QRect& area) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            if (!area.contains(column, row) && x.pixel(column, row) != y.pixel(column, row))
                return false;
    return true;
}

// The smallest and largest grey level (red channel) inside `area`.
std::pair<int, int> redRange(const QImage& image, const QRect& area) {
    int low = 255, high = 0;
    for (int row = area.top(); row <= area.bottom(); ++row)
        for (int column = area.left(); column <= area.right(); ++column) {
            const int red = qRed(image.pixel(column, row));
            low = std::min(low, red);
            high = std::max(high, red);
        }
    return {low, high};
}

class Watermark : public StoreFixture {
protected:
    QImage mark(const QImage& image, const std::optional<QString>& text, const QImage& picture,
                double scale, WatermarkReport* report) {
        return WatermarkHelper::addWatermarkTo(image, text, picture, scale, report, plain());
    }
};

} // namespace

TEST_F(Watermark, ReadsAndWritesItsSettings) {
    // Kind: 2 image, 1 text, everything else none.
    const struct {
        QVariant stored;
        WatermarkType expected;
    } kinds[] = {{QVariant(), WatermarkType::none},          {qint64(0), WatermarkType::none},
                 {qint64(1), WatermarkType::text},           {qint64(2), WatermarkType::image},
                 {qint64(3), WatermarkType::none},           {qint64(-1), WatermarkType::none},
                 {QStringLiteral("2"), WatermarkType::image}};
    for (const auto& k : kinds) {
        plain().setObject(WatermarkHelper::kTypeKey, k.stored);
        EXPECT_EQ(WatermarkHelper::watermarkType(plain()), k.expected)
            << k.stored.toString().toStdString();
        EXPECT_EQ(WatermarkHelper::watermarkEnabled(plain()), k.expected != WatermarkType::none);
    }
    WatermarkHelper::setWatermarkType(WatermarkType::image, plain());
    EXPECT_EQ(plain().integerForKey(WatermarkHelper::kTypeKey), 2);
    EXPECT_EQ(watermarkTypeFromRawValue(1), WatermarkType::text);
    EXPECT_EQ(watermarkTypeFromRawValue(3), std::nullopt);

    // Text: cut to 255 UTF-16 units without splitting a surrogate pair; empty removes the key.
    const QString face = QString::fromUtf8("\U0001F600");
    const struct {
        QString text;
        QString stored;
    } texts[] = {{QString(300, QLatin1Char('a')), QString(255, QLatin1Char('a'))},
                 {QString(254, QLatin1Char('a')) + face + QStringLiteral("b"),
                  QString(254, QLatin1Char('a'))},
                 {QString(253, QLatin1Char('a')) + face + QStringLiteral("b"),
                  QString(253, QLatin1Char('a')) + face},
                 {QStringLiteral("\u00a9 Skyvessel"), QStringLiteral("\u00a9 Skyvessel")}};
    for (const auto& t : texts) {
        WatermarkHelper::setWatermarkText(t.text, plain());
        EXPECT_EQ(WatermarkHelper::watermarkText(plain()), t.stored);
    }
    WatermarkHelper::setWatermarkText(QString(), plain());
    EXPECT_FALSE(plain().contains(WatermarkHelper::kTextKey));
    EXPECT_EQ(WatermarkHelper::watermarkText(plain()), std::nullopt);

    // Font name: the system font when none (or an empty one) is stored.
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    EXPECT_EQ(WatermarkHelper::watermarkFontName(plain()), system);
    WatermarkHelper::setWatermarkFontName(QStringLiteral("DejaVu Sans"), plain());
    EXPECT_EQ(WatermarkHelper::watermarkFontName(plain()), QStringLiteral("DejaVu Sans"));
    WatermarkHelper::setWatermarkFontName(QString(), plain());
    EXPECT_FALSE(plain().contains(WatermarkHelper::kFontNameKey));

    // Font size: a 32-bit float; 0, absent and nonsense read as 13.
    EXPECT_EQ(WatermarkHelper::watermarkFontSize(plain()), 13);
    const struct {
        double written;
        double read;
    } sizes[] = {{0, 13},
                 {20, 20},
                 {0.1, double(0.1f)},
                 {std::numeric_limits<double>::quiet_NaN(), 13},
                 {1e300, 13}};
    for (const auto& s : sizes) {
        WatermarkHelper::setWatermarkFontSize(s.written, plain());
        EXPECT_EQ(WatermarkHelper::watermarkFontSize(plain()), s.read) << s.written;
    }

    // Picture: stored as a URL string; plain paths read as file URLs.
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/pictures/my logo.png"));
    WatermarkHelper::setWatermarkImage(file, plain());
    EXPECT_EQ(plain().stringForKey(WatermarkHelper::kImageKey),
              QStringLiteral("file:///pictures/my%20logo.png"));
    EXPECT_EQ(WatermarkHelper::watermarkImage(plain()), file);
    plain().setString(WatermarkHelper::kImageKey, QStringLiteral("~/logo.png"));
    EXPECT_EQ(WatermarkHelper::watermarkImage(plain()),
              QUrl::fromLocalFile(sv::test::home() + QStringLiteral("/logo.png")));
    plain().setString(WatermarkHelper::kImageKey, QStringLiteral("https://example.com/logo.png"));
    EXPECT_EQ(WatermarkHelper::watermarkImage(plain()),
              QUrl(QStringLiteral("https://example.com/logo.png")));
    WatermarkHelper::setWatermarkImage(std::nullopt, plain());
    EXPECT_FALSE(plain().contains(WatermarkHelper::kImageKey));

    // Position: absent reads as 0 (right); the value is kept as written.
    EXPECT_EQ(WatermarkHelper::watermarkTextPosition(plain()), 0);
    WatermarkHelper::setWatermarkTextPosition(2, plain());
    EXPECT_EQ(WatermarkHelper::watermarkTextPosition(plain()), 2);
}

TEST_F(Watermark, PlacesAndSizesThePicture) {
    const struct {
        QSize image;   // points
        double ratio;  // device pixels per point
        QSize picture; // pixels
        double scale;
        qint64 position;
        std::optional<QRectF> drawn; // lower-left origin; nullopt: skipped
    } cases[] = {
        // 10 % of 800 is 80: f = min(1, 80 / 1000) * 2 = 0.16.
        {{1000, 800}, 1, {1000, 500}, 2, 0, QRectF(830, 10, 160, 80)},
        // The same in a Retina image: lengths stay in points.
        {{1000, 800}, 2, {1000, 500}, 2, 0, QRectF(830, 10, 160, 80)},
        // f = 10 / 40 gives exactly 10 by 10, still drawn; 7.5 by 10 is not.
        {{200, 100}, 1, {40, 40}, 1, 0, QRectF(180, 10, 10, 10)},
        {{200, 100}, 1, {30, 40}, 1, 0, std::nullopt},
        // Never enlarged; position 2 (and anything but 0 and 1) is the left edge.
        {{1000, 1000}, 1, {20, 10}, 1, 2, QRectF(10, 10, 20, 10)},
        {{1000, 1000}, 1, {20, 10}, 1, 7, QRectF(10, 10, 20, 10)},
        // The target length is capped at 128.
        {{2000, 2000}, 1, {512, 256}, 1, 1, QRectF(936, 10, 128, 64)},
        // At most 40 % of the height (and width), centred.
        {{200, 100}, 1, {100, 100}, 8, 1, QRectF(80, 10, 40, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.picture.width() << "x" << c.picture.height() << " on " << c.image.width()
                     << "x" << c.image.height() << " ratio " << c.ratio << " scale " << c.scale);
        plain().setInteger(WatermarkHelper::kPositionKey, c.position);
        QImage image =
            filled(int(c.image.width() * c.ratio), int(c.image.height() * c.ratio), Qt::white);
        image.setDevicePixelRatio(c.ratio);
        const QImage picture = filled(c.picture.width(), c.picture.height(), Qt::red);
        WatermarkReport report;
        const QImage result = mark(image, std::nullopt, picture, c.scale, &report);
        if (!c.drawn) {
            EXPECT_EQ(report.outcome, Outcome::skipped);
            EXPECT_EQ(result, image);
            continue;
        }
        ASSERT_EQ(report.outcome, Outcome::drawn);
        EXPECT_TRUE(report.picture);
        EXPECT_FALSE(report.text);
        EXPECT_NEAR(report.pictureRect.x(), c.drawn->x(), 1e-9);
        EXPECT_NEAR(report.pictureRect.y(), c.drawn->y(), 1e-9);
        EXPECT_NEAR(report.pictureRect.width(), c.drawn->width(), 1e-9);
        EXPECT_NEAR(report.pictureRect.height(), c.drawn->height(), 1e-9);
        // Drawn where reported, at half opacity: red over white is pink; nothing else changed.
        EXPECT_EQ(result.size(), image.size());
        EXPECT_EQ(result.devicePixelRatio(), c.ratio);
        const QRect area = pixelsOf(*c.drawn, image);
        const QRgb centre = result.pixel(area.center());
        EXPECT_EQ(qRed(centre), 255);
        EXPECT_NEAR(qGreen(centre), 128, 1);
        EXPECT_NEAR(qBlue(centre), 128, 1);
        EXPECT_TRUE(sameOutside(result, image, area));
    }
}

TEST_F(Watermark, SizesTheTextFromTheImageHeight) {
    plain().setString(WatermarkHelper::kFontNameKey, QStringLiteral("DejaVu Sans"));
    const struct {
        std::optional<double> stored;
        int imageHeight;
        double scale;
        double fontSize;
    } cases[] = {
        {std::nullopt, 200, 1, 10}, // 13 limited to 5 % of 200
        {std::nullopt, 200, 2, 20}, // times the scale factor
        {std::nullopt, 60, 1, 4},   // 5 % of 60 is 3, raised to 4
        {std::nullopt, 1000, 1, 13}, {30, 1000, 1, 30}, {2, 1000, 1, 4}, {100, 1000, 1.5, 75},
    };
    for (const auto& c : cases) {
        if (c.stored)
            WatermarkHelper::setWatermarkFontSize(*c.stored, plain());
        else
            plain().remove(WatermarkHelper::kFontSizeKey);
        WatermarkReport report;
        mark(filled(2000, c.imageHeight, Qt::white), QStringLiteral("Skyvessel"), QImage(), c.scale,
             &report);
        ASSERT_EQ(report.outcome, Outcome::drawn) << report.reason.toStdString();
        EXPECT_EQ(report.fontSize, c.fontSize) << c.imageHeight << " scale " << c.scale;
        EXPECT_EQ(report.fontFamily, QStringLiteral("DejaVu Sans"));
    }
}

TEST_F(Watermark, ChoosesTheTextColourFromWhatLiesUnderIt) {
    plain().setString(WatermarkHelper::kFontNameKey, QStringLiteral("DejaVu Sans"));
    // A float image holds a grey of exactly 0.5.
    QImage midGrey(400, 200, QImage::Format_RGBA32FPx4);
    midGrey.fill(QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    for (int y = 0; y < midGrey.height(); ++y) {
        auto* line = reinterpret_cast<float*>(midGrey.scanLine(y));
        for (int x = 0; x < midGrey.width(); ++x)
            line[4 * x] = line[4 * x + 1] = line[4 * x + 2] = 0.5f, line[4 * x + 3] = 1.0f;
    }
    // Black above, white below: only the lower part lies under the text.
    QImage split = filled(400, 200, Qt::white);
    {
        QPainter painter(&split);
        painter.fillRect(0, 0, 400, 150, Qt::black);
    }
    const struct {
        const char* what;
        QImage image;
        bool black;
        double luminance;
    } cases[] = {
        {"white", filled(400, 200, Qt::white), true, 1},
        {"black", filled(400, 200, Qt::black), false, 0},
        {"mid-grey", midGrey, false, 0.5},
        {"just above mid-grey", filled(400, 200, QColor(128, 128, 128)), true, 128.0 / 255},
        {"black top, white bottom", split, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WatermarkReport report;
        const QImage result = mark(c.image, QStringLiteral("Skyvessel"), QImage(), 1, &report);
        ASSERT_EQ(report.outcome, Outcome::drawn);
        EXPECT_EQ(report.blackText, c.black);
        EXPECT_NEAR(report.luminance, c.luminance, 1e-6);
        EXPECT_EQ(report.luminance > 0.5, c.black);
        const QRect area = pixelsOf(report.textRect, c.image);
        EXPECT_TRUE(sameOutside(result, c.image, area));
    }
    // Half opacity: over white the darkest glyph pixel is mid-grey, over black the lightest.
    WatermarkReport report;
    const QImage onWhite =
        mark(filled(400, 200, Qt::white), QStringLiteral("Skyvessel"), QImage(), 1, &report);
    const auto [whiteLow, whiteHigh] = redRange(onWhite, pixelsOf(report.textRect, onWhite));
    EXPECT_NEAR(whiteLow, 127, 2);
    EXPECT_EQ(whiteHigh, 255);
    const QImage onBlack =
        mark(filled(400, 200, Qt::black), QStringLiteral("Skyvessel"), QImage(), 1, &report);
    const auto [blackLow, blackHigh] = redRange(onBlack, pixelsOf(report.textRect, onBlack));
    EXPECT_EQ(blackLow, 0);
    EXPECT_NEAR(blackHigh, 128, 2);
}

TEST_F(Watermark, PlacesTheTextAndSkipsItWhenTooWide) {
    plain().setString(WatermarkHelper::kFontNameKey, QStringLiteral("DejaVu Sans"));
    const QImage image = filled(400, 200, Qt::white);
    WatermarkReport report;
    mark(image, QStringLiteral("Skyvessel"), QImage(), 1, &report);
    const double width = report.textRect.width();
    ASSERT_GT(width, 20);
    EXPECT_GT(report.textRect.height(), 10);
    const struct {
        qint64 position;
        double x;
    } positions[] = {{0, 400 - width - 10}, {1, (400 - width) / 2}, {2, 10}, {-1, 10}};
    for (const auto& p : positions) {
        plain().setInteger(WatermarkHelper::kPositionKey, p.position);
        mark(image, QStringLiteral("Skyvessel"), QImage(), 1, &report);
        EXPECT_NEAR(report.textRect.x(), p.x, 1e-9) << p.position;
        EXPECT_EQ(report.textRect.y(), 10);
    }

    // As wide as the image minus 20, or wider: the image comes back as it was.
    const QImage tight = filled(int(std::floor(width + 20)), 200, Qt::white);
    EXPECT_EQ(mark(tight, QStringLiteral("Skyvessel"), QImage(), 1, &report), tight);
    EXPECT_EQ(report.outcome, Outcome::skipped);
    mark(filled(int(std::ceil(width + 20)) + 1, 200, Qt::white), QStringLiteral("Skyvessel"),
         QImage(), 1, &report);
    EXPECT_EQ(report.outcome, Outcome::drawn);

    // A picture that is skipped takes the text with it.
    const QImage small = filled(200, 100, Qt::white);
    const QImage result = mark(small, QStringLiteral("Hi"), filled(30, 40, Qt::red), 1, &report);
    EXPECT_EQ(report.outcome, Outcome::skipped);
    EXPECT_EQ(result, small);

    // An unknown font name falls back to the system font.
    plain().setString(WatermarkHelper::kFontNameKey, QStringLiteral("No Such Family Anywhere"));
    mark(image, QStringLiteral("Skyvessel"), QImage(), 1, &report);
    EXPECT_EQ(report.fontFamily,
              QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family());
}

TEST_F(Watermark, AppliesTheConfiguredWatermarkOrNone) {
    plain().setString(WatermarkHelper::kFontNameKey, QStringLiteral("DejaVu Sans"));
    const QImage image = filled(1000, 800, Qt::white);
    const QString logo = sv::test::home() + QStringLiteral("/logo.png");
    ASSERT_TRUE(filled(1000, 500, Qt::red).save(logo));
    const QString broken = sv::test::writeFile(QStringLiteral("broken.png"), "not a picture");
    const QString gone = sv::test::home() + QStringLiteral("/gone.png");

    const struct {
        const char* what;
        qint64 kind;
        std::optional<QString> text;
        std::optional<QString> picture; // stored as given
        bool drawn;
    } cases[] = {
        {"none", 0, QStringLiteral("Skyvessel"), std::nullopt, false},
        {"unknown kind", 3, QStringLiteral("Skyvessel"), std::nullopt, false},
        {"text", 1, QStringLiteral("Skyvessel"), std::nullopt, true},
        {"text kind without text", 1, std::nullopt, QUrl::fromLocalFile(logo).toString(), false},
        {"picture", 2, std::nullopt, QUrl::fromLocalFile(logo).toString(), true},
        {"picture as a plain path", 2, std::nullopt, logo, true},
        {"picture that is not a file URL", 2, std::nullopt,
         QStringLiteral("https://example.com/logo.png"), false},
        {"picture whose file is gone", 2, std::nullopt, QUrl::fromLocalFile(gone).toString(),
         false},
        {"picture that cannot be decoded", 2, std::nullopt, QUrl::fromLocalFile(broken).toString(),
         false},
        {"picture kind without picture", 2, QStringLiteral("Skyvessel"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plain().setInteger(WatermarkHelper::kTypeKey, c.kind);
        WatermarkHelper::setWatermarkText(c.text, plain());
        plain().setObject(WatermarkHelper::kImageKey,
                          c.picture ? QVariant(*c.picture) : QVariant());
        WatermarkReport report;
        const QImage result = WatermarkHelper::addWatermarkTo(image, 2, &report, plain());
        EXPECT_EQ(report.outcome == Outcome::drawn, c.drawn) << report.reason.toStdString();
        if (c.drawn) {
            EXPECT_NE(result, image);
        } else {
            EXPECT_EQ(result, image);
        }
    }
    // A null image stays null.
    plain().setInteger(WatermarkHelper::kTypeKey, 1);
    WatermarkHelper::setWatermarkText(QStringLiteral("Skyvessel"), plain());
    EXPECT_TRUE(WatermarkHelper::addWatermarkTo(QImage(), 1, nullptr, plain()).isNull());
}

TEST(ColorLuminance, WeighsRedGreenAndBlue) {
    const struct {
        QColor colour;
        double expected;
    } cases[] = {
        {Qt::white, 1},
        {Qt::black, 0},
        {QColor(255, 0, 0), 0.299},
        {QColor(0, 255, 0), 0.587},
        {QColor(0, 0, 255), 0.114},
        {QColor::fromCmykF(0, 0, 0, 0), 1}, // converted to RGB first
        {QColor::fromHsvF(0, 0, 0), 0},
        {QColor(), 0}, // cannot be converted
    };
    for (const auto& c : cases)
        EXPECT_NEAR(luminance(c.colour), c.expected, 1e-9) << c.colour.name().toStdString();

    // An area counts only the pixels inside the image.
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(9, 9, qRgb(255, 255, 255));
    EXPECT_DOUBLE_EQ(averageLuminance(image, QRect(8, 8, 10, 10)), 0.25);
    EXPECT_EQ(averageLuminance(image, QRect(20, 20, 5, 5)), 0);
}
