#pragma once

// The keys the Screen Capture page reads and writes, and the two stores they live in, shared by
// the sources of its model.

#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

#include <QString>

namespace sv::screenshotskeys {

// Encrypted keys.
inline const QString kAnnotateApp = QStringLiteral("annotate_app");
inline const QString kFormat = QStringLiteral("screenshot_format");
inline const QString kDownscale = QStringLiteral("screenshot_downscale");
inline const QString kShadow = QStringLiteral("screenshot_shadow");
inline const QString kFloating = QStringLiteral("screenshot_floating");
inline const QString kCopyToClipboard = QStringLiteral("screenshot_copyToClipboard");
inline const QString kCopy = QStringLiteral("screenshot_copy");
inline const QString kCopyUrl = QStringLiteral("screenshot_copy_url");
inline const QString kAIDetail = QStringLiteral("ai_screenshot_detail");
inline const QString kDisclaimerSuppressed = QStringLiteral("skyvessel_ai_disclaimer_suppressed");
// Plain keys.
inline const QString kKeepAsIs = QStringLiteral("debug_keepScreenshotAsIs");
inline const QString kLargeFloating = QStringLiteral("largeFloatingScreenshotWindow");
inline const QString kHideInterval = QStringLiteral("AutomaticallyHideFloatingScreenshotInterval");
inline const QString kBackground = QStringLiteral("pretty_background");
inline const QString kBackgroundColor = QStringLiteral("pretty_background_color");
inline const QString kBackgroundCustom = QStringLiteral("pretty_background_custom");
inline const QString kRetina2 = QStringLiteral("screenRecordingScaleDownRetina");
inline const QString kUseFfmpeg = QStringLiteral("useFfmpegToConvert");
inline const QString kHqGif = QStringLiteral("useHqGifConversion");
inline const QString kQuality = QStringLiteral("internalRecordingConversionQuality");
inline const QString kMicrophone = QStringLiteral("selectedMicrophoneUniqueId");
inline const QString kGain = QStringLiteral("microphoneGainLevel");
inline const QString kWebcam = QStringLiteral("selectedWebcamUniqueId");
inline const QString kMirror = QStringLiteral("mirrorWebcamVideo");
inline const QString kHideSkyvessel = QStringLiteral("hideSkyvesselFromScreenCapture");
inline const QString kVideoEditor = QStringLiteral("showVideoEditor");
inline const QString kExpert = QStringLiteral("settingsExpertMode");
inline const QString kAIFilenames = QStringLiteral("ai_screenshot_filenames");
inline const QString kAISkyvessel = QStringLiteral("ai_screenshot_filenames_skyvessel");
inline const QString kAIDescription = QStringLiteral("ai_screenshot_description");
inline const QString kPadding = QStringLiteral("prettifyImage_padding");
inline const QString kRadius = QStringLiteral("prettifyImage_radius");
inline const QString kPrettyShadow = QStringLiteral("prettifyImage_shadow");

inline const QString kKeyService = QStringLiteral("Skyvessel");
inline const QString kKeyAccount = QStringLiteral("openai-api-key");

inline SecureDefaults& secure() {
    return SecureDefaults::standard();
}
inline UserDefaults& plain() {
    return UserDefaults::standard();
}

} // namespace sv::screenshotskeys
