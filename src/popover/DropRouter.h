#pragma once

// What a drop on one of the drop targets does, decided without touching anything: the status
// item's icon, the drop zone (and the large-type window, whose content is the zone's) and the
// older plain drop view. The input is what the drag carried when it ended (the local paths of its
// `text/uri-list` in order, its text, a link, image data), the keys held at the end (Alt for
// Option, Ctrl for Command) and whether it ended over the target; the actions go to a sink: the
// first file to the upload engine with the per-upload overrides and the batch's size, the rest
// to the waiting list in one go, several files into one archive when asked, a link or a text to
// the shortener, the web image to a file of its own, the chooser when Ctrl was held.

#include "upload/UploadEnvironment.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sv {

enum class DropTarget { StatusItem, Zone, Legacy };

struct DropInput {
    DropTarget target = DropTarget::StatusItem;
    QStringList paths;      // local files of the drag, in order
    QString text;           // its text; empty: none
    int textItems = 0;      // how many items carry text (a drag of two texts does nothing)
    QString url;            // a link that is not a local file; empty: none
    QByteArray imageData;   // an image dragged with the link (from a web page)
    bool alt = false;       // Option: the uploads skip the landing page
    bool ctrl = false;      // Command: ask for the connection first
    bool overTarget = true; // the drag ended over the target
    // The settings that take part.
    bool zipMultipleFiles = false;
    bool alwaysIgnoreAltWhenDragging = false;
};

// The overrides one drop hands to its uploads: the chooser's connection and values, or none.
struct DropOverrides {
    QString connectionKey; // empty: the engine's own choice
    std::optional<bool> forceLandingPage;
    std::optional<bool> forceUrlShortener;
    std::optional<bool> forceAutomaticDeletion;
    std::optional<QDateTime> forceExpiryDate;
    std::optional<bool> forceEncryption;

    static DropOverrides from(const ConnectionChooserSelection& choice);
};

// Where the actions go; the application's sink performs them, svtool's records them.
class DropSink {
public:
    virtual ~DropSink() = default;
    virtual bool exists(const QString& path) = 0;
    virtual void updateMenuBarIcon() = 0;
    virtual void setOmitLandingPage() = 0;
    // Answered once: a selection, or one with an empty key when dismissed.
    virtual void showConnectionChooser(ConnectionChooserCallback callback) = 0;
    // A new upload of `path`; `numberOfUploads` 0 leaves the engine's default.
    virtual void upload(const QString& path, const DropOverrides& overrides,
                        qint64 numberOfUploads) = 0;
    // Appended to the waiting list, in order, in one write.
    virtual void enqueue(const QStringList& paths) = 0;
    // Packed into one archive ("Creating Archive..." meanwhile) and uploaded with 1 upload.
    virtual void uploadArchive(const QStringList& paths, const DropOverrides& overrides) = 0;
    // `largeType`: the short link is shown in large type (the status item's callback).
    virtual void shorten(const QString& text, bool base64, bool largeType) = 0;
    // The image written as "web-<10 letters and digits>.png" in the application folder; its
    // path, or empty when it could not be read or written.
    virtual QString writeWebImage(const QByteArray& data) = 0;
    virtual void track(const QString& event) = 0;
};

namespace droprouter {

// The end step and the perform step of one drop. With Ctrl on the status item or the zone the
// perform step runs in the chooser's answer (nothing when it is dismissed).
void route(const DropInput& input, DropSink& sink);

// The perform step alone, with these overrides; `forcedPath` (status item only) is uploaded in
// place of what the drag carried when it exists.
void perform(const DropInput& input, const DropOverrides& overrides, const QString& forcedPath,
             DropSink& sink);

// Whether a text reads as a link with a path ("https://x/a", "/home/a.png", "a"): such a text
// is shortened.
bool hasUrlPath(const QString& text);

} // namespace droprouter

} // namespace sv
