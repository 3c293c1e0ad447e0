#pragma once

// Opening a capture or an image for annotation: the built-in editors (`annotate_app` 0, and 9
// for the older window) or another desktop application (1 the default application for the
// file's type, 2 to 8 the desktop entry stored for that id), with the failure alert of the
// choice and its one-time hint. The built-in editors' upload writes the rendering to a new file
// of its own in the support folder, in the format its name says, and uploads only that file.

#include "platform/Error.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace sv {

// The editor windows; the annotation editor installs its own, a stand-in until then.
class AnnotationEditors {
public:
    // Called with the rendered image when the user uploads; `done(true)` once the upload started
    // (the window then closes), `done(false)` to stay open. `done` runs on the main thread,
    // possibly on a later turn of the event loop.
    using UploadCallback =
        std::function<void(const QImage& rendered, std::function<void(bool started)> done)>;
    virtual ~AnnotationEditors() = default;
    // The newer editor, titled "Annotate " + `filename`; `pretty` preselects the framed backdrop.
    virtual void openEditor(const QImage& image, UploadCallback upload, const QString& filename,
                            bool pretty) = 0;
    // The older annotation window on the file.
    virtual void openLegacyEditor(const QImage& image, const QString& path) = 0;
};

// What opens files in other applications (tests record instead).
class AnnotationApps {
public:
    virtual ~AnnotationApps() = default;
    virtual Status openWithDefaultApplication(const QString& path) = 0;
    virtual Status launchDesktopEntry(const QString& entry, const QString& path) = 0;
    static std::shared_ptr<AnnotationApps> desktop();
};

class AnnotationLaunch {
public:
    struct Choice {
        int id;
        const char* failureTitle;
        const char* failureText;
        const char* hintTitle;
        const char* hintText;
        const char* hintFlag;
    };
    // Ids 1 to 8; nullptr for any other.
    static const Choice* choice(qint64 id);
    // The setting naming the desktop entry of ids 2 to 8.
    static QString desktopEntryKey(qint64 id);

    // The pieces: shared ones unless set.
    static void setEditors(std::shared_ptr<AnnotationEditors> editors);
    static std::shared_ptr<AnnotationEditors> editors();
    static void setApps(std::shared_ptr<AnnotationApps> apps);
    // How an edited image is uploaded: (path, screenshot) to the upload engine.
    static void setUploader(std::function<void(const QString& path)> uploader);

    // By `annotate_app` (main thread).
    static void actuallyAnnotateWith(const QString& path, const QImage& image);
    static void skyvesselAnnotationWith(const QString& path, const QImage& image,
                                        bool legacy = false, bool pretty = false);
    // The upload of the older window: the rendering written to a new file of the support folder
    // named after `path`, then uploaded. False (nothing uploaded) when the image is invalid or
    // the write failed; the caller tells the user (the reason is logged).
    static bool uploadRendered(const QString& path, const QImage& rendered, double dpi);
    // The same with the encoding and the write on a global queue; `done` on the main thread. A
    // failure shows a warning naming its reason.
    static void uploadRenderedLater(const QString& path, const QImage& rendered, double dpi,
                                    std::function<void(bool started)> done);
    // The rendering written to its new file (any thread): the file's path.
    static Result<QString> writeRendered(const QString& path, const QImage& rendered, double dpi);
};

} // namespace sv
