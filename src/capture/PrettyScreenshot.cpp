#include "capture/PrettyScreenshot.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/UserDefaults.h"
#include "store/services/ColorString.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace sv {

PrettySettings PrettySettings::fromDefaults(const UserDefaults& defaults) {
    PrettySettings s;
    // The registered defaults where a process registered none (svtool).
    const auto number = [&defaults](const QString& key, qint64 fallback) {
        return defaults.contains(key) ? defaults.integerForKey(key) : fallback;
    };
    s.padding = number(QStringLiteral("prettifyImage_padding"), s.padding);
    s.radius = number(QStringLiteral("prettifyImage_radius"), s.radius);
    s.shadow = number(QStringLiteral("prettifyImage_shadow"), s.shadow);
    s.background = defaults.integerForKey(QStringLiteral("pretty_background"));
    s.customPath = defaults.stringForKey(QStringLiteral("pretty_background_custom"));
    s.colorText = defaults.stringForKey(QStringLiteral("pretty_background_color"));
    return s;
}

namespace pretty {

namespace {

// Half away from zero, as the bitmaps are sized.
int roundedPixels(double v) {
    return static_cast<int>(std::lround(v));
}

QSizeF pointSize(const QImage& image) {
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    return QSizeF(image.width() / ratio, image.height() / ratio);
}

QImage jpegRoundTrip(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", quality))
        return image;
    QImage decoded;
    decoded.loadFromData(bytes, "JPEG");
    return decoded.isNull() ? image : decoded;
}

// One pass of a box blur of width 2r + 1 along rows (horizontal) or columns, on a plane of
// alpha values; what lies outside the plane counts as 0.
void boxBlur(std::vector<float>& plane, int width, int height, int r, bool horizontal) {
    if (r <= 0)
        return;
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const float scale = 1.0f / float(2 * r + 1);
    std::vector<float> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return horizontal ? plane[size_t(l) * size_t(width) + size_t(i)]
                              : plane[size_t(i) * size_t(width) + size_t(l)];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        double sum = 0;
        for (int i = 0; i <= std::min(r, length - 1); ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < length; ++i) {
            at(i) = float(sum) * scale;
            const int enter = i + r + 1;
            const int leave = i - r;
            if (enter < length)
                sum += line[size_t(enter)];
            if (leave >= 0)
                sum -= line[size_t(leave)];
        }
    }
}

// The half widths of three boxes whose succession approximates a Gaussian of that sigma.
std::array<int, 3> boxRadii(double sigma) {
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) /
                                (-4.0 * lower - 4.0));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[size_t(i)] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

QColor gradientColor(int index, int which) {
    const int hue = (index * 47 + which * (55 + (index % 4) * 25)) % 360;
    const double saturation = 0.55 + 0.08 * ((index + which) % 4);
    const double value = which == 0 ? 0.95 : 0.70 + 0.05 * (index % 3);
    return QColor::fromHsvF(float(hue) / 360.0f, float(saturation), float(value));
}

} // namespace

QImage downsampleWithImage(const QImage& image, QSizeF size, double scale) {
    if (image.isNull())
        return image;
    const double limit = std::max(size.width(), size.height()) * (scale > 0 ? scale : 1.0);
    const int longest = std::max(image.width(), image.height());
    QImage out = image;
    if (limit >= 1 && longest > limit) {
        const double factor = limit / longest;
        out = image.scaled(std::max(1, roundedPixels(image.width() * factor)),
                           std::max(1, roundedPixels(image.height() * factor)),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    out.setDevicePixelRatio(1);
    return out;
}

QImage gradientPicture(int number, QSize size) {
    const int index = number - firstGradient;
    if (index < 0 || index >= gradientCount || size.isEmpty())
        return {};
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    const double angle = qDegreesToRadians(double((index * 29) % 360));
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double reach =
        (std::abs(std::cos(angle)) * size.width() + std::abs(std::sin(angle)) * size.height()) /
        2.0;
    const QPointF direction(std::cos(angle) * reach, std::sin(angle) * reach);
    QLinearGradient gradient(centre - direction, centre + direction);
    gradient.setColorAt(0, gradientColor(index, 0));
    gradient.setColorAt(1, gradientColor(index, 1));
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

QImage shadowOf(const QImage& image, double radius, const QColor& color) {
    const double sigma = radius / 2.0;
    const int margin = static_cast<int>(std::ceil(sigma * 3.0));
    const int width = image.width() + 2 * margin;
    const int height = image.height() + 2 * margin;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<float> plane(size_t(width) * size_t(height), 0.0f);
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            plane[size_t(y + margin) * size_t(width) + size_t(x + margin)] = float(qAlpha(row[x]));
    }
    if (sigma > 0)
        for (int r : boxRadii(sigma)) {
            boxBlur(plane, width, height, r, true);
            boxBlur(plane, width, height, r, false);
        }
    QImage shadow(width, height, QImage::Format_ARGB32);
    const double alpha = color.alphaF();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int a = std::clamp(
                int(std::lround(plane[size_t(y) * size_t(width) + size_t(x)] * alpha)), 0, 255);
            row[x] = qRgba(color.red(), color.green(), color.blue(), a);
        }
    }
    shadow.setOffset(QPoint(-margin, -margin));
    return shadow;
}

QImage resizeImage(const QImage& image, QSize size, bool isWallpaper, double screenScale) {
    // A desktop picture is one frame here: there is no multi-frame form to pick from.
    Q_UNUSED(isWallpaper);
    if (size.isEmpty())
        return {};
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    if (!image.isNull()) {
        const double W = size.width();
        const double H = size.height();
        const QSizeF source = pointSize(image);
        const double sw = source.width();
        const double sh = source.height();
        QSizeF drawn;
        if (W > H) {
            drawn = QSizeF(W, sh * W / sw);
            if (sw >= W && drawn.height() < H)
                drawn = QSizeF(sw * H / sh, H);
        } else {
            drawn = QSizeF(sw * H / sh, H);
        }
        const QImage reduced = downsampleWithImage(image, drawn, screenScale);
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // From the bottom-left corner: what is higher than the target is cut off at its top.
        painter.drawImage(QRectF(QPointF(0, H - drawn.height()), drawn), reduced);
    }
    return jpegRoundTrip(target, 50);
}

QImage prettifyImage(const QImage& input, bool shadow, bool fixed, QSizeF canvasSize,
                     const PrettySettings& settings, const Environment& environment) {
    if (input.isNull())
        return {};
    const double r = double(settings.radius);
    const double b = double(settings.shadow);
    const double p = double(settings.padding);
    const double scale = environment.screenScale > 0 ? environment.screenScale : 1.0;

    QImage image = input;
    if (!canvasSize.isEmpty() && canvasSize.width() != 0 && canvasSize.height() != 0)
        image = downsampleWithImage(image, canvasSize, scale);
    const QSizeF size = pointSize(image);
    const double w = size.width();
    const double h = size.height();

    QImage rounded(std::max(1, roundedPixels(w)), std::max(1, roundedPixels(h)),
                   QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    {
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rounded.rect()), r, r);
        painter.setClipPath(clip);
        painter.drawImage(QRectF(0, 0, w, h), image);
    }

    const double cw = w + 2 * p;
    const double ch = h + 2 * p;
    QImage canvas(std::max(1, roundedPixels(cw)), std::max(1, roundedPixels(ch)),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(0, 0, cw, ch);
    const QSize canvasPixels = canvas.size();
    switch (settings.background) {
    case 3: {
        std::optional<QColor> color;
        if (!settings.colorText.isEmpty())
            color = colorWithHexString(settings.colorText, 1.0);
        painter.fillRect(whole, color ? *color : QColor(Qt::gray));
        break;
    }
    case 2:
    case 1: {
        QString path = settings.customPath;
        if (settings.background == 1)
            path = environment.wallpaperPath ? environment.wallpaperPath() : desktopWallpaperPath();
        QImage picture;
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            picture = reader.read();
        }
        if (!picture.isNull())
            painter.drawImage(whole,
                              resizeImage(picture, canvasPixels, settings.background == 1, scale));
        else if (!path.isEmpty())
            SV_LOG_WARNING(
                QStringLiteral("The background picture %1 could not be loaded").arg(path));
        break;
    }
    default: {
        const int number =
            fixed ? fixedGradient
                  : firstGradient + (environment.randomGradient
                                         ? environment.randomGradient()
                                         : int(QRandomGenerator::global()->bounded(gradientCount)));
        const QImage picture = gradientPicture(number, canvasPixels);
        if (!picture.isNull())
            painter.drawImage(whole, picture);
        break;
    }
    }

    const double x = std::trunc((cw - w) / 2);
    const double bottom = std::trunc((ch - h) / 2);
    const double y = ch - h - bottom; // top-left coordinates
    if (shadow && b > 0) {
        const QImage cast = shadowOf(rounded, b, QColor(0, 0, 0, 153));
        // One point right and two down.
        painter.drawImage(QPointF(x + 1, y + 2) + QPointF(cast.offset()), cast);
    }
    painter.drawImage(QRectF(x, y, w, h), rounded);
    painter.end();
    return canvas;
}

QImage sampleScreenshot() {
    QImage sample(640, 400, QImage::Format_ARGB32_Premultiplied);
    sample.fill(QColor(250, 250, 250));
    QPainter painter(&sample);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, 640, 36), QColor(228, 228, 232));
    const QColor lights[] = {QColor(255, 95, 87), QColor(254, 188, 46), QColor(40, 200, 64)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(lights[i]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(20 + i * 20, 18), 6, 6);
    }
    painter.fillRect(QRect(0, 36, 150, 364), QColor(238, 240, 244));
    for (int row = 0; row < 6; ++row)
        painter.fillRect(QRect(16, 60 + row * 32, 110, 10), QColor(200, 204, 212));
    painter.fillRect(QRect(180, 64, 420, 150), QColor(74, 128, 220));
    for (int row = 0; row < 5; ++row)
        painter.fillRect(QRect(180, 240 + row * 26, row % 2 ? 300 : 400, 10),
                         QColor(210, 212, 218));
    return sample;
}

void renderSettingsPreview(QSizeF previewSize, double screenScale,
                           std::function<void(const QImage&)> done) {
    const PrettySettings settings = PrettySettings::fromDefaults(UserDefaults::standard());
    dispatch::global(dispatch::QoS::Default, [previewSize, screenScale, settings, done] {
        Environment environment;
        environment.screenScale = screenScale;
        const QImage framed =
            prettifyImage(sampleScreenshot(), true, true, previewSize, settings, environment);
        dispatch::main([done, framed] { done(framed); });
    });
}

QString pathFromDesktopSetting(const QString& value) {
    QString text = value.trimmed();
    if (text.size() >= 2 && (text.front() == u'\'' || text.front() == u'"') &&
        text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    if (text.startsWith(QLatin1String("file:")))
        return QUrl(text).toLocalFile();
    return text;
}

namespace {

QString gsettingsValue(const QString& schema, const QString& key) {
    ProcessRequest request;
    request.program = QStringLiteral("gsettings");
    request.arguments = {QStringLiteral("get"), schema, key};
    request.timeout = std::chrono::milliseconds(3000);
    if (ProcessRunner::findExecutable(request.program).isEmpty())
        return {};
    auto ran = ProcessRunner::run(request);
    if (!ran || !ran->succeeded())
        return {};
    return QString::fromUtf8(ran->standardOutput).trimmed();
}

QString kdeWallpaper() {
    QFile file(paths::xdgConfigHome() + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    bool inImageGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inImageGroup = line.endsWith(QLatin1String("[Wallpaper][org.kde.image][General]"));
            continue;
        }
        if (inImageGroup && line.startsWith(QLatin1String("Image="))) {
            const QString path = pathFromDesktopSetting(line.mid(6));
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

} // namespace

QString desktopWallpaperPath() {
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    const bool dark = gsettingsValue(QStringLiteral("org.gnome.desktop.interface"),
                                     QStringLiteral("color-scheme"))
                          .contains(QLatin1String("dark"));
    if (dark) {
        const QString path =
            pathFromDesktopSetting(gsettingsValue(schema, QStringLiteral("picture-uri-dark")));
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    const QString path =
        pathFromDesktopSetting(gsettingsValue(schema, QStringLiteral("picture-uri")));
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return path;
    return kdeWallpaper();
}

} // namespace pretty
} // namespace sv
