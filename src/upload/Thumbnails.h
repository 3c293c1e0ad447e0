#pragma once

// The previews of a finished upload: a medium preview file in the application folder
// ("<identifier>-medium.png", read by the history windows and the popover) and a small JPEG for
// the history record; and the removal of temporary files the upload made. The caller runs the
// upload's clean-up afterwards.

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace sv {

struct ThumbnailRequest {
    QString path;                  // the uploaded file
    QString identifier;            // the payload's identifier; names the medium preview
    bool screenshot = false;       // a temporary capture, removed after its previews are written
    bool removeScreenshot = false; // accepted; changes nothing here
    bool isVideo = false;
    QString previewFilePath; // a preview made for the upload; used and removed when it exists
    bool doNotRemove = false;
};

struct ThumbnailResult {
    QString mediumPreviewPath; // empty when none was written
    QByteArray previewImage;   // the small JPEG for the history record; empty for PDFs
    bool sourceRemoved = false;
};

class Thumbnails {
public:
    Thumbnails() = delete;

    // Writes the previews of `request` and removes a temporary capture. A movie needs the
    // `ffmpeg` program (its frame is taken in a child process, so call this off the main
    // thread for movies); without it the movie gets no previews and a log line says why.
    static ThumbnailResult makeThumbnail(const ThumbnailRequest& request);

    // Removes `path` when it is a file inside the application folder, judged on canonical
    // paths; anything else (outside, through a link pointing out, a look-alike folder name) is
    // left alone. True when the file was removed.
    static bool removeTemporaryFile(const QString& path);
    // The same rule for what an upload leaves behind: a file, or a staged folder with its
    // contents, inside the application folder, the staging folder or the private temporary
    // folder (encrypted copies, shares).
    static bool removeUploadLeftover(const QString& path);

    // <application folder><identifier>-medium.png ("" when the folder is unavailable).
    static QString mediumPreviewPath(const QString& identifier);
    // The preview sizes in points for an image of `size`: 92 and 460 wide, the height in
    // proportion (single precision).
    static QSizeF smallPreviewSize(const QSize& size);
    static QSizeF mediumPreviewSize(const QSize& size);
    // The bitmap size of a preview: both sides rounded to the nearest pixel, at least 1.
    static QSize pixelSize(const QSizeF& points);
};

} // namespace sv
