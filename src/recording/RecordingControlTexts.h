#pragma once

// What the recording control window, its status item, the selection overlays, the screen
// chooser, the windows menu and the stop help say.

#include <QMap>
#include <QString>

namespace sv::recordingControlTexts {

inline const QString startRecording = QStringLiteral(" Start Recording");
inline const QString starting = QStringLiteral(" Starting…");
inline const QString recordingClock = QStringLiteral(" Recording (%1)");
inline const QString paused = QStringLiteral("Paused");
inline const QString statusPaused = QStringLiteral(" Paused");
inline const QString getReady = QStringLiteral("Get Ready!");
inline const QString selectArea = QStringLiteral("Select Area");
inline const QString chooseWindow = QStringLiteral("Window");
inline const QString pause = QStringLiteral("Pause");
inline const QString resume = QStringLiteral("Resume");
inline const QString restart = QStringLiteral("Restart");
inline const QString stop = QStringLiteral("Stop");
inline const QString hq = QStringLiteral("60 fps");
inline const QString gif = QStringLiteral("Convert to GIF");
inline const QString microphone = QStringLiteral("Microphone");
inline const QString webcam = QStringLiteral("Webcam");
inline const QString systemAudio = QStringLiteral("System audio");
inline const QString clicks = QStringLiteral("Mouse clicks");
inline const QString keys = QStringLiteral("Keystrokes");
inline const QString pixelate = QStringLiteral("Pixelate");
inline const QString keysHidden =
    QStringLiteral("Cannot be used when Skyvessel window is hidden from screen recordings.");
inline const QString windowTitle = QStringLiteral("Screen Recording");
inline const QString needsX11 =
    QStringLiteral("Screen recording needs an X11 session. Log in to an X11 (Xorg) session to "
                   "record your screen.");

inline const QString selectionHelp =
    QStringLiteral("Click & drag to select recording area,\npress Enter for whole screen,\npress "
                   "Space to select a window.");

inline const QString chooserTitle = QStringLiteral("Select Screen to Record");
inline const QString chooserSelect = QStringLiteral("Select");
inline const QString chooserCancel = QStringLiteral("Cancel");
inline const QString displayName = QStringLiteral("Display %1");

inline const QString windowsMenuTitle = QStringLiteral("Windows");
inline const QString noTitle = QStringLiteral("no title");
inline const QString showAllApps = QStringLiteral("Show all apps…");
inline const QString showLessApps = QStringLiteral("Show less apps…");
inline const QString noWindows = QStringLiteral("Unable to get available windows.");
inline const QString ok = QStringLiteral("OK");

inline const QString noFrames = QStringLiteral(
    "The recording did not contain any frames. Did you record a still part of your screen?");
inline const QString dismiss = QStringLiteral("Dismiss");

inline const QString stopHelpTitle = QStringLiteral("How to Stop a Recording");
inline const QString stopHelpText =
    QStringLiteral("Stop a recording with this shortcut or from the tray icon's menu. When the "
                   "control window shows during a recording, its Recording button stops it too.");
inline const QString stopHelpShortcutLabel = QStringLiteral("Shortcut for Screen Recording");
inline const QString stopHelpNoShortcut = QStringLiteral("No shortcut set");
inline const QString stopHelpContinue = QStringLiteral("Continue");

// A recording with pixelation windows whose picture they cannot be mapped onto.
inline const QString pixelationUnavailable =
    QStringLiteral("The pixelated areas cannot be hidden in this recording, so it was not "
                   "started.");

inline const QString webcamTitle = QStringLiteral("Webcam");

// The permission alerts of the recording options.
inline const QString permissionsTitle = QStringLiteral("Additional Permissions Required");
inline const QString permissionsClose = QStringLiteral("Close");
inline const QString keysPermissionText = QStringLiteral(
    "Please grant Skyvessel access to Accessibility and/or Input Monitoring in order to record "
    "your keyboard shortcut inputs.\n\n%1");
inline const QString microphonePermissionText = QStringLiteral(
    "Please grant Skyvessel access to your microphone in order to record your microphone "
    "audio.\n\n%1");
inline const QString cameraPermissionText = QStringLiteral(
    "Please grant Skyvessel access to your Camera in order to record your camera image.\n\n%1");
inline const QString noCamera = QStringLiteral("No camera is connected.");
inline const QString cameraNotFound = QStringLiteral("The camera could not be found.");

// The option controls' tool tips, by control.
inline QMap<QString, QString> optionToolTips() {
    return {{QStringLiteral("clicks"), QStringLiteral("Capture mouse clicks")},
            {QStringLiteral("gif"), QStringLiteral("Capture GIF")},
            {QStringLiteral("hd"), QStringLiteral("Capture high quality video")},
            {QStringLiteral("hq"), QStringLiteral("60 FPS high quality video")},
            {QStringLiteral("keys"), QStringLiteral("Capture keyboard shortcuts")},
            {QStringLiteral("mic"), QStringLiteral("Capture microphone audio")},
            {QStringLiteral("pixelate"), QStringLiteral("Add pixelation overlay to screen")},
            {QStringLiteral("selection"), QStringLiteral("Select an area from your screen to record")},
            {QStringLiteral("sound"), QStringLiteral("Capture system audio")},
            {QStringLiteral("webcam"), QStringLiteral("Capture webcam video")},
            {QStringLiteral("window"), QStringLiteral("Select a window to record")}};
}

// The pixelation help, shown before the first pixelation window.
inline const QString pixelationHelpTitle = QStringLiteral("Pixelate Parts of Your Recording");
inline const QString pixelationHelpText = QStringLiteral(
    "A pixelation window hides whatever lies under it in your recording. Move it over anything "
    "private, resize it from its lower-right corner and choose how strong it is with Low, Med "
    "and High.\n\nWhile you record, clicks go through it to the windows below; pause the "
    "recording to move it again. Close it with its × button.");
inline const QString pixelationHelpContinue = QStringLiteral("Continue");

} // namespace sv::recordingControlTexts
