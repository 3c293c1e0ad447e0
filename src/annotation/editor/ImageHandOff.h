#pragma once

// What the share menu does with the picture rendered at its click: copy it, save it, open it with
// the desktop's default application or attach it to a new e-mail. The last two hand over a
// private copy (see writePrivateImageCopy). A failure is shown as an alert with its reason;
// success is silent. Main thread only.

#include "platform/Error.h"

#include <QImage>
#include <QString>
#include <functional>

namespace sv {

struct ImageHandOff {
    QString filename; // the editor's file name: the saved and handed-over file's name
    QString window;   // the window the panels and alerts belong to

    // image/png on the clipboard; false when it cannot be encoded.
    bool copy(const QImage& image) const;
    // The save panel ("Save annotated image as…", PNG only), then the atomic save. `done` gets
    // the path saved to, empty when cancelled or failed.
    void saveAs(const QImage& image, std::function<void(const QString&)> done = {}) const;
    // The desktop's default application for PNG on a private copy.
    Status openWith(const QImage& image) const;
    // xdg-email --attach on a private copy (started without waiting for the mail program);
    // `done` gets the outcome.
    void email(const QImage& image, std::function<void(const Status&)> done = {}) const;
};

} // namespace sv
