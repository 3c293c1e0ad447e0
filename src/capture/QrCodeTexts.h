#pragma once

// What the QR-code reader says: its notifications, alerts and log lines.

#include <QString>

namespace sv::qrtexts {

inline QString capturingTitle() {
    return QStringLiteral("Capturing screen shot to read QR code…");
}
inline QString capturingBody() {
    return QStringLiteral("Screen shot will not be uploaded.");
}
inline QString copiedTitle() {
    return QStringLiteral("QR code content copied to clipboard!");
}
inline QString noImage() {
    return QStringLiteral("No valid image file has been detected.");
}
inline QString noCode() {
    return QStringLiteral("No QR code has been found in the image.");
}
inline QString emptyCode() {
    return QStringLiteral("The found QR code did not contain any readable text.");
}
inline QString multipleCodes() {
    return QStringLiteral("Multiple QR codes have been found in the image:");
}
inline QString close() {
    return QStringLiteral("Close");
}
inline QString fileMissing() {
    return QStringLiteral("File does not exist, aborting: %1");
}
inline QString foundImageData() {
    return QStringLiteral("Found image data in clipboard: %1");
}
inline QString notAnImage() {
    return QStringLiteral("Not a valid image in clipboard, aborting…");
}

} // namespace sv::qrtexts
