#pragma once

// The texts of the annotated picture's hand-offs: the save panel, the share menu, the drag handle
// and their alerts.

#include <QString>

namespace sv::exporttexts {

inline QString savePanelTitle() {
    return QStringLiteral("Save annotated image as…");
}
inline QString saveFailedTitle() {
    return QStringLiteral("The annotated image could not be saved");
}
inline QString renderFailed() {
    return QStringLiteral("The picture could not be rendered.");
}
inline QString encodeFailed() {
    return QStringLiteral("The picture could not be encoded as PNG.");
}
inline QString writeFailed(const QString& path, const QString& reason) {
    return QStringLiteral("%1 cannot be written: %2").arg(path, reason);
}
inline QString dragFailed(const QString& reason) {
    return QStringLiteral("The picture for the drag could not be written: %1").arg(reason);
}
inline QString shareFailedTitle() {
    return QStringLiteral("The annotated image could not be shared");
}
inline QString share() {
    return QStringLiteral("Share");
}
inline QString copy() {
    return QStringLiteral("Copy");
}
inline QString saveAs() {
    return QStringLiteral("Save As…");
}
inline QString openWith() {
    return QStringLiteral("Open With…");
}
inline QString email() {
    return QStringLiteral("E-mail");
}
inline QString drag() {
    return QStringLiteral("Drag");
}
inline QString emailFailed(const QString& reason) {
    return QStringLiteral("The e-mail program could not be started: %1").arg(reason);
}
inline QString noEmailProgram() {
    return QStringLiteral("No e-mail program is set up");
}

} // namespace sv::exporttexts
