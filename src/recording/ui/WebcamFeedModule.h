#pragma once

// The table of the webcam module (libsv_webcam.so, on Qt Multimedia): a camera's live pictures.

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace sv {

struct WebcamFeedModule {
    // Starts the camera `deviceId` (its device node; the default camera when no camera has that
    // name); each picture goes to `frame`, a failure once to `failed` with the reason (empty: no
    // camera at all). The object returned (a child of `parent`) stops the camera when it goes.
    QObject* (*open)(const QString& deviceId, QObject* parent,
                     std::function<void(const QImage&)> frame,
                     std::function<void(const QString&)> failed);
};

} // namespace sv
