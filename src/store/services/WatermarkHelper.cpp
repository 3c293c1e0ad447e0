#include "store/services/WatermarkHelper.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/services/ColorLuminance.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sv {
namespace {

constexpr double kMargin = 10; // from the bottom edge and from the left or right edge
constexpr double kPictureOpacity = 0.5;
constexpr double kTextAlpha = 0.5;
constexpr double kSmallestPictureSide = 10;
constexpr double kLargestPictureShare = 0.4;
constexpr double kPictureHeightShare = 0.1;
constexpr double kPictureSmallestTarget = 2;
constexpr double kPictureLargestTarget = 128;
constexpr double kLargestFontShare = 0.05;
constexpr double kSmallestFontSize = 4;
// Dots per metre at which a point is exactly one unit of the image (QImage rounds the logical
// resolution to whole dots per inch: 2835 gives 72).
constexpr int kPointDotsPerMeter = 2835;

// Position 0 right, 1 centre, anything else left.
double xFor(qint64 position, double imageWidth, double drawnWidth) {
    if (position == 0)
        return imageWidth - drawnWidth - kMargin;
    if (position == 1)
        return (imageWidth - drawnWidth) / 2;
    return kMargin;
}

// A rectangle with the lower-left origin, in the painter's top-left coordinates.
QRectF topLeftRect(const QRectF& lowerLeft, double imageHeight) {
    return QRectF(lowerLeft.x(), imageHeight - lowerLeft.y() - lowerLeft.height(),
                  lowerLeft.width(), lowerLeft.height());
}

QSizeF pointSize(const QImage& image) {
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    return QSizeF(image.width() / ratio, image.height() / ratio);
}

QImage unchanged(const QImage& image, WatermarkReport* report, WatermarkReport::Outcome outcome,
                 const QString& reason) {
    if (report) {
        *report = WatermarkReport{};
        report->outcome = outcome;
        report->reason = reason;
    }
    return image;
}

// The font named by the settings at `size` points, or the system font when no installed
// family has that name.
QFont watermarkFont(const QString& family, double size) {
    QFont font = QFontDatabase::hasFamily(family)
                     ? QFont(family)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    return font;
}

// A device on which one point is one unit, for measuring text the way it will be drawn.
const QImage& measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(kPointDotsPerMeter);
        image.setDotsPerMeterY(kPointDotsPerMeter);
        return image;
    }();
    return device;
}

struct PictureGeometry {
    QRectF rect; // lower-left origin
    bool tooSmall = false;
};

PictureGeometry placePicture(const QImage& picture, const QSizeF& image, double scale,
                             qint64 position) {
    const QSizeF own = pointSize(picture);
    const double longer = std::max(own.width(), own.height());
    const double target =
        std::min(kPictureLargestTarget,
                 std::max(kPictureSmallestTarget, kPictureHeightShare * image.height()));
    const double factor = std::min(1.0, target / longer) * scale;
    double width = own.width() * factor;
    double height = own.height() * factor;
    if (!(width >= kSmallestPictureSide && height >= kSmallestPictureSide))
        return {QRectF(), true};
    const double widest = kLargestPictureShare * image.width();
    const double highest = kLargestPictureShare * image.height();
    if (width > widest || height > highest) {
        const double shrink = std::min(widest / width, highest / height);
        width *= shrink;
        height *= shrink;
    }
    return {QRectF(xFor(position, image.width(), width), kMargin, width, height), false};
}

} // namespace

std::optional<WatermarkType> watermarkTypeFromRawValue(qint64 raw) {
    switch (raw) {
    case 0:
        return WatermarkType::none;
    case 1:
        return WatermarkType::text;
    case 2:
        return WatermarkType::image;
    default:
        return std::nullopt;
    }
}

UserDefaults& WatermarkHelper::standardDefaults() {
    return UserDefaults::standard();
}

WatermarkType WatermarkHelper::watermarkType(UserDefaults& defaults) {
    return watermarkTypeFromRawValue(defaults.integerForKey(kTypeKey)).value_or(WatermarkType::none);
}

void WatermarkHelper::setWatermarkType(WatermarkType type, UserDefaults& defaults) {
    defaults.setInteger(kTypeKey, static_cast<qint64>(type));
}

bool WatermarkHelper::watermarkEnabled(UserDefaults& defaults) {
    return watermarkType(defaults) != WatermarkType::none;
}

std::optional<QString> WatermarkHelper::watermarkText(UserDefaults& defaults) {
    if (!defaults.object(kTextKey).isValid())
        return std::nullopt;
    return defaults.stringForKey(kTextKey);
}

void WatermarkHelper::setWatermarkText(const std::optional<QString>& text, UserDefaults& defaults) {
    if (!text || text->isEmpty()) {
        defaults.remove(kTextKey);
        return;
    }
    QString cut = text->left(kMaximumTextLength);
    if (cut.size() < text->size() && cut.back().isHighSurrogate())
        cut.chop(1);
    defaults.setString(kTextKey, cut);
}

QString WatermarkHelper::watermarkFontName(UserDefaults& defaults) {
    const QString stored = defaults.stringForKey(kFontNameKey);
    if (!stored.isEmpty())
        return stored;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void WatermarkHelper::setWatermarkFontName(const std::optional<QString>& name,
                                           UserDefaults& defaults) {
    if (!name || name->isEmpty())
        defaults.remove(kFontNameKey);
    else
        defaults.setString(kFontNameKey, *name);
}

double WatermarkHelper::watermarkFontSize(UserDefaults& defaults) {
    const float stored = static_cast<float>(defaults.doubleForKey(kFontSizeKey));
    if (stored == 0 || !std::isfinite(stored))
        return kDefaultFontSize;
    return stored;
}

void WatermarkHelper::setWatermarkFontSize(double size, UserDefaults& defaults) {
    defaults.setDouble(kFontSizeKey, static_cast<double>(static_cast<float>(size)));
}

std::optional<QUrl> WatermarkHelper::watermarkImage(UserDefaults& defaults) {
    const QVariant stored = defaults.object(kImageKey);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = stored.toString();
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1String("~/")))
        return QUrl::fromLocalFile(paths::home() + text.mid(1));
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

void WatermarkHelper::setWatermarkImage(const std::optional<QUrl>& url, UserDefaults& defaults) {
    if (!url || url->isEmpty())
        defaults.remove(kImageKey);
    else
        defaults.setString(kImageKey, url->toString(QUrl::FullyEncoded));
}

qint64 WatermarkHelper::watermarkTextPosition(UserDefaults& defaults) {
    return defaults.integerForKey(kPositionKey);
}

void WatermarkHelper::setWatermarkTextPosition(qint64 position, UserDefaults& defaults) {
    defaults.setInteger(kPositionKey, position);
}

QImage WatermarkHelper::addWatermarkTo(const QImage& image, double backingScaleFactor,
                                       WatermarkReport* report, UserDefaults& defaults) {
    using Outcome = WatermarkReport::Outcome;
    switch (watermarkType(defaults)) {
    case WatermarkType::image: {
        const std::optional<QUrl> url = watermarkImage(defaults);
        if (!url || !url->isLocalFile() || !QFileInfo::exists(url->toLocalFile()))
            return unchanged(image, report, Outcome::unchanged,
                             QStringLiteral("no watermark picture file"));
        // A file that cannot be decoded gives a null picture: an unchanged copy.
        return addWatermarkTo(image, std::nullopt, QImage(url->toLocalFile()), backingScaleFactor,
                              report, defaults);
    }
    case WatermarkType::text: {
        const std::optional<QString> text = watermarkText(defaults);
        if (!text || text->isEmpty())
            return unchanged(image, report, Outcome::unchanged,
                             QStringLiteral("no watermark text"));
        return addWatermarkTo(image, text, QImage(), backingScaleFactor, report, defaults);
    }
    case WatermarkType::none:
        break;
    }
    return unchanged(image, report, Outcome::unchanged, QStringLiteral("no watermark configured"));
}

QImage WatermarkHelper::addWatermarkTo(const QImage& image, const std::optional<QString>& text,
                                       const QImage& picture, double backingScaleFactor,
                                       WatermarkReport* report, UserDefaults& defaults) {
    using Outcome = WatermarkReport::Outcome;
    if (image.isNull())
        return unchanged(image, report, Outcome::unchanged, QStringLiteral("no image"));
    const QSizeF size = pointSize(image);
    const qint64 position = watermarkTextPosition(defaults);
    WatermarkReport drawing;
    drawing.outcome = Outcome::drawn;

    if (!picture.isNull()) {
        const PictureGeometry geometry = placePicture(picture, size, backingScaleFactor, position);
        if (geometry.tooSmall)
            return unchanged(image, report, Outcome::skipped,
                             QStringLiteral("picture smaller than 10 points"));
        drawing.picture = true;
        drawing.pictureRect = geometry.rect;
    }

    QFont font;
    double ascent = 0;
    const bool hasText = text && !text->isEmpty();
    if (hasText) {
        // Fonts need the GUI application's font database; without it nothing can be measured.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            SV_LOG_WARNING(QStringLiteral("Watermark text needs a running QGuiApplication"));
            return unchanged(image, report, Outcome::skipped, QStringLiteral("no font database"));
        }
        double fontSize = watermarkFontSize(defaults);
        fontSize = std::min(fontSize, kLargestFontShare * size.height());
        fontSize = std::max(fontSize, kSmallestFontSize);
        fontSize *= backingScaleFactor;
        font = watermarkFont(watermarkFontName(defaults), fontSize);
        const QFontMetricsF metrics(font, &measuringDevice());
        const double width = metrics.horizontalAdvance(*text);
        const double height = metrics.height();
        ascent = metrics.ascent();
        const double x = xFor(position, size.width(), width);
        if (width >= size.width() - 2 * kMargin)
            return unchanged(image, report, Outcome::skipped,
                             QStringLiteral("text as wide as the image minus 20 points"));
        drawing.text = true;
        drawing.textRect = QRectF(x, kMargin, width, height);
        drawing.fontFamily = QFontInfo(font).family();
        drawing.fontSize = fontSize;
        const double ratio = image.width() / size.width();
        const QRectF under = topLeftRect(drawing.textRect, size.height());
        const QRect pixels(
            QPoint(int(std::floor(under.left() * ratio)), int(std::floor(under.top() * ratio))),
            QPoint(int(std::ceil(under.right() * ratio)) - 1,
                   int(std::ceil(under.bottom() * ratio)) - 1));
        drawing.luminance = averageLuminance(image, pixels);
        drawing.blackText = drawing.luminance > 0.5;
    }

    if (!drawing.picture && !drawing.text)
        return unchanged(image, report, Outcome::unchanged, QStringLiteral("nothing to draw"));

    QImage marked = image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const int dotsPerMeterX = marked.dotsPerMeterX();
    const int dotsPerMeterY = marked.dotsPerMeterY();
    marked.setDotsPerMeterX(kPointDotsPerMeter);
    marked.setDotsPerMeterY(kPointDotsPerMeter);
    {
        QPainter painter(&marked);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                               QPainter::TextAntialiasing);
        if (drawing.picture) {
            painter.setOpacity(kPictureOpacity);
            painter.drawImage(topLeftRect(drawing.pictureRect, size.height()), picture);
            painter.setOpacity(1);
        }
        if (drawing.text) {
            QColor colour = drawing.blackText ? QColor(Qt::black) : QColor(Qt::white);
            colour.setAlphaF(kTextAlpha);
            painter.setFont(font);
            painter.setPen(colour);
            const QRectF box = topLeftRect(drawing.textRect, size.height());
            painter.drawText(QPointF(box.left(), box.top() + ascent), *text);
        }
    } // the painter ends here, before the image is handed back
    marked.setDotsPerMeterX(dotsPerMeterX);
    marked.setDotsPerMeterY(dotsPerMeterY);
    if (report)
        *report = drawing;
    return marked;
}

} // namespace sv
