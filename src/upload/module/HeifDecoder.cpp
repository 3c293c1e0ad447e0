// The HEIC module: pictures decoded with libheif.
#include "platform/ModuleHost.h"
#include "upload/HeifDecoderModule.h"
#include "upload/UploadConversions.h"

#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <libheif/heif.h>
#include <memory>
#include <mutex>

namespace sv {

namespace {

using conversions::kErrorDomain;
using conversions::kUnreadableImage;

// libheif loads its decoder plug-ins in heif_init; it is never undone, the process may decode
// again at any time.
void ensureHeifInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

Error unreadable(const QString& source, const char* detail) {
    return makeError(kErrorDomain, kUnreadableImage,
                     QStringLiteral("The image \"%1\" could not be read as HEIC: %2")
                         .arg(source, QString::fromUtf8(detail ? detail : "unknown error")),
                     {{QStringLiteral("path"), source}});
}

QColorSpace colorSpaceOf(const heif_image_handle* handle) {
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0)
        return {};
    QByteArray profile(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
        return {};
    return QColorSpace::fromIccProfile(profile);
}

// The primary image as decoded by libheif, rotated and mirrored as the file says.
Result<QImage> decodePrimaryImage(const QString& source) {
    ensureHeifInitialised();
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        return unreadable(source, "out of memory");
    heif_error error =
        heif_context_read_from_file(context.get(), QFile::encodeName(source).constData(), nullptr);
    if (error.code != heif_error_Ok)
        return unreadable(source, error.message);

    heif_image_handle* rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (error.code != heif_error_Ok)
        return unreadable(source, error.message);
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);

    const bool hasAlpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    std::unique_ptr<heif_decoding_options, decltype(&heif_decoding_options_free)> options(
        heif_decoding_options_alloc(), &heif_decoding_options_free);
    if (options) {
        options->ignore_transformations = 0;
        options->convert_hdr_to_8bit = 1;
    }
    heif_image* rawImage = nullptr;
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                              hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                              options.get());
    if (error.code != heif_error_Ok)
        return unreadable(source, error.message);
    std::unique_ptr<heif_image, ImageDeleter> image(rawImage);

    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || width <= 0 || height <= 0 || stride <= 0)
        return unreadable(source, "no pixels were decoded");

    // The wrapper does not own libheif's buffer: copy before the image is released.
    QImage decoded = QImage(pixels, width, height, stride,
                            hasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888)
                         .copy();
    if (decoded.isNull())
        return unreadable(source, "out of memory");
    if (hasAlpha) {
        // JPEG has no transparency: transparent areas become white rather than whatever colour
        // the transparent pixels happen to hold.
        QImage flattened(decoded.size(), QImage::Format_RGB32);
        flattened.fill(Qt::white);
        QPainter painter(&flattened);
        painter.drawImage(0, 0, decoded);
        painter.end();
        decoded = flattened;
    }
    if (const QColorSpace space = colorSpaceOf(handle.get()); space.isValid())
        decoded.setColorSpace(space);
    return decoded;
}

const HeifDecoderModule kTable{&decodePrimaryImage};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
