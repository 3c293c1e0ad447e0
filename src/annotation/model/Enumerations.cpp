#include "annotation/model/Enumerations.h"

namespace sv {

std::optional<double> zoomScale(ZoomOption option) {
    switch (option) {
    case ZoomOption::quarter:
        return 0.25;
    case ZoomOption::half:
        return 0.5;
    case ZoomOption::threeQuarter:
        return 0.75;
    case ZoomOption::one:
        return 1.0;
    case ZoomOption::fit:
    case ZoomOption::custom:
        break;
    }
    return std::nullopt;
}

QString cropLockModeTitle(CropLockMode mode) {
    switch (mode) {
    case CropLockMode::free:
        return QStringLiteral("Free");
    case CropLockMode::aspect:
        return QStringLiteral("Aspect");
    case CropLockMode::size:
        return QStringLiteral("Size");
    }
    return {};
}

const QList<CropAspectPreset>& CropAspectPreset::presets() {
    static const QList<CropAspectPreset> list{
        {QStringLiteral("orig"), QStringLiteral("Original"), std::nullopt},
        {QStringLiteral("1:1"), QStringLiteral("1:1"), 1.0},
        {QStringLiteral("4:3"), QStringLiteral("4:3"), 4.0 / 3.0},
        {QStringLiteral("3:2"), QStringLiteral("3:2"), 1.5},
        {QStringLiteral("16:9"), QStringLiteral("16:9"), 16.0 / 9.0},
        {QStringLiteral("3:4"), QStringLiteral("3:4"), 0.75},
        {QStringLiteral("9:16"), QStringLiteral("9:16"), 0.5625},
    };
    return list;
}

std::optional<double> CropAspectPreset::ratioForImage(double width, double height) const {
    if (ratio)
        return ratio;
    if (height > 0)
        return width / height;
    return std::nullopt;
}

} // namespace sv
