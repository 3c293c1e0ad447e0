#pragma once

// Downloads a prebuilt static ffmpeg for this machine's processor into the application folder,
// with the user's consent. Nothing is downloaded and run unchecked: the location must be https
// (no redirect is followed), the body is capped in size, a pinned SHA-256 digest is required
// and checked on a temporary file in the application folder, which only then becomes
// "<application folder>ffmpeg" with mode 0744. The locations and digests are settings, empty by
// default; without them the user is told how to install ffmpeg with the system's packages.

#include "platform/CancelToken.h"
#include "platform/Error.h"
#include "platform/NotificationNames.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace sv {

inline const QString& kFfmpegInstallationStatusUpdate = notes::FfmpegInstallationStatusUpdate;

inline const QString kFfmpegHelpArticleKey = QStringLiteral("ffmpegHelpArticleURL");
inline constexpr qint64 kMaximumFfmpegDownloadBytes = 256LL * 1024 * 1024;

struct FfmpegDownloadSource {
    QString architecture; // "arm64" or "x86_64"
    QString url;
    QString sha256; // lower-case hex
};

// The settings that hold a source: "ffmpegDownloadURL_<arch>" and "ffmpegDownloadSHA256_<arch>".
QString ffmpegDownloadUrlKey(const QString& architecture);
QString ffmpegDownloadDigestKey(const QString& architecture);

// Shows the progress of an installation and offers to cancel it; the application installs a
// window, headless runs have none.
class FfmpegProgressPresenter {
public:
    virtual ~FfmpegProgressPresenter() = default;
    // The title of the button that calls `cancel`.
    static QString cancelTitle() { return QStringLiteral("Cancel"); }
    virtual void show(const QString& title, const QString& text, std::function<void()> cancel) = 0;
    virtual void close() = 0;
};

class FfmpegInstaller {
public:
    static FfmpegInstaller& shared();

    static FfmpegDownloadSource sourceForThisMachine();
    // The checks and the installation on the calling thread; the installed path.
    static Result<QString> install(const FfmpegDownloadSource& source, const CancelToken& cancel);

    void setProgressPresenter(std::shared_ptr<FfmpegProgressPresenter> presenter);
    // Asks for consent, then downloads and installs while the progress is shown (main thread).
    void installStaticFfmpeg();
    // Starts (or restarts) the download; the end (alerts, FfmpegInstallationStatusUpdate) runs on
    // the main queue, then `done` with the result.
    void downloadAndInstallFfmpegToAppSupportDirectory(
        std::optional<FfmpegDownloadSource> source = std::nullopt,
        std::function<void(Status)> done = {});
    void cancel();
    bool isDownloading() const;

private:
    mutable std::mutex m_mutex;
    std::optional<CancelToken> m_task;
    quint64 m_generation = 0;
    std::shared_ptr<FfmpegProgressPresenter> m_presenter;
};

} // namespace sv
