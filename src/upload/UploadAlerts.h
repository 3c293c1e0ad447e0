#pragma once

// The alerts of the upload preparation, with their texts.

#include "platform/AlertService.h"

namespace sv::uploadalerts {

Alert noConnection();
Alert missingCredentials();
Alert noInternet();
Alert missingFile(bool recording);
Alert archiveFailed();
Alert markitdownNotFound(const QString& extension);
Alert markitdownFailed(const QString& extension);
Alert decryptionScriptUnreadable();
Alert templateWithoutDownloadButton();
Alert encryptionFailed();
Alert conversionWriteFailed(const QString& detail);
Alert noBranch(const QString& uploadMethod);

// The user guide page on encrypted uploads and custom landing pages.
QString encryptionUserGuideUrl();

} // namespace sv::uploadalerts
