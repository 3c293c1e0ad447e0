#include "recording/VXConvertAsset.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

namespace sv {

ConversionPreset conversionPresetForQuality(qint64 quality) {
    switch (quality) {
    case 1:
        return ConversionPreset::Fit1920x1080;
    case 2:
        return ConversionPreset::Fit1280x720;
    case 3:
        return ConversionPreset::Passthrough;
    default:
        return ConversionPreset::HighestQuality;
    }
}

QString conversionPresetName(ConversionPreset preset) {
    switch (preset) {
    case ConversionPreset::Fit1920x1080:
        return QStringLiteral("1920x1080");
    case ConversionPreset::Fit1280x720:
        return QStringLiteral("1280x720");
    case ConversionPreset::Passthrough:
        return QStringLiteral("Passthrough");
    case ConversionPreset::HighestQuality:
        break;
    }
    return QStringLiteral("HighestQuality");
}

void VXConvertAsset::setTimeRange(std::optional<ConversionRange> range) {
    std::lock_guard lock(m_mutex);
    m_range = range;
}

std::optional<ConversionRange> VXConvertAsset::timeRange() const {
    std::lock_guard lock(m_mutex);
    return m_range;
}

void VXConvertAsset::convertAsset(const QString& source, const QString& destination,
                                  bool withCompression) {
    Q_UNUSED(withCompression);
    const ConversionPreset preset = conversionPresetForQuality(
        UserDefaults::standard().integerForKey(kInternalRecordingConversionQualityKey));
    SV_LOG_INFO(QStringLiteral("Screen Recording conversion using preset: %1")
                    .arg(conversionPresetName(preset)));
    const auto range = timeRange();
    auto success = successBlock;
    auto failure = failureBlock;
    dispatch::global(dispatch::QoS::Default, [=] {
        const Status s = convert(source, destination, preset, range);
        if (!s)
            SV_LOG_ERROR(QStringLiteral("Failed asset conversion: %1").arg(s.error().message));
        dispatch::main([s, success, failure] {
            if (s && success)
                success();
            else if (!s && failure)
                failure();
        });
    });
}

} // namespace sv
