#pragma once

// The texts of the list-style history window's record menu and of what its entries say when
// they have run.

#include <QString>

namespace sv::listhistorymenutexts {

// The menu.
inline QString copyUrl() { return QStringLiteral("Copy URL"); }
inline QString copyDirectUrl() { return QStringLiteral("Copy Direct URL"); }
inline QString copyMarkdown() { return QStringLiteral("Copy Markdown"); }
inline QString copyImage() { return QStringLiteral("Copy Image to Clipboard"); }
inline QString annotate() { return QStringLiteral("Annotate…"); }
inline QString restrictedUrl() { return QStringLiteral("Access-restricted URL"); }
inline QString copyRestrictedUrl() { return QStringLiteral("Copy access-restricted URL"); }
inline QString openTracking() { return QStringLiteral("Open Tracking"); }
inline QString createNewRestrictedUrl() { return QStringLiteral("Create new access-restricted URL"); }
inline QString createRestrictedUrl() { return QStringLiteral("Create access-restricted URL"); }
inline QString stats() { return QStringLiteral("Stats"); }
inline QString statsLoading() { return QStringLiteral("Loading..."); }
inline QString statsFailed() { return QStringLiteral("Error while loading stats."); }
inline QString downloads(qint64 n) { return QStringLiteral("Downloads: %1").arg(n); }
inline QString traffic(const QString& bytes) { return QStringLiteral("Traffic: %1").arg(bytes); }
inline QString shareUrl() { return QStringLiteral("Share URL"); }
inline QString deleteFromHistory() { return QStringLiteral("Delete from History"); }

// After a copy.
inline QString urlCopiedStatus() { return QStringLiteral("URL copied to clipboard!"); }
inline QString urlCopied() { return QStringLiteral("URL has been copied to clipboard!"); }
inline QString directUrlCopied() { return QStringLiteral("Direct URL has been copied to clipboard!"); }
inline QString markdownCopiedStatus() { return QStringLiteral("Markdown copied to clipboard!"); }
inline QString markdownCopied() { return QStringLiteral("Markdown has been copied to clipboard!"); }
inline QString imageCopiedStatus() { return QStringLiteral("Image copied to clipboard!"); }
inline QString imageCopied() { return QStringLiteral("Image has been copied to clipboard!"); }
inline QString restrictedUrlCopied() { return QStringLiteral("Access-restricted URL copied to clipboard!"); }

// Records made before direct links were kept.
inline QString directUrlUnavailable() {
    return QStringLiteral("Copy Direct URL is only available for uploads made with Skyvessel 3.7 or later.");
}
inline QString markdownUnavailable() {
    return QStringLiteral("Copy Markdown is only available for uploads made with Skyvessel 3.7 or later.");
}
inline QString restrictedUrlUnavailable() {
    return QStringLiteral("This feature is only available for uploads made with Skyvessel 3.7 or later.");
}
inline QString ok() { return QStringLiteral("OK"); }

} // namespace sv::listhistorymenutexts
