#pragma once

// Images encoded with their resolution embedded, so that they show at their on-screen size:
// PNG with a pHYs chunk (pixels per metre), JPEG at quality 100 with a JFIF header (version
// 1.02, baseline, density round(dpi) per inch, at least 1) and an EXIF/TIFF resolution (dpi per
// inch). An empty result when the image is null or the encoding fails. Safe on any thread.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace sv {

// A picture moved in is encoded without a copy of its pixels.
QByteArray pngDataWithEmbeddedDPI(QImage image, double dpi);
QByteArray jpgDataWithEmbeddedDPI(const QImage& image, double dpi);
// JPEG when the extension is "jpg" in any case (and "jpeg" when `acceptJpeg`), else PNG.
bool isJpegExtension(const QString& extension, bool acceptJpeg = true);
QByteArray imageDataWithEmbeddedDPI(const QImage& image, double dpi, bool jpeg);
// The JFIF density for a resolution: rounded half away from zero, 1 below 2, at most 65535.
int jfifDensity(double dpi);
// The resolution pictures are handed out at: 72 × the primary screen's scale; 72 without a
// screen (or without a GUI application). Main thread.
double mainScreenDpi();

} // namespace sv
