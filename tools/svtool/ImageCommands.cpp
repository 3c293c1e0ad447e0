// svtool watermark and resize: the screenshot watermark and the image scaling operations on
// image files, for trying settings from a shell and for the tests.
#include "Command.h"
#include "platform/UserDefaults.h"
#include "store/services/ImageResizer.h"
#include "store/services/ImageScaling.h"
#include "store/services/WatermarkHelper.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace sv::tool {
namespace {

// "1440x900" (fractions allowed) as a size; nullopt when it does not parse.
std::optional<QSizeF> parseSize(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)x([0-9]+(?:\\.[0-9]+)?)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
}

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString number(double value) {
    return QString::number(std::round(value * 100) / 100, 'g', 10);
}

QString sizeText(const QSizeF& size) {
    return number(size.width()) + QLatin1Char('x') + number(size.height());
}

QString placement(const QRectF& rect) {
    return QStringLiteral("%1 at %2,%3")
        .arg(sizeText(rect.size()), number(rect.x()), number(rect.y()));
}

std::optional<QImage> readImage(const QString& path, QString* error) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("cannot read the image %1: %2").arg(path, reader.errorString());
        return std::nullopt;
    }
    return image;
}

int writeImage(const QImage& image, const QString& path) {
    QImageWriter writer(path);
    if (!writer.write(image))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
    return 0;
}

void printReport(const WatermarkReport& report, bool json) {
    using Outcome = WatermarkReport::Outcome;
    if (json) {
        QJsonObject object{{QStringLiteral("outcome"),
                            report.outcome == Outcome::drawn     ? QStringLiteral("drawn")
                            : report.outcome == Outcome::skipped ? QStringLiteral("skipped")
                                                                 : QStringLiteral("unchanged")}};
        if (!report.reason.isEmpty())
            object.insert(QStringLiteral("reason"), report.reason);
        const auto rect = [](const QRectF& r) {
            return QJsonObject{{QStringLiteral("x"), r.x()},
                               {QStringLiteral("y"), r.y()},
                               {QStringLiteral("width"), r.width()},
                               {QStringLiteral("height"), r.height()}};
        };
        if (report.picture)
            object.insert(QStringLiteral("picture"), rect(report.pictureRect));
        if (report.text) {
            QJsonObject text = rect(report.textRect);
            text.insert(QStringLiteral("font"), report.fontFamily);
            text.insert(QStringLiteral("size"), report.fontSize);
            text.insert(QStringLiteral("colour"),
                        report.blackText ? QStringLiteral("black") : QStringLiteral("white"));
            text.insert(QStringLiteral("luminance"), report.luminance);
            object.insert(QStringLiteral("text"), text);
        }
        printJson(object);
        return;
    }
    if (report.outcome != Outcome::drawn) {
        print((report.outcome == Outcome::skipped ? QStringLiteral("skipped: ")
                                                  : QStringLiteral("unchanged: ")) +
              report.reason);
        return;
    }
    if (report.picture)
        print(QStringLiteral("drawn ") + placement(report.pictureRect));
    if (report.text)
        print(QStringLiteral("drawn text %1 font \"%2\" size %3 colour %4 luminance %5")
                  .arg(placement(report.textRect), report.fontFamily, number(report.fontSize),
                       report.blackText ? QStringLiteral("black") : QStringLiteral("white"),
                       QString::number(report.luminance, 'g', 4)));
}

int watermark(const Args& args) {
    static const QStringList known = {"text", "image", "scale", "position", "font", "size"};
    if (args.positional.size() != 2)
        return fail(QStringLiteral("usage: watermark IN OUT [--text T | --image F] [--scale S] "
                                   "[--position P] [--font NAME] [--size PT] [--report]"));
    for (const auto& [option, value] : args.ordered)
        if (!known.contains(option))
            return fail(QStringLiteral("unknown option --%1").arg(option));
    QString error;
    const std::optional<QImage> image = readImage(args.positional.at(0), &error);
    if (!image)
        return fail(error);

    double scale = 1;
    if (args.has(QStringLiteral("scale"))) {
        const std::optional<double> value = parseNumber(args.value(QStringLiteral("scale")));
        if (!value || *value <= 0)
            return fail(QStringLiteral("--scale needs a positive number"));
        scale = *value;
    }
    // The settings the drawing reads, with this run's overrides; the user's own stay as they are.
    Dict settings = UserDefaults::standard().dictionaryRepresentation();
    if (args.has(QStringLiteral("position"))) {
        bool ok = false;
        const qint64 position = args.value(QStringLiteral("position")).toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("--position needs 0 (right), 1 (centre) or 2 (left)"));
        settings.insert(WatermarkHelper::kPositionKey, position);
    }
    if (args.has(QStringLiteral("font")))
        settings.insert(WatermarkHelper::kFontNameKey, args.value(QStringLiteral("font")));
    if (args.has(QStringLiteral("size"))) {
        const std::optional<double> size = parseNumber(args.value(QStringLiteral("size")));
        if (!size)
            return fail(QStringLiteral("--size needs a number of points"));
        settings.insert(WatermarkHelper::kFontSizeKey, double(float(*size)));
    }
    UserDefaults scratch{QString()};
    scratch.registerDefaults(settings);

    WatermarkReport report;
    QImage marked;
    if (args.has(QStringLiteral("text")) || args.has(QStringLiteral("image"))) {
        QImage picture;
        if (args.has(QStringLiteral("image"))) {
            const std::optional<QImage> read =
                readImage(args.value(QStringLiteral("image")), &error);
            if (!read)
                return fail(error);
            picture = *read;
        }
        const std::optional<QString> text =
            args.has(QStringLiteral("text"))
                ? std::optional<QString>(args.value(QStringLiteral("text")))
                : std::nullopt;
        marked = WatermarkHelper::addWatermarkTo(*image, text, picture, scale, &report, scratch);
    } else {
        marked = WatermarkHelper::addWatermarkTo(*image, scale, &report, scratch);
    }
    if (const int rc = writeImage(marked, args.positional.at(1)))
        return rc;
    if (args.flag(QStringLiteral("report")) || args.json)
        printReport(report, args.json);
    return 0;
}

int resize(const Args& args) {
    static const QStringList known = {"max", "compress"};
    for (const auto& [option, value] : args.ordered)
        if (!known.contains(option))
            return fail(QStringLiteral("unknown option --%1").arg(option));
    const bool proportional = args.flag(QStringLiteral("proportional"));
    const bool bounded = args.has(QStringLiteral("max"));
    const bool compressed = args.has(QStringLiteral("compress"));
    const qsizetype expected = bounded ? 2 : (compressed && args.positional.size() == 2 ? 2 : 3);
    if (args.positional.size() != expected || (bounded && proportional))
        return fail(QStringLiteral("usage: resize IN WxH OUT [--proportional] [--compress F] | "
                                   "resize IN OUT --max WxH | resize IN OUT --compress F"));
    QString error;
    const std::optional<QImage> image = readImage(args.positional.first(), &error);
    if (!image)
        return fail(error);
    const QString out = args.positional.last();

    if (bounded) {
        const std::optional<QSizeF> maxSize = parseSize(args.value(QStringLiteral("max")));
        if (!maxSize)
            return fail(QStringLiteral("--max needs WIDTHxHEIGHT"));
        const std::optional<QByteArray> png = ImageResizer::resizeImageWithImage(*image, *maxSize);
        if (!png)
            return fail(QStringLiteral("no image: the fitted size is empty"));
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(*png) != png->size())
            return fail(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
        print(sizeText(QImage::fromData(*png, "PNG").size()));
        return 0;
    }

    QImage result = *image;
    if (expected == 3) {
        const std::optional<QSizeF> size = parseSize(args.positional.at(1));
        if (!size)
            return fail(QStringLiteral("the size must be WIDTHxHEIGHT, for example 1440x900"));
        result = proportional ? imageByScalingProportionallyToSize(result, *size)
                              : resizeToSize(result, *size);
        if (result.isNull())
            return fail(QStringLiteral("no image: the target size is empty"));
    }
    if (compressed) {
        const std::optional<double> factor = parseNumber(args.value(QStringLiteral("compress")));
        if (!factor)
            return fail(QStringLiteral("--compress needs a factor from 0 to 1"));
        result = imageCompressedByFactor(result, float(*factor));
        if (result.isNull())
            return fail(QStringLiteral("the JPEG round trip failed"));
    }
    if (const int rc = writeImage(result, out))
        return rc;
    print(sizeText(result.size()));
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("watermark"),
                QStringLiteral("watermark IN OUT [--text T | --image F] [--scale S] [--position P] "
                               "[--font NAME] [--size PT] [--report] [--json]"),
                {QStringLiteral("report")}, watermark, true);
SV_TOOL_COMMAND(QStringLiteral("resize"),
                QStringLiteral("resize IN WxH OUT [--proportional] [--compress F] | resize IN OUT "
                               "--max WxH | resize IN OUT --compress F"),
                {QStringLiteral("proportional")}, resize, true);

} // namespace sv::tool
