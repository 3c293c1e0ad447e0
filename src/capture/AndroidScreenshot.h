#pragma once

// Screenshots of a connected Android device through the Android debug bridge: `adb` is found
// (`which`, then the usual SDK folders or the `androidAdbLocations` setting), its device list
// read, one device picked (a chooser when there are several, the last one used preselected),
// and `adb -s SERIAL exec-out screencap -p` run; what it prints is kept only when it is a PNG,
// written atomically, and then moved to "Android-Screen-Shot-….png" in the support folder and
// routed like any screenshot (a floating window or an upload). Every program runs from an
// argument vector on a background queue; every step after it runs on the main thread. A
// status item shows while the device is read; it goes at every end.

#include "capture/ScreenshotCapture.h"
#include "platform/Error.h"
#include "platform/ProcessRunner.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

namespace android {

struct Device {
    QString serial;
    QString state;
};
// The lines of `adb devices` after its header, each "SERIAL\tSTATE"; empty lines dropped.
QList<Device> parseDevices(const QString& output);
// The default places of `adb` besides the search path, "~" expanded.
QStringList defaultLocations();
// True when the bytes start with the PNG signature.
bool isPng(const QByteArray& bytes);
// The capture step: the vector is (adb path, "-s", serial, output path); runs
// `adb -s SERIAL exec-out screencap -p` and writes what it prints to the output path when it is
// a PNG. Blocks: background queues only. The result's exit status is adb's; its output the
// error text adb printed.
Result<ProcessResult> runCaptureScript(const QStringList& vector);

} // namespace android

class AndroidScreenshot : public std::enable_shared_from_this<AndroidScreenshot> {
public:
    using Completion = std::function<void(Result<ProcessResult>)>;
    struct Services {
        std::shared_ptr<CaptureRouting> routing;
        // Runs a program; the completion on the main thread. Default: ProcessRunner.
        std::function<void(ProcessRequest, Completion)> run{};
        // Runs the capture step's vector; the completion on the main thread.
        std::function<void(QStringList, Completion)> capture{};
        // Shows the status item with this title, or removes it for "".
        std::function<void(const QString& title)> statusItem{};
    };
    explicit AndroidScreenshot(Services services);

    // captureAndroidScreenshot — main thread; returns at once.
    void captureAndroidScreenshot();
    bool isRunning() const { return m_running; }
    QString adbPath() const { return m_adbPath; }

private:
    void checkForADBInAlternativeLocations();
    void checkForExecutableInLocations(QStringList locations,
                                       std::function<void(bool, const QString&)> callback);
    void selectAndroidDevice();
    void captureAndroidScreenshotWithDeviceId(const QString& serial);
    void androidError();
    void adbNotInstalled();

    Services m_services;
    bool m_running = false;
    QString m_adbPath;
};

} // namespace sv
