#pragma once

// User-defaults keys of the upload pipeline.

#include <QString>

namespace sv::uploadkeys {

// Shared upload state (plain defaults).
inline const QString isUploading = QStringLiteral("isUploading");
inline const QString queue = QStringLiteral("queue");
inline const QString connectionKeyForCurrentUploadSession =
    QStringLiteral("connectionKeyForCurrentUploadSession");
inline const QString sessionForceLandingPage = QStringLiteral("CurrentUploadSession_forceLandingPage");
inline const QString sessionForceUrlShortener =
    QStringLiteral("CurrentUploadSession_forceUrlShortener");
inline const QString sessionForceAutomaticDeletion =
    QStringLiteral("CurrentUploadSession_forceAutomaticDeletion");
inline const QString sessionForceExpiryDate = QStringLiteral("CurrentUploadSession_forceExpiryDate");
inline const QString aborted = QStringLiteral("aborted");

// Settings: plain.
inline const QString convertHeic = QStringLiteral("convertHeic");
inline const QString copyBeforeFinishURLorMarkdown = QStringLiteral("copyBeforeFinishURLorMarkdown");
inline const QString useClop = QStringLiteral("useClop");
inline const QString convertEml = QStringLiteral("convertEml");
inline const QString useMarkitdown = QStringLiteral("useMarkitdown");
inline const QString codeHighlightPreview = QStringLiteral("codeHighlightPreview");
inline const QString showDockIcon = QStringLiteral("showDockIcon");
inline const QString disableSSHHostKeyValidation = QStringLiteral("disableSSHHostKeyValidation");
// Per connection, plain.
inline const QString appendFilehash = QStringLiteral("appendFilehash");
inline const QString encryptUploads = QStringLiteral("encryptUploads");

// Settings: encrypted.
inline const QString landingPage = QStringLiteral("landingPage"); // also per connection
inline const QString markdown = QStringLiteral("markdown");
inline const QString legacyScreenshotRemove = QStringLiteral("legacyScreenshot_remove");
inline const QString copyBeforeComplete = QStringLiteral("copyBeforeComplete");
inline const QString omitLandingPage = QStringLiteral("omitLandingPage");
inline const QString alwaysAskForConnection = QStringLiteral("alwaysAskForConnection");
inline const QString screenshotCopy = QStringLiteral("screenshot_copy");
inline const QString screenshotCopyUrl = QStringLiteral("screenshot_copy_url");
inline const QString screenshotDirectory = QStringLiteral("screenshotDirectory");

} // namespace sv::uploadkeys
