#pragma once

// What the landing-page settings show of a design: the design filled with sample values (a
// picture of the application beside "Sample File.png", 175 KB, today's date), and the picture of
// a custom design kept for its row, cut from the top of the rendered page.

#include <QImage>
#include <QSize>
#include <QString>

namespace sv::landingpreview {

// The rendered page's top-left corner kept as a design's picture, in points.
inline constexpr QSize kPictureSize{400, 252};
// The size of a built-in template's preview, in points.
inline constexpr QSize kPopoverSize{500, 360};
// The size the page is rendered at when its picture is taken without an editor.
inline constexpr QSize kSnapshotViewport{640, 480};

// The Landing Page page's samples: "__FILESIZE__", "__FILENAME__", "__PREVIEWURL__",
// "__PREVIEW__", "__FILETYPE__", "__SHAREDATE__" and "__UNIXSHAREDATE__", in this order;
// "__PATH__" and "__LANDINGPAGEURL__" stay.
QString preparePreviewHTML(const QString& html);
// The older pane's samples: the same but for "Screenshot.png" and its own picture, and
// "__PREVIEWURL__" stays as well.
QString prepareOlderPreviewHTML(const QString& html);

// The sample pictures' files (written to the private temporary folder on first use; empty when
// that folder cannot be made). The previews carry them inline, as data addresses.
QString sampleImagePath();
QString olderSampleImagePath();

// A picture of `size` points holding the top-left part of `source` (drawn at its own device
// pixel ratio), one pixel a point; transparent where the source is smaller.
QImage cropImageFromTop(const QImage& source, QSize size = kPictureSize);

} // namespace sv::landingpreview
