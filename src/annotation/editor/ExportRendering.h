#pragma once

// The finished picture of an editor: the image with its visible items in their finished look, in
// the canvas's layer order (the spotlight dim over everything below the first highlight and over
// the effects above it), on the backdrop when one is chosen, at one pixel per canvas point. Every
// hand-off (upload, share, copy, save, drag-out) goes through renderAnnotatedImage, synchronously
// at the moment of the user's action. Main thread only.

#include "annotation/canvas/Backdrops.h"
#include "annotation/editor/CanvasContent.h"
#include "platform/Error.h"
#include "store/services/ImageDpiEncoding.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <optional>

namespace sv {

class EditorState;

// The canvas layers with the magnifiers that have a zoom source (their reticles lie behind
// every item).
struct ExportLayers {
    CanvasLayers layers;
    QList<ShapeAnnotation> loupes;
};
ExportLayers exportLayers(const QList<ShapeAnnotation>& annotations);

// One item in its finished look (unselected, no handles), effects filtering `source`. The item
// is a fresh view with no picture of its own to wait for, so its blur, pixelation or magnifier is
// computed here and now: no placeholder ever reaches a finished picture.
void paintFinishedItem(QPainter& painter, const ShapeAnnotation& item, QSizeF canvasSize,
                       const std::optional<QImage>& source);

// The spotlight dim: black at clamp(dimOpacity, 0, 1) over the canvas with each highlight's
// standardised frame cut out (the inscribed ellipse for a circle highlight), antialiased.
void paintHighlightDimMask(QPainter& painter, const QList<ShapeAnnotation>& highlights,
                           QSizeF canvasSize, double dimOpacity);

// The image (clipped to the inner corner radius) under the six annotation layers, W × H.
void paintExportContent(QPainter& painter, EditorState& editor, QSizeF size);

// Where backdrops find their settings and pictures; the editor's stored settings and GNOME's
// desktop picture unless replaced (tests).
using BackdropEnvironmentProvider = std::function<BackdropEnvironment(EditorState&)>;
void setBackdropEnvironmentProvider(BackdropEnvironmentProvider provider);
BackdropEnvironment backdropEnvironment(EditorState& editor);

// The finished picture, originalImageSize in pixels, device pixel ratio 1; a pending trailing
// rebuild of the effect sources runs first. None when the canvas is empty. `realtime` false is
// the drag preview's request; every effect is computed at the call either way (upload, share,
// copy, save and the dragged file ask with true), so all of them hand on the same pixels.
std::optional<QImage> renderAnnotatedImage(EditorState& editor, bool realtime);

// Hands the finished picture to the editor's upload callback once; nothing without a picture.
void uploadAnnotatedImage(EditorState& editor);
// Puts the finished picture on the clipboard as image/png; false without a picture.
bool copyAnnotatedImage(EditorState& editor);

// The finished picture as a PNG carrying the screen's resolution, written atomically to `path`;
// an error with the reason otherwise, and nothing is left at `path`.
Status saveAnnotatedImage(EditorState& editor, const QString& path, double dpi);
// The file a save writes for the name chosen: the picture is PNG, so another picture suffix the
// user typed ("shot.jpg", "shot.jpg.png") is replaced by ".png" and a missing one added.
QString pngSavePath(const QString& path);
// Asks for a PNG file name ("Save annotated image as…", the editor's file name proposed) through
// the shared file panel and saves there; a failure is shown as an alert. `done` (optional) gets
// the path saved to (empty: cancelled or failed).
void showSavePanel(EditorState& editor, std::function<void(const QString& path)> done = {});

// The picture as a PNG at `dpi` written atomically to `path`; nothing is left there on failure.
Status savePngAtomically(QImage image, const QString& path, double dpi);
// A private copy of the picture as PNG at `dpi`: `<temporary>/drag-<random>/<name>.png` (folder
// 0700 made exclusively, file 0600). `replacePrevious` removes the folders of earlier copies
// first (a new drag); copies handed to other programs stay until removeDragFiles.
Result<QString> writePrivateImageCopy(const QImage& image, const QString& filename, double dpi,
                                      bool replacePrevious);
// Registers removeDragFiles for the application's exit (once).
void removeDragFilesAtExit();

// The file a drag carries (and "Open With…" / "E-mail" hand over): the finished picture as PNG at
// the screen's resolution in a new private folder `<temporary>/drag-<random>/<name>.png` (folder
// 0700, file 0600), the previous such folder removed first. An error leaves no file.
Result<QString> writeDragFile(EditorState& editor, double dpi);
// The file name a drag uses for the editor's `filename`: no "/", NUL or leading ".", at most 200
// bytes of UTF-8, "image" when nothing is left; ".png" added.
QString dragFileName(const QString& filename);
// Removes the folders of the private copies (the last editor closing, the application quitting).
void removeDragFiles();

} // namespace sv
