#include "upload/Thumbnails.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "store/services/PDFHelper.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <cmath>

namespace sv {

namespace {

constexpr double kSmallWidth = 92;
constexpr double kMediumWidth = 460;
// The page of a PDF preview is drawn within this box: an A4 page at its own size.
constexpr double kPdfPreviewSide = 842;

QSizeF scaledToWidth(const QSize& size, double width) {
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    const double height = width / double(size.width()) * double(size.height());
    return QSizeF(width, double(static_cast<float>(height)));
}

QImage scaled(const QImage& image, double width, Qt::TransformationMode mode) {
    const QSize target = Thumbnails::pixelSize(scaledToWidth(image.size(), width));
    return image.scaled(target, Qt::IgnoreAspectRatio, mode);
}

QByteArray encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        SV_LOG_ERROR(QStringLiteral("thumbnails: unable to write %1").arg(path));
        return false;
    }
    return file.write(bytes) == bytes.size();
}

QByteArray smallPreview(const QImage& image) {
    // JPEG quality 50 for compression factor 0.5; JPEG has no alpha, so transparency becomes white.
    QImage small = scaled(image, kSmallWidth, Qt::FastTransformation);
    if (small.hasAlphaChannel()) {
        QImage flat(small.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x) {
                const QColor c = small.pixelColor(x, y);
                const double a = c.alphaF();
                flat.setPixelColor(x, y,
                                   QColor::fromRgbF(c.redF() * a + (1 - a),
                                                    c.greenF() * a + (1 - a),
                                                    c.blueF() * a + (1 - a)));
            }
        small = flat;
    }
    const QByteArray jpeg = encode(small, "jpeg", 50);
    SV_LOG_INFO(QStringLiteral("Compressed preview to size: %1").arg(jpeg.size()));
    return jpeg;
}

// The frame at 1/60 second at its display size (ffmpeg applies the rotation of the track).
QImage movieFrame(const QString& path) {
    const QString ffmpeg = ProcessRunner::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        SV_LOG_INFO(
            QStringLiteral("thumbnails: ffmpeg is not installed, no preview for %1").arg(path));
        return {};
    }
    ProcessRequest request;
    request.program = ffmpeg;
    request.arguments = {QStringLiteral("-nostdin"),
                         QStringLiteral("-v"),
                         QStringLiteral("error"),
                         QStringLiteral("-ss"),
                         QStringLiteral("0.016667"),
                         QStringLiteral("-i"),
                         path,
                         QStringLiteral("-frames:v"),
                         QStringLiteral("1"),
                         QStringLiteral("-f"),
                         QStringLiteral("image2pipe"),
                         QStringLiteral("-c:v"),
                         QStringLiteral("png"),
                         QStringLiteral("-")};
    request.timeout = std::chrono::seconds(30);
    const auto result = ProcessRunner::run(request);
    if (!result || !result->succeeded()) {
        SV_LOG_ERROR(QStringLiteral("thumbnails: no frame from %1: %2")
                         .arg(path, result ? QString::fromUtf8(result->standardError).trimmed()
                                           : result.error().message));
        return {};
    }
    return QImage::fromData(result->standardOutput, "PNG");
}

void removeSource(const QString& path, const QString& why) {
    SV_LOG_INFO(why.arg(path));
    QFile file(path);
    if (!file.remove())
        SV_LOG_INFO(QStringLiteral("Unable to remove screenshot: %1").arg(file.errorString()));
}

} // namespace

QSizeF Thumbnails::smallPreviewSize(const QSize& size) {
    return scaledToWidth(size, kSmallWidth);
}

QSizeF Thumbnails::mediumPreviewSize(const QSize& size) {
    return scaledToWidth(size, kMediumWidth);
}

QSize Thumbnails::pixelSize(const QSizeF& points) {
    return QSize(std::max(1, int(std::lround(points.width()))),
                 std::max(1, int(std::lround(points.height()))));
}

QString Thumbnails::mediumPreviewPath(const QString& identifier) {
    auto folder = paths::applicationFolder();
    if (!folder || identifier.isEmpty() || identifier.contains(QLatin1Char('/')))
        return {};
    return QStringLiteral("%1%2-medium.png").arg(*folder, identifier);
}

ThumbnailResult Thumbnails::makeThumbnail(const ThumbnailRequest& request) {
    ThumbnailResult result;
    QString source = request.path;
    bool usedPreviewFile = false;
    if (!request.previewFilePath.isEmpty() && QFileInfo(request.previewFilePath).isFile()) {
        source = request.previewFilePath;
        usedPreviewFile = true;
    }
    SV_LOG_INFO(QStringLiteral("thumbnails: generating thumbnail for item %1 from URL: %2")
                    .arg(request.identifier, source));
    const QString medium = mediumPreviewPath(request.identifier);
    if (medium.isEmpty()) {
        SV_LOG_ERROR(
            QStringLiteral("thumbnails: no place for the preview of %1").arg(request.identifier));
        return result;
    }

    if (request.isVideo) {
        const QImage frame = movieFrame(source);
        if (frame.isNull())
            return result;
        if (writeFile(medium, encode(frame, "png")))
            result.mediumPreviewPath = medium;
        result.previewImage = smallPreview(frame);
        return result;
    }

    if (QFileInfo(source).suffix().toUpper() == QLatin1String("PDF")) {
        const QImage page =
            PDFHelper::generatePDFPreviewFrom(source, 0, QSizeF(kPdfPreviewSide, kPdfPreviewSide));
        if (page.isNull()) {
            SV_LOG_ERROR(QStringLiteral("Error reading pdf: %1").arg(source));
            return result;
        }
        // JPEG data under the ".png" name: the readers of the preview go by its content.
        if (writeFile(medium, encode(page, "jpeg")))
            result.mediumPreviewPath = medium;
        return result;
    }

    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return result;
    SV_LOG_INFO(QStringLiteral("thumbnails: valid image found at URL"));
    result.previewImage = smallPreview(image);
    const QImage mediumImage = scaled(image, kMediumWidth, Qt::SmoothTransformation);
    SV_LOG_INFO(QStringLiteral("thumbnails: writing to: %1").arg(medium));
    if (writeFile(medium, encode(mediumImage, "png")))
        result.mediumPreviewPath = medium;

    if (request.screenshot && !request.doNotRemove) {
        removeSource(source,
                     QStringLiteral("Removing %1 because it was a temporary screenshot file"));
        result.sourceRemoved = !QFileInfo::exists(source);
    }
    if (usedPreviewFile && QFileInfo::exists(source)) {
        removeSource(source,
                     QStringLiteral("Removing %1 because it was a temporary screenshot file "
                                    "and was forcefully deleted"));
        result.sourceRemoved = !QFileInfo::exists(source);
    }
    return result;
}

namespace {

// True when the entry `path` itself lies strictly inside `folder` (its own folder resolved) and,
// for a link, what it points to as well: a link in the folder pointing out, or one outside
// pointing in, is not ours.
bool entryInside(const QString& path, const QString& folder) {
    const QFileInfo info(path);
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString entry = parent + QLatin1Char('/') + info.fileName();
    QString root = QFileInfo(folder).canonicalFilePath();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return !parent.isEmpty() && root.size() >= 2 && entry.startsWith(root) &&
           paths::isInside(path, folder);
}

bool removeEntry(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        SV_LOG_INFO(QStringLiteral("removing: %1").arg(path));
        return QDir(path).removeRecursively();
    }
    SV_LOG_INFO(QStringLiteral("removing temporary file: %1").arg(path));
    QFile file(path);
    if (!file.remove()) {
        SV_LOG_ERROR(QStringLiteral("Error: %1").arg(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

bool Thumbnails::removeTemporaryFile(const QString& path) {
    const QFileInfo info(path);
    auto folder = paths::applicationFolder();
    if (path.isEmpty() || !info.exists() || info.isDir() || !folder || !entryInside(path, *folder))
        return false;
    return removeEntry(path);
}

// A folder's archive is made in a folder of its own, a 32-character random name in the
// application folder; once the archive is gone that folder goes too, when nothing else is in it.
static void removeEmptyArchiveFolder(const QString& removedPath, const QString& application) {
    static const QRegularExpression archiveFolderName(QStringLiteral("^[A-Za-z0-9]{32}$"));
    const QFileInfo parent(QFileInfo(removedPath).absolutePath());
    if (!archiveFolderName.match(parent.fileName()).hasMatch() || parent.isSymLink() ||
        QFileInfo(parent.absolutePath()).canonicalFilePath() !=
            QFileInfo(application).canonicalFilePath())
        return;
    if (QDir().rmdir(parent.absoluteFilePath()))
        SV_LOG_INFO(
            QStringLiteral("removing the empty archive folder %1").arg(parent.absoluteFilePath()));
}

// A folder of one upload in the staging folder (a fresh folder beside a file that stays, the
// chooser's renamed copy) goes once the file in it is gone, when nothing else is in it.
static void removeEmptyUploadFolder(const QString& removedPath, const QString& staging) {
    const QFileInfo parent(QFileInfo(removedPath).absolutePath());
    if (parent.isSymLink() || QFileInfo(parent.absolutePath()).canonicalFilePath() !=
                                  QFileInfo(staging).canonicalFilePath())
        return;
    QDir().rmdir(parent.absoluteFilePath());
}

bool Thumbnails::removeUploadLeftover(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return false;
    auto application = paths::applicationFolder();
    auto temporary = paths::temporaryFolder();
    auto staging = paths::stagingFolder();
    const bool inApplication = application && entryInside(path, *application);
    const bool inStaging = staging && entryInside(path, *staging);
    const bool ours =
        inApplication || inStaging || (temporary && entryInside(path, *temporary));
    if (!ours || !removeEntry(path))
        return false;
    if (inApplication)
        removeEmptyArchiveFolder(path, *application);
    if (inStaging)
        removeEmptyUploadFolder(path, *staging);
    return true;
}

} // namespace sv
