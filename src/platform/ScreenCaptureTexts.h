#pragma once

// What the screenshot tool says: its error lines on stderr, the line it reports its screen on
// (read by the application that started it), and its overlay's window title.

#include <QString>

namespace sv::capturetexts {

inline QString error(const QString& message) { return QStringLiteral("skyvessel: %1").arg(message); }
inline QString cannotWrite(const QString& path, const QString& why) {
    return error(QStringLiteral("cannot write %1: %2").arg(path, why));
}
inline QString noPicture() { return QStringLiteral("there is no picture to write"); }
inline QString encoderFailed() { return QStringLiteral("the PNG encoder failed"); }
inline QString noDisplay() { return error(QStringLiteral("no X display to capture")); }
inline QString portalUnreadable() { return error(QStringLiteral("the desktop's screenshot cannot be read")); }
// "screen=NAME scale=S" on stdout; "default" when the screen has no name.
inline QString screenLine(const QString& screenName, double scale) {
    return QStringLiteral("screen=%1 scale=%2")
        .arg(screenName.isEmpty() ? QStringLiteral("default") : screenName, QString::number(scale));
}
inline QString overlayTitle() { return QStringLiteral("Skyvessel Capture"); }

} // namespace sv::capturetexts
