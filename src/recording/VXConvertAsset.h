#pragma once

// Turns a finished QuickTime recording into an MPEG-4 file in process. The quality setting
// internalRecordingConversionQuality picks the form: 1 fits the picture into 1920 × 1080, 2 into
// 1280 × 720 (H.264 and AAC, never enlarged), 3 copies the streams, anything else re-encodes at
// the source size with the highest quality. An optional time range converts only that part.
// Exactly one of the two blocks is called, on the main queue, when a conversion ends.

#include "platform/Error.h"

#include <QString>
#include <functional>
#include <mutex>
#include <optional>

namespace sv {

inline const QString kInternalRecordingConversionQualityKey =
    QStringLiteral("internalRecordingConversionQuality");

struct ConversionRange {
    double start = 0;    // seconds
    double duration = 0; // seconds
};

enum class ConversionPreset { Fit1920x1080, Fit1280x720, Passthrough, HighestQuality };

ConversionPreset conversionPresetForQuality(qint64 quality);
QString conversionPresetName(ConversionPreset preset);

class VXConvertAsset {
public:
    std::function<void()> successBlock;
    std::function<void()> failureBlock;

    void setTimeRange(std::optional<ConversionRange> range);
    std::optional<ConversionRange> timeRange() const;

    // Returns at once; the compression flag has no effect. The preset comes from the setting.
    void convertAsset(const QString& source, const QString& destination, bool withCompression);

    // The conversion itself, on the calling thread.
    static Status convert(const QString& source, const QString& destination,
                          ConversionPreset preset, std::optional<ConversionRange> range);

private:
    mutable std::mutex m_mutex;
    std::optional<ConversionRange> m_range;
};

} // namespace sv
