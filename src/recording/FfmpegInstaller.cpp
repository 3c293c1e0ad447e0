#include "recording/FfmpegInstaller.h"

#include "platform/AlertService.h"
#include "platform/Crypto.h"
#include "platform/Dispatch.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "recording/FfmpegLocator.h"

#include <QFile>
#include <QUrl>
#include <cstdio>
#include <unistd.h>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.Ffmpeg");

Error installError(int code, const QString& message) {
    return makeError(kDomain, code, message);
}

} // namespace

QString ffmpegDownloadUrlKey(const QString& architecture) {
    return QStringLiteral("ffmpegDownloadURL_") + architecture;
}

QString ffmpegDownloadDigestKey(const QString& architecture) {
    return QStringLiteral("ffmpegDownloadSHA256_") + architecture;
}

FfmpegInstaller& FfmpegInstaller::shared() {
    static FfmpegInstaller installer;
    return installer;
}

FfmpegDownloadSource FfmpegInstaller::sourceForThisMachine() {
    FfmpegDownloadSource source;
    source.architecture =
        FfmpegLocator::isArm64() ? QStringLiteral("arm64") : QStringLiteral("x86_64");
    const UserDefaults& defaults = UserDefaults::standard();
    source.url = defaults.stringForKey(ffmpegDownloadUrlKey(source.architecture));
    source.sha256 = defaults.stringForKey(ffmpegDownloadDigestKey(source.architecture)).toLower();
    return source;
}

Result<QString> FfmpegInstaller::install(const FfmpegDownloadSource& source,
                                         const CancelToken& cancel) {
    const QUrl url(source.url);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return installError(1, QStringLiteral("FFmpeg is only downloaded over https; the location "
                                              "\"%1\" is not an https address.")
                                   .arg(source.url));
    const QByteArray expected = source.sha256.trimmed().toLower().toLatin1();
    if (expected.size() != 64 || QByteArray::fromHex(expected).toHex() != expected)
        return installError(2, QStringLiteral("FFmpeg cannot be installed without the SHA-256 "
                                              "digest of the download."));
    const QString destination = FfmpegLocator::installedPath();
    if (destination.isEmpty())
        return installError(3, QStringLiteral("The application folder cannot be created."));
    const QString temporary = destination + QStringLiteral(".download-%1").arg(getpid());
    QFile::remove(temporary);

    HttpRequest request("GET", source.url);
    request.downloadPath = temporary;
    request.redirects = RedirectPolicy::Never;
    request.cancel = cancel;
    request.progress = [](const TransferProgress& p) {
        return p.downloaded <= kMaximumFfmpegDownloadBytes &&
               p.downloadTotal <= kMaximumFfmpegDownloadBytes;
    };
    auto response = HttpClient().perform(request);
    if (!response) {
        QFile::remove(temporary);
        SV_LOG_ERROR(QStringLiteral("Failed to download ffmpeg-static: %1")
                         .arg(response.error().toString()));
        return response.error();
    }
    SV_LOG_INFO(QStringLiteral("Downloaded ffmpeg-static to: %1").arg(temporary));
    if (response->status != 200) {
        QFile::remove(temporary);
        return installError(4, QStringLiteral("The FFmpeg download failed: the server answered "
                                              "with status %1.")
                                   .arg(response->status));
    }
    QFile file(temporary);
    if (!file.open(QIODevice::ReadOnly)) {
        QFile::remove(temporary);
        return installError(5, QStringLiteral("The downloaded FFmpeg cannot be read."));
    }
    crypto::Digest digest(crypto::DigestAlgorithm::Sha256);
    qint64 size = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 20);
        size += chunk.size();
        digest.update(chunk);
    }
    file.close();
    const QByteArray actual = digest.final().toHex();
    if (size > kMaximumFfmpegDownloadBytes || actual != expected) {
        QFile::remove(temporary);
        SV_LOG_ERROR(QStringLiteral("ffmpeg download rejected: SHA-256 %1, expected %2 (%3 bytes)")
                         .arg(QString::fromLatin1(actual), QString::fromLatin1(expected))
                         .arg(size));
        return installError(6, QStringLiteral("The downloaded FFmpeg does not match its expected "
                                              "SHA-256 digest and was deleted."));
    }
    SV_LOG_INFO(QStringLiteral("moving %1 to %2").arg(temporary, destination));
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther;
    if (!QFile::setPermissions(temporary, mode) ||
        std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(temporary);
        return installError(7, QStringLiteral("FFmpeg cannot be put into %1.").arg(destination));
    }
    return destination;
}

void FfmpegInstaller::setProgressPresenter(std::shared_ptr<FfmpegProgressPresenter> presenter) {
    std::lock_guard lock(m_mutex);
    m_presenter = std::move(presenter);
}

bool FfmpegInstaller::isDownloading() const {
    std::lock_guard lock(m_mutex);
    return m_task.has_value();
}

void FfmpegInstaller::cancel() {
    std::lock_guard lock(m_mutex);
    if (m_task)
        m_task->cancel();
    m_task.reset();
}

void FfmpegInstaller::downloadAndInstallFfmpegToAppSupportDirectory(
    std::optional<FfmpegDownloadSource> chosen, std::function<void(Status)> done) {
    const FfmpegDownloadSource source = chosen.value_or(sourceForThisMachine());
    CancelToken token;
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_task)
            m_task->cancel();
        m_task = token;
        generation = ++m_generation;
    }
    dispatch::global(dispatch::QoS::Default, [this, source, token, generation, done] {
        auto installed = install(source, token);
        dispatch::main([this, installed, generation, done] {
            std::shared_ptr<FfmpegProgressPresenter> presenter;
            {
                std::lock_guard lock(m_mutex);
                if (generation == m_generation)
                    m_task.reset();
                presenter = m_presenter;
            }
            if (presenter)
                presenter->close();
            auto alerts = AlertService::shared();
            if (!installed) {
                alerts->show(Alert{installed.error().message,
                                   QString(),
                                   {QStringLiteral("OK")},
                                   AlertStyle::Warning,
                                   QString(),
                                   QStringLiteral("ffmpegInstallFailed")});
                if (done)
                    done(installed.error());
                return;
            }
            NotificationCenter::defaultCenter().post(kFfmpegInstallationStatusUpdate);
            alerts->show(Alert{QStringLiteral("FFmpeg has been successfully installed."),
                               QString(),
                               {QStringLiteral("OK")},
                               AlertStyle::Informational,
                               QString(),
                               QStringLiteral("ffmpegInstalled")});
            if (done)
                done(Status());
        });
    });
}

void FfmpegInstaller::installStaticFfmpeg() {
    auto alerts = AlertService::shared();
    if (sourceForThisMachine().url.isEmpty()) {
        // No pinned download is configured: the system's packages are the way.
        alerts->show(Alert{QStringLiteral("FFmpeg is not installed"),
                           QStringLiteral("FFmpeg is required for GIF screen recordings and faster "
                                          "video conversion. Please install it with your "
                                          "distribution's packages (for example \"sudo apt "
                                          "install ffmpeg\") and try again."),
                           {QStringLiteral("OK")},
                           AlertStyle::Informational,
                           QString(),
                           QStringLiteral("ffmpegInstallManually")});
        return;
    }
    alerts->show(
        Alert{QStringLiteral("Please Read Carefully"),
              QStringLiteral("FFmpeg is a free and open-source multimedia tool and is required for "
                             "GIF screen recordings and faster video conversion. By clicking "
                             "install, you agree that Skyvessel downloads and installs a pre-built "
                             "FFmpeg application from GitHub. Please note that the source of this "
                             "FFmpeg application is not affiliated with Skyvessel."),
              {QStringLiteral("Agree & Install"), QStringLiteral("Cancel"),
               QStringLiteral("Learn More")},
              AlertStyle::Informational,
              QString(),
              QStringLiteral("ffmpegConsent")},
        [this](const AlertResponse& response) {
            if (response.buttonIndex == 1)
                return;
            if (response.buttonIndex == 2) {
                UrlOpener::shared()->openLink(UserDefaults::standard().stringForKey(kFfmpegHelpArticleKey));
                return;
            }
            std::shared_ptr<FfmpegProgressPresenter> presenter;
            {
                std::lock_guard lock(m_mutex);
                presenter = m_presenter;
            }
            if (presenter)
                presenter->show(QStringLiteral("Installing FFmpeg…"),
                                QStringLiteral("Please wait while FFmpeg is downloaded and "
                                               "installed."),
                                [this] { cancel(); });
            downloadAndInstallFfmpegToAppSupportDirectory();
        });
}

} // namespace sv
