#include "annotation/canvas/Backdrops.h"

#include "annotation/canvas/ColorString.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/ProcessRunner.h"
#include "platform/UserDefaults.h"

#include <QConicalGradient>
#include <QImageReader>
#include <QLinearGradient>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace sv {

namespace {

using G = GradientType;
constexpr int kPresetCount = 36;
constexpr int kLargestSide = 16384;
// The mesh is smooth: it is computed at most this many pixels a side and scaled up.
constexpr int kMeshSide = 256;

struct PaletteEntry {
    GradientType type;
    AuroraPalette palette;
};

constexpr PaletteEntry kPalettes[kPresetCount] = {
    {GradientType::linearSunrise,
     {{1, 0.76, 0.42}, {1, 0.56, 0.64}, {1, 0.65, 0.42}, {0.95, 0.4, 0.55}, {1, 0.61, 0.48}}},
    {GradientType::linearOcean,
     {{0.31, 0.72, 0.91},
      {0.18, 0.72, 0.68},
      {0.18, 0.48, 0.84},
      {0.21, 0.73, 0.56},
      {0.17, 0.59, 0.79}}},
    {GradientType::linearForest,
     {{0.49, 0.8, 0.42},
      {0.65, 0.85, 0.42},
      {0.24, 0.56, 0.33},
      {0.36, 0.66, 0.35},
      {0.33, 0.66, 0.36}}},
    {GradientType::linearTwilight,
     {{0.48, 0.36, 0.84},
      {0.36, 0.36, 0.84},
      {0.29, 0.33, 0.72},
      {0.82, 0.42, 0.69},
      {0.42, 0.34, 0.8}}},
    {GradientType::linearCandy,
     {{1, 0.62, 0.77}, {0.56, 0.91, 0.77}, {0.45, 0.88, 0.81}, {1, 0.56, 0.7}, {0.95, 0.73, 0.82}}},
    {GradientType::linearPastel,
     {{0.8, 0.9, 1}, {1, 0.8, 0.88}, {0.84, 0.95, 0.89}, {1, 0.95, 0.8}, {0.94, 0.91, 0.96}}},
    {GradientType::linearDesert,
     {{0.96, 0.87, 0.69},
      {0.94, 0.76, 0.45},
      {0.8, 0.6, 0.4},
      {0.78, 0.52, 0.35},
      {0.88, 0.72, 0.53}}},
    {GradientType::linearAurora,
     {{0.42, 0.3, 0.82},
      {0.78, 0.3, 0.78},
      {0.28, 0.34, 0.8},
      {0.88, 0.4, 0.7},
      {0.52, 0.34, 0.8}}},
    {GradientType::linearLagoon,
     {{0.36, 0.88, 0.88},
      {0.25, 0.79, 0.84},
      {0.17, 0.65, 0.72},
      {0.18, 0.52, 0.77},
      {0.18, 0.71, 0.77}}},
    {GradientType::linearGrape,
     {{0.4, 0.1, 0.35},
      {0.72, 0.18, 0.55},
      {0.5, 0.12, 0.45},
      {0.9, 0.38, 0.62},
      {0.58, 0.16, 0.48}}},
    {GradientType::radialSunset,
     {{1, 0.7, 0.3}, {1, 0.49, 0.27}, {0.95, 0.36, 0.29}, {0.84, 0.24, 0.35}, {1, 0.48, 0.3}}},
    {GradientType::radialNebula,
     {{0.48, 0.25, 0.71},
      {0.25, 0.34, 0.78},
      {0.29, 0.13, 0.5},
      {0.12, 0.16, 0.4},
      {0.24, 0.18, 0.5}}},
    {GradientType::radialBlossom,
     {{1, 0.7, 0.82},
      {0.98, 0.92, 0.95},
      {0.96, 0.56, 0.76},
      {0.78, 0.6, 0.88},
      {0.96, 0.81, 0.89}}},
    {GradientType::radialOcean,
     {{0.18, 0.47, 0.78},
      {0.12, 0.62, 0.66},
      {0.14, 0.37, 0.66},
      {0.18, 0.66, 0.47},
      {0.13, 0.54, 0.63}}},
    {GradientType::radialDream,
     {{0.72, 0.8, 1}, {0.86, 0.78, 1}, {0.78, 0.82, 1}, {0.95, 0.93, 1}, {0.88, 0.86, 0.98}}},
    {GradientType::radialMystic,
     {{0.16, 0.46, 0.92},
      {0.3, 0.32, 0.82},
      {0.12, 0.56, 0.86},
      {0.46, 0.3, 0.84},
      {0.24, 0.42, 0.86}}},
    {GradientType::radialDusk,
     {{0.35, 0.11, 0.55},
      {0.66, 0.09, 0.42},
      {0.24, 0.08, 0.4},
      {0.1, 0.06, 0.18},
      {0.35, 0.1, 0.4}}},
    {GradientType::radialAurora,
     {{0.27, 0.84, 0.63},
      {0.18, 0.76, 0.78},
      {0.2, 0.72, 0.53},
      {0.35, 0.44, 0.82},
      {0.2, 0.75, 0.66}}},
    {GradientType::radialCitrus,
     {{1, 0.85, 0.36}, {1, 0.66, 0.3}, {1, 0.76, 0.36}, {1, 0.5, 0.64}, {1, 0.7, 0.39}}},
    {GradientType::radialMidnight,
     {{0.06, 0.08, 0.15},
      {0.12, 0.16, 0.4},
      {0.08, 0.1, 0.2},
      {0.16, 0.28, 0.65},
      {0.1, 0.14, 0.28}}},
    {GradientType::neon,
     {{0, 0.9, 0.95}, {1, 0.1, 0.7}, {0.2, 0.3, 1}, {0.9, 0.2, 0.85}, {0.45, 0.35, 0.95}}},
    {GradientType::flamingo,
     {{1, 0.35, 0.55}, {1, 0.55, 0.38}, {0.95, 0.25, 0.5}, {1, 0.62, 0.3}, {1, 0.45, 0.45}}},
    {GradientType::tropical,
     {{0.55, 0.9, 0.25},
      {0.1, 0.8, 0.8},
      {0.15, 0.75, 0.45},
      {0.1, 0.7, 0.75},
      {0.25, 0.82, 0.55}}},
    {GradientType::punch,
     {{0.9, 0.15, 0.55}, {1, 0.5, 0.2}, {0.9, 0.2, 0.3}, {1, 0.65, 0.25}, {0.98, 0.35, 0.3}}},
    {GradientType::cottonCandy,
     {{1, 0.8, 0.9}, {0.78, 0.88, 1}, {0.86, 0.8, 0.98}, {1, 0.86, 0.93}, {0.92, 0.86, 0.97}}},
    {GradientType::peachCream,
     {{1, 0.85, 0.72}, {1, 0.82, 0.8}, {1, 0.93, 0.82}, {1, 0.8, 0.68}, {1, 0.88, 0.78}}},
    {GradientType::seafoam,
     {{0.78, 0.95, 0.88},
      {0.74, 0.92, 0.93},
      {0.78, 0.9, 0.96},
      {0.7, 0.92, 0.86},
      {0.76, 0.94, 0.9}}},
    {GradientType::lilac,
     {{0.82, 0.78, 0.97},
      {0.92, 0.82, 0.96},
      {0.76, 0.8, 0.98},
      {0.9, 0.86, 0.98},
      {0.85, 0.82, 0.97}}},
    {GradientType::moss,
     {{0.62, 0.68, 0.45},
      {0.55, 0.6, 0.32},
      {0.4, 0.52, 0.3},
      {0.58, 0.52, 0.36},
      {0.5, 0.58, 0.36}}},
    {GradientType::terracotta,
     {{0.85, 0.55, 0.4},
      {0.75, 0.4, 0.28},
      {0.88, 0.7, 0.52},
      {0.68, 0.35, 0.26},
      {0.8, 0.5, 0.36}}},
    {GradientType::autumn,
     {{0.95, 0.72, 0.3},
      {0.88, 0.52, 0.22},
      {0.85, 0.45, 0.2},
      {0.7, 0.3, 0.2},
      {0.88, 0.52, 0.26}}},
    {GradientType::slate,
     {{0.55, 0.62, 0.72},
      {0.42, 0.5, 0.62},
      {0.3, 0.38, 0.5},
      {0.38, 0.46, 0.58},
      {0.4, 0.48, 0.6}}},
    {GradientType::charcoal,
     {{0.22, 0.24, 0.28},
      {0.16, 0.17, 0.2},
      {0.12, 0.13, 0.16},
      {0.26, 0.28, 0.32},
      {0.18, 0.2, 0.24}}},
    {GradientType::fog,
     {{0.95, 0.96, 0.98},
      {0.86, 0.89, 0.93},
      {0.9, 0.91, 0.93},
      {0.84, 0.88, 0.94},
      {0.9, 0.92, 0.95}}},
    {GradientType::emerald,
     {{0.1, 0.55, 0.4},
      {0.15, 0.62, 0.42},
      {0.08, 0.42, 0.38},
      {0.2, 0.6, 0.45},
      {0.12, 0.52, 0.4}}},
    {GradientType::roseGold,
     {{0.95, 0.75, 0.72},
      {0.93, 0.82, 0.7},
      {0.9, 0.62, 0.62},
      {0.92, 0.78, 0.62},
      {0.93, 0.72, 0.66}}},
};

constexpr Rgba rgb(double r, double g, double b) {
    return {r, g, b, 1};
}
constexpr Rgba withOpacity(Rgba c, double a) {
    return {c.red, c.green, c.blue, a};
}

struct SolidEntry {
    GradientType type;
    Rgba color;
};

constexpr SolidEntry kSolids[] = {
    {G::colorBlack, colors::black},
    {G::colorBlue, colors::blue},
    {G::colorBrown, colors::brown},
    {G::colorCyan, colors::cyan},
    {G::colorGray, colors::gray},
    {G::colorGreen, colors::green},
    {G::colorIndigo, colors::indigo},
    {G::colorMint, colors::mint},
    {G::colorOrange, colors::orange},
    {G::colorPink, colors::pink},
    {G::colorPurple, colors::purple},
    {G::colorRed, colors::red},
    {G::colorTeal, colors::teal},
    {G::colorWhite, colors::white},
    {G::colorYellow, colors::yellow},
    {G::colorNavy, rgb(0.1, 0.16, 0.36)},
    {G::colorSky, rgb(0.4, 0.7, 0.95)},
    {G::colorLavender, rgb(0.72, 0.66, 0.9)},
    {G::colorRose, rgb(0.9, 0.45, 0.55)},
    {G::colorCoral, rgb(1, 0.5, 0.4)},
    {G::colorPeach, rgb(1, 0.78, 0.62)},
    {G::colorSage, rgb(0.62, 0.7, 0.55)},
    {G::colorForest, rgb(0.13, 0.35, 0.22)},
    {G::colorMaroon, rgb(0.45, 0.12, 0.18)},
    {G::colorCream, rgb(0.97, 0.94, 0.86)},
    {G::colorSlate, rgb(0.36, 0.42, 0.5)},
    {G::colorCharcoal, rgb(0.16, 0.17, 0.2)},
    {G::colorGold, rgb(0.85, 0.68, 0.3)},
    {G::colorPlum, rgb(0.45, 0.2, 0.45)},
};

constexpr GradientType kPresetList[] = {
    G::linearSunrise, G::linearOcean,   G::linearForest,   G::linearGrape,  G::flamingo,
    G::linearLagoon,  G::moss,          G::linearTwilight, G::radialSunset, G::seafoam,
    G::autumn,        G::radialMystic,  G::punch,          G::radialOcean,  G::tropical,
    G::radialNebula,  G::radialCitrus,  G::cottonCandy,    G::emerald,      G::radialDusk,
    G::peachCream,    G::neon,          G::terracotta,     G::linearAurora, G::linearCandy,
    G::radialDream,   G::slate,         G::radialMidnight, G::linearPastel, G::roseGold,
    G::fog,           G::radialBlossom, G::linearDesert,   G::lilac,        G::charcoal,
    G::radialAurora,
};

constexpr GradientType kSolidList[] = {
    G::colorBlack,  G::colorCharcoal, G::colorSlate,  G::colorGray,     G::colorWhite,
    G::colorCream,  G::colorNavy,     G::colorBlue,   G::colorSky,      G::colorCyan,
    G::colorTeal,   G::colorMint,     G::colorSage,   G::colorGreen,    G::colorForest,
    G::colorYellow, G::colorGold,     G::colorOrange, G::colorPeach,    G::colorCoral,
    G::colorBrown,  G::colorMaroon,   G::colorRed,    G::colorRose,     G::colorPink,
    G::colorPlum,   G::colorPurple,   G::colorIndigo, G::colorLavender,
};

const QPointF kTopLeading(0, 0), kBottomTrailing(1, 1), kTop(0.5, 0), kBottom(0.5, 1),
    kLeading(0, 0.5), kTrailing(1, 0.5);

ClassicGradientRecipe linear(QPointF a, QPointF b, QList<Rgba> stops) {
    return {ClassicGradientRecipe::Kind::linear, a, b, std::move(stops)};
}
ClassicGradientRecipe angular(QList<Rgba> stops) {
    return {ClassicGradientRecipe::Kind::angular, {}, {}, std::move(stops)};
}

void fill(QPainter& painter, const QRectF& rect, const Rgba& color) {
    painter.fillRect(rect, color.toQColor());
}

// The picture filling `rect` with its aspect kept (cut at the long side), or grey.
void paintPictureFill(QPainter& painter, const QRectF& rect, const std::optional<QImage>& image) {
    if (!image || image->isNull() || rect.isEmpty()) {
        fill(painter, rect, colors::gray);
        return;
    }
    const QSizeF source = QSizeF(image->size());
    const double k = std::max(rect.width() / source.width(), rect.height() / source.height());
    const QSizeF shown = source * k;
    const QRectF target(rect.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QImage plain = *image;
    plain.setDevicePixelRatio(1);
    painter.drawImage(target, plain);
    painter.restore();
}

double smooth(double t) {
    return t * t * (3 - 2 * t);
}

} // namespace

bool isGradientPreset(GradientType type) {
    return static_cast<int>(type) < kPresetCount;
}

bool isSolidColor(GradientType type) {
    return solidColor(type).has_value();
}

std::optional<AuroraPalette> auroraPalette(GradientType type) {
    for (const PaletteEntry& e : kPalettes)
        if (e.type == type)
            return e.palette;
    return std::nullopt;
}

const std::array<std::pair<float, float>, 9>& meshPoints() {
    static const std::array<std::pair<float, float>, 9> points{{{0.f, 0.f},
                                                                {0.5f, 0.f},
                                                                {1.f, 0.f},
                                                                {0.f, 0.5f},
                                                                {0.5f, 0.5f},
                                                                {1.f, 0.5f},
                                                                {0.f, 1.f},
                                                                {0.5f, 1.f},
                                                                {1.f, 1.f}}};
    return points;
}

std::array<Rgba, 9> meshColors(const AuroraPalette& p) {
    return {p.topLeading.sRGBColor(),    p.topLeading.mixed(p.topTrailing).sRGBColor(),
            p.topTrailing.sRGBColor(),   p.topLeading.mixed(p.bottomLeading).sRGBColor(),
            p.center.sRGBColor(),        p.topTrailing.mixed(p.bottomTrailing).sRGBColor(),
            p.bottomLeading.sRGBColor(), p.bottomLeading.mixed(p.bottomTrailing).sRGBColor(),
            p.bottomTrailing.sRGBColor()};
}

std::optional<Rgba> solidColor(GradientType type) {
    for (const SolidEntry& e : kSolids)
        if (e.type == type)
            return e.color;
    return std::nullopt;
}

std::span<const GradientType> gradientTypePresetList() {
    return kPresetList;
}

std::span<const GradientType> gradientTypeSolidList() {
    return kSolidList;
}

std::optional<ClassicGradientRecipe> classicGradientRecipe(GradientType type) {
    namespace c = colors;
    switch (type) {
    case G::linearSunrise:
        return linear(kTopLeading, kBottomTrailing, {c::orange, c::pink});
    case G::linearOcean:
        return linear(kTop, kBottom, {c::blue, c::teal, c::green});
    case G::linearForest:
        return linear(kLeading, kTrailing,
                      {withOpacity(c::green, 0.8), withOpacity(c::green, 0.4)});
    case G::linearTwilight:
        return linear(kTop, kBottom, {c::purple, c::indigo, c::blue, c::pink});
    case G::linearCandy:
        return linear(kTopLeading, kBottomTrailing, {c::pink, c::mint});
    case G::linearPastel:
        return linear(kTop, kBottom, {rgb(0.8, 0.9, 1), rgb(1, 0.8, 0.9), rgb(1, 1, 0.8)});
    case G::linearDesert:
        return linear(kTopLeading, kBottomTrailing,
                      {rgb(0.96, 0.87, 0.7), rgb(0.94, 0.76, 0.45), rgb(0.8, 0.6, 0.4)});
    case G::linearAurora:
        return linear(kLeading, kTrailing, {c::purple, c::red, c::blue});
    case G::linearLagoon:
        return linear(kTopLeading, kBottomTrailing, {c::cyan, c::teal, c::blue});
    case G::linearGrape:
        return linear(kTop, kBottom, {rgb(0.35, 0.1, 0.55), c::purple, withOpacity(c::pink, 0.9)});
    case G::radialSunset:
        return angular({c::red, c::orange, c::yellow, c::red});
    case G::radialNebula:
        return angular({c::purple, c::blue, c::black, c::purple});
    case G::radialBlossom:
        return angular({c::pink, c::white, c::purple, c::pink});
    case G::radialOcean:
        return angular({c::blue, c::teal, c::green, c::blue});
    case G::radialDream:
        return angular({rgb(0.7, 0.8, 1), rgb(0.9, 0.7, 1), c::white, rgb(0.7, 0.8, 1)});
    case G::radialMystic:
        return angular({c::blue, c::indigo, c::purple, c::blue});
    case G::radialDusk:
        return angular({rgb(0.4, 0, 0.6), rgb(0.7, 0, 0.3), c::black, rgb(0.4, 0, 0.6)});
    case G::radialAurora:
        return angular({c::green, c::blue, c::purple, c::green});
    case G::radialCitrus:
        return angular({c::yellow, c::orange, c::pink, c::yellow});
    case G::radialMidnight:
        return angular({c::black, c::indigo, withOpacity(c::blue, 0.9), c::black});
    default:
        break;
    }
    if (!isGradientPreset(type))
        return std::nullopt;
    const AuroraPalette p = *auroraPalette(type);
    return linear(kTopLeading, kBottomTrailing,
                  {p.topLeading.sRGBColor(), p.center.sRGBColor(), p.bottomTrailing.sRGBColor()});
}

std::optional<QImage> downsampledImageAtURL(const QString& path, double width, double height,
                                            double scale) {
    if (path.isEmpty())
        return std::nullopt;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.width() <= 0 || stored.height() <= 0 ||
        stored.width() > kLargestSide || stored.height() > kLargestSide)
        return std::nullopt;
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize upright = turned ? stored.transposed() : stored;
    const double r = std::min(width * scale / upright.width(), height * scale / upright.height());
    if (!std::isfinite(r) || !(r > 0) || !std::isfinite(scale) || !(scale > 0))
        return std::nullopt;
    const int w = std::max(1, static_cast<int>(upright.width() * r));
    const int h = std::max(1, static_cast<int>(upright.height() * r));
    QImage image;
    if (r < 1) {
        // Decoded straight at the shown size (the reader scales before it turns the picture).
        reader.setScaledSize(turned ? QSize(h, w) : QSize(w, h));
        image = reader.read();
    } else {
        const QImage full = reader.read();
        if (!full.isNull())
            image = full.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(scale);
    return image;
}

namespace {

// The mesh with its overlay at `size` pixels at most kMeshSide a side: both vary smoothly, so a
// picture scaled up from it shows the same.
QImage auroraGrid(const AuroraPalette& palette, QSize size) {
    if (size.isEmpty())
        return {};
    const QSize mesh(std::min(size.width(), kMeshSide), std::min(size.height(), kMeshSide));
    QImage grid(mesh, QImage::Format_ARGB32_Premultiplied);
    const std::array<Rgba, 9> c = meshColors(palette);
    for (int y = 0; y < mesh.height(); ++y) {
        const double v = mesh.height() > 1 ? double(y) / (mesh.height() - 1) : 0.5;
        const int row = v < 0.5 ? 0 : 1;
        const double ty = smooth(std::clamp((v - 0.5 * row) / 0.5, 0.0, 1.0));
        auto* line = reinterpret_cast<QRgb*>(grid.scanLine(y));
        for (int x = 0; x < mesh.width(); ++x) {
            const double u = mesh.width() > 1 ? double(x) / (mesh.width() - 1) : 0.5;
            const int col = u < 0.5 ? 0 : 1;
            const double tx = smooth(std::clamp((u - 0.5 * col) / 0.5, 0.0, 1.0));
            const Rgba& a = c[row * 3 + col];
            const Rgba& b = c[row * 3 + col + 1];
            const Rgba& d = c[(row + 1) * 3 + col];
            const Rgba& e = c[(row + 1) * 3 + col + 1];
            const auto mix = [&](double Rgba::*k) {
                const double top = a.*k + (b.*k - a.*k) * tx;
                const double bottom = d.*k + (e.*k - d.*k) * tx;
                return std::clamp(top + (bottom - top) * ty, 0.0, 1.0);
            };
            line[x] = qRgb(qRound(mix(&Rgba::red) * 255), qRound(mix(&Rgba::green) * 255),
                           qRound(mix(&Rgba::blue) * 255));
        }
    }
    QImage out(mesh, QImage::Format_ARGB32_Premultiplied);
    out.fill(palette.center.sRGBColor().toQColor());
    QPainter p(&out);
    p.drawImage(0, 0, grid);
    QLinearGradient overlay(0, 0, 0, mesh.height());
    overlay.setColorAt(0, QColor(255, 255, 255, qRound(0.1 * 255)));
    overlay.setColorAt(0.5, QColor(0, 0, 0, 0));
    overlay.setColorAt(1, QColor(0, 0, 0, qRound(0.08 * 255)));
    p.fillRect(out.rect(), overlay);
    return out;
}

} // namespace

QImage auroraBackdropImage(const AuroraPalette& palette, QSize size) {
    const QImage grid = auroraGrid(palette, size);
    if (grid.isNull() || grid.size() == size)
        return grid;
    return grid.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void classicGradientBackdrop(QPainter& painter, const QRectF& rect, GradientType type) {
    const std::optional<ClassicGradientRecipe> recipe = classicGradientRecipe(type);
    if (!recipe || recipe->stops.isEmpty()) {
        fill(painter, rect, colors::gray);
        return;
    }
    const auto at = [&](QPointF unit) {
        return rect.topLeft() + QPointF(unit.x() * rect.width(), unit.y() * rect.height());
    };
    const qsizetype n = recipe->stops.size();
    if (recipe->kind == ClassicGradientRecipe::Kind::linear) {
        QLinearGradient g(at(recipe->start), at(recipe->end));
        for (qsizetype i = 0; i < n; ++i)
            g.setColorAt(n > 1 ? double(i) / (n - 1) : 0, recipe->stops.at(i).toQColor());
        painter.fillRect(rect, g);
        return;
    }
    // Clockwise on screen from the trailing side; Qt's conical gradient turns the other way.
    QConicalGradient g(rect.center(), 0);
    for (qsizetype i = 0; i < n; ++i)
        g.setColorAt(1.0 - (n > 1 ? double(i) / (n - 1) : 0), recipe->stops.at(i).toQColor());
    painter.fillRect(rect, g);
}

QString gnomeDesktopPicturePath(bool dark) {
    ProcessRequest request;
    request.program = QStringLiteral("gsettings");
    request.arguments = {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
                         dark ? QStringLiteral("picture-uri-dark") : QStringLiteral("picture-uri")};
    request.timeout = std::chrono::milliseconds(3000);
    request.maximumOutputBytes = 64 * 1024;
    const Result<ProcessResult> result = ProcessRunner::run(request);
    if (!result || !result->succeeded())
        return {};
    QString value = QString::fromUtf8(result->standardOutput).trimmed();
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        value = value.mid(1, value.size() - 2);
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.isLocalFile())
        return {};
    return url.toLocalFile();
}

BackdropEnvironment BackdropEnvironment::fromSettings(UserDefaults& defaults, bool dark) {
    BackdropEnvironment e;
    e.customColorHex = defaults.stringForKey(SettingsKeys::customBackgroundColor);
    e.customWallpaperPath = defaults.stringForKey(SettingsKeys::customWallpaperURL);
    e.desktopPicturePath = [dark] { return gnomeDesktopPicturePath(dark); };
    return e;
}

void paintBackdrop(QPainter& painter, const QRectF& rect, GradientType type,
                   const BackdropEnvironment& env) {
    if (const std::optional<Rgba> solid = solidColor(type)) {
        fill(painter, rect, *solid);
        return;
    }
    switch (type) {
    case G::customColor: {
        const std::optional<Rgba> c =
            env.customColorHex.isEmpty() ? std::nullopt : colorFromHexString(env.customColorHex);
        fill(painter, rect, c.value_or(colors::white));
        return;
    }
    case G::wallpaper:
    case G::customWallpaper: {
        const QString path = type == G::wallpaper
                                 ? (env.desktopPicturePath ? env.desktopPicturePath() : QString())
                                 : env.customWallpaperPath;
        paintPictureFill(painter, rect,
                         downsampledImageAtURL(path, rect.width(), rect.height(), env.scale));
        return;
    }
    default:
        break;
    }
    const std::optional<AuroraPalette> palette = auroraPalette(type);
    if (!palette) {
        fill(painter, rect, colors::gray);
        return;
    }
    const QSize pixels = painter.deviceTransform().mapRect(rect).toAlignedRect().size();
    const QImage mesh = auroraGrid(*palette, pixels);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, mesh);
    painter.restore();
}

} // namespace sv
