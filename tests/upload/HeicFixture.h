#pragma once

// HEIC fixtures made in the test with libheif's encoder, so no binary file is committed.

#include <QFile>
#include <QImage>
#include <QString>
#include <cstring>
#include <libheif/heif.h>

namespace sv::test {

// Encodes `image` as HEIC with libheif, the transformation stored as irot/imir boxes.
inline bool writeHeic(const QString& path, const QImage& image,
               heif_orientation orientation = heif_orientation_normal) {
    heif_init(nullptr);
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* heif = nullptr;
    bool ok =
        heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
            heif_error_Ok &&
        heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &heif)
                .code == heif_error_Ok &&
        heif_image_add_plane(heif, heif_channel_interleaved, pixels.width(), pixels.height(), 8)
                .code == heif_error_Ok;
    if (ok) {
        heif_encoder_set_lossy_quality(encoder, 95);
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(heif, heif_channel_interleaved, &stride);
        const int rowBytes = pixels.width() * (alpha ? 4 : 3);
        for (int y = 0; y < pixels.height(); ++y)
            memcpy(plane + y * stride, pixels.constScanLine(y), rowBytes);
        heif_encoding_options* options = heif_encoding_options_alloc();
        options->image_orientation = orientation;
        ok = heif_context_encode_image(context, heif, encoder, options, nullptr).code ==
                 heif_error_Ok &&
             heif_context_write_to_file(context, QFile::encodeName(path).constData()).code ==
                 heif_error_Ok;
        heif_encoding_options_free(options);
    }
    if (heif)
        heif_image_release(heif);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

} // namespace sv::test
