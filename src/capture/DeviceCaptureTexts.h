#pragma once

// What the Android and iOS device screenshots say: alerts, status items and log lines.

#include <QString>

namespace sv::devicetexts {

inline QString ok() {
    return QStringLiteral("OK");
}
inline QString selectDevice() {
    return QStringLiteral("Select device");
}
inline QString cancel() {
    return QStringLiteral("Cancel");
}
inline QString pleaseWait() {
    return QStringLiteral(
        "Please wait until the current screenshot has been captured and try again.");
}

// Android
inline QString androidAlready() {
    return QStringLiteral("Skyvessel is currently capturing an Android screenshot already");
}
inline QString androidNoDevice() {
    return QStringLiteral("No connected and running Android devices have been found");
}
inline QString androidNoDeviceText() {
    return QStringLiteral("No Android devices have been found that are connected to this computer and "
                          "running. Please consult the log files for more information.");
}
inline QString androidMultiple() {
    return QStringLiteral("Multiple Android devices have been found");
}
inline QString androidMultipleText() {
    return QStringLiteral("Please select the Android device to capture the screenshot from.");
}
inline QString androidError() {
    return QStringLiteral(
        "An error occurred while capturing a screenshot from your Android device.");
}
inline QString androidErrorText() {
    return QStringLiteral("Skyvessel was unable to capture a screenshot from your Android device. "
                          "Please consult the log files for more information.");
}
inline QString adbNotFound() {
    return QStringLiteral("'%1' could not be found on your system.");
}
inline QString adbNotFoundText() {
    return QStringLiteral(
        "'adb' is part of the Android Developer Tools and being installed e.g. by Android "
        "Studio.\n\nSkyvessel requires this tool to be installed in the path above to be able to "
        "capture screenshots from your Android device.");
}
inline QString androidStatusItem() {
    return QStringLiteral("Capturing Android Screenshot...");
}

// iOS
inline QString iosAlready() {
    return QStringLiteral("Skyvessel is currently capturing an iOS screenshot already");
}
inline QString iosNoDevice() {
    return QStringLiteral("No connected and running iOS devices found.");
}
inline QString iosNoDeviceText() {
    return QStringLiteral("No iOS devices have been found that are connected to this computer and "
                          "running. Please consult the log files for more information.");
}
inline QString iosMultiple() {
    return QStringLiteral("Multiple iOS devices have been found");
}
inline QString iosMultipleText() {
    return QStringLiteral("Please select the iOS device to capture the screenshot from.");
}
inline QString iosFailed() {
    return QStringLiteral("Screenshot from iOS device could not be captured");
}
inline QString iosFailedText() {
    return QStringLiteral(
        "Skyvessel was unable to capture a screenshot from your iOS device. "
        "Please make sure it is connected to this computer and the screen is unlocked.");
}
inline QString iosStatusItem() {
    return QStringLiteral("Capturing iOS Screenshot...");
}

} // namespace sv::devicetexts
