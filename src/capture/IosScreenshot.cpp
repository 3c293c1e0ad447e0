#include "capture/IosScreenshot.h"

#include "capture/AndroidScreenshot.h"
#include "capture/DeviceCaptureTexts.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/services/AppLogging.h"
#include "store/services/AtomicFileWriter.h"
#include "store/services/FileManagerExtensions.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTimer>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.Capture");

Result<QString> runTool(const QString& program, const QStringList& arguments,
                        std::chrono::milliseconds timeout) {
    ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    request.timeout = timeout;
    request.killGracePeriod = std::chrono::milliseconds(500);
    auto ran = ProcessRunner::run(request);
    if (!ran)
        return ran.error();
    if (!ran->succeeded())
        return makeError(
            kDomain, ran->exitCode,
            QStringLiteral("%1 failed%2: %3")
                .arg(program, ran->timedOut ? QStringLiteral(" (timed out)") : QString(),
                     QString::fromUtf8(ran->standardError + ran->standardOutput).trimmed()));
    return QString::fromUtf8(ran->standardOutput).trimmed();
}

} // namespace

Result<QList<IosDevice>> LibimobiledeviceTool::listDevices() {
    auto listed =
        runTool(QStringLiteral("idevice_id"), {QStringLiteral("-l")}, std::chrono::seconds(10));
    if (!listed)
        return listed.error();
    QList<IosDevice> devices;
    for (const QString& line : listed->split(u'\n', Qt::SkipEmptyParts)) {
        // "UDID" or "UDID (USB)" / "UDID (Network)" by version.
        const QString udid = line.section(u' ', 0, 0).trimmed();
        if (udid.isEmpty())
            continue;
        auto name = runTool(QStringLiteral("idevice_id"), {udid}, std::chrono::seconds(10));
        devices.append({udid, name && !name->isEmpty() ? *name : udid});
    }
    return devices;
}

Status LibimobiledeviceTool::screenshot(const QString& udid, const QString& path,
                                        std::chrono::milliseconds timeout) {
    auto ran =
        runTool(QStringLiteral("idevicescreenshot"), {QStringLiteral("-u"), udid, path}, timeout);
    if (!ran)
        return ran.error();
    return {};
}

QByteArray IosScreenshot::asPng(const QByteArray& bytes) {
    if (android::isPng(bytes))
        return bytes;
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

IosScreenshot::IosScreenshot(Services services)
    : m_services(std::move(services)) {
    if (!m_services.tool)
        m_services.tool = std::make_shared<LibimobiledeviceTool>();
    if (!m_services.statusItem)
        m_services.statusItem = [](const QString&) {};
}

IosScreenshot::~IosScreenshot() {
    delete m_abortTimer;
}

void IosScreenshot::captureiOSScreenshot() {
    AppLogging::shared().track(QStringLiteral("mirror"),
                               {{QStringLiteral("device"), QStringLiteral("ios")}});
    if (m_running) {
        showWarning(QStringLiteral("iosAlreadyRunning"), devicetexts::iosAlready(),
                    devicetexts::pleaseWait());
        return;
    }
    if (!m_stopObserver) {
        std::weak_ptr<IosScreenshot> weak = weak_from_this();
        m_stopObserver = std::make_unique<ScopedObserver>(notes::stopiOSCaptureSession,
                                                          [weak](const Notification&) {
                                                              dispatch::mainOrNow([weak] {
                                                                  if (auto self = weak.lock())
                                                                      self->stopiOSCaptureSession();
                                                              });
                                                          });
    }
    m_running = true;
    auto self = shared_from_this();
    auto tool = m_services.tool;
    dispatch::global(dispatch::QoS::Default, [self, tool] {
        const Result<QList<IosDevice>> listed = tool->listDevices();
        dispatch::main([self, listed] {
            QList<IosDevice> devices;
            if (listed)
                devices = *listed;
            else
                SV_LOG_ERROR(listed.error().message);
            QStringList names;
            for (const IosDevice& d : devices)
                names << QStringLiteral("%1 (%2)").arg(d.name, d.udid);
            SV_LOG_INFO(
                QStringLiteral("Found AVDevices: %1").arg(names.join(QStringLiteral(", "))));
            if (devices.isEmpty()) {
                showWarning(QStringLiteral("iosNoDevice"), devicetexts::iosNoDevice(),
                            devicetexts::iosNoDeviceText());
                self->m_running = false;
                return;
            }
            if (devices.size() == 1) {
                self->captureiOSScreenshotFromDevice(devices.first());
                return;
            }
            Alert alert;
            alert.identifier = QStringLiteral("iosChooseDevice");
            alert.title = devicetexts::iosMultiple();
            alert.text = devicetexts::iosMultipleText();
            alert.buttons = {devicetexts::selectDevice(), devicetexts::cancel()};
            const QString last = UserDefaults::standard().stringForKey(
                QStringLiteral("iOSScreenshotLastUsedDevice"));
            for (qsizetype i = 0; i < devices.size(); ++i) {
                alert.choices << devices[i].name;
                if (devices[i].udid == last)
                    alert.selectedChoice = int(i);
            }
            AlertService::shared()->show(alert, [self, devices](const AlertResponse& response) {
                if (response.buttonIndex != 0 || response.choiceIndex < 0 ||
                    response.choiceIndex >= devices.size()) {
                    self->m_running = false;
                    return;
                }
                const IosDevice& device = devices[response.choiceIndex];
                SV_LOG_INFO(QStringLiteral("Selected device: %1").arg(device.name));
                self->captureiOSScreenshotFromDevice(device);
            });
        });
    });
}

void IosScreenshot::captureiOSScreenshotFromDevice(const IosDevice& device) {
    UserDefaults::standard().setString(QStringLiteral("iOSScreenshotLastUsedDevice"), device.udid);
    m_services.statusItem(devicetexts::iosStatusItem());
    const quint64 session = ++m_lastSession;
    m_session = session;
    m_stopping = false;
    m_deadline = std::chrono::steady_clock::now() + m_services.abortAfter;
    cancelAbortTimer();
    m_abortTimer = new QTimer;
    m_abortTimer->setSingleShot(true);
    std::weak_ptr<IosScreenshot> weak = weak_from_this();
    QObject::connect(m_abortTimer, &QTimer::timeout, [weak, session] {
        if (auto self = weak.lock())
            self->abortiOSCapture(session);
    });
    m_abortTimer->start(m_services.abortAfter);
    QTimer::singleShot(m_services.firstStillAfter, [weak, session, device] {
        if (auto self = weak.lock())
            self->captureStill(session, device, false);
    });
}

void IosScreenshot::captureStill(quint64 session, const IosDevice& device, bool second) {
    if (session != m_session || m_stopping)
        return; // aborted meanwhile
    auto temporary = paths::uniqueTemporaryPath(QStringLiteral("-ios-still"));
    if (!temporary) {
        SV_LOG_ERROR(temporary.error().message);
        failedToCaptureiOSScreenshot();
        stopiOSCaptureSession();
        return;
    }
    // The program is gone by the time the capture is aborted.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_deadline - std::chrono::steady_clock::now() - std::chrono::milliseconds(700));
    const auto timeout = std::max(left, std::chrono::milliseconds(100));
    auto self = shared_from_this();
    auto tool = m_services.tool;
    const QString path = *temporary;
    dispatch::global(dispatch::QoS::Default, [self, tool, device, path, timeout, session, second] {
        const Status taken = tool->screenshot(device.udid, path, timeout);
        QByteArray png;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            png = asPng(file.readAll());
            file.close();
        }
        QFile::remove(path);
        if (!taken)
            SV_LOG_ERROR(QStringLiteral("Error: %1").arg(taken.error().message));
        else if (png.isEmpty())
            SV_LOG_ERROR(QStringLiteral("Error: the device gave no picture"));
        dispatch::main([self, device, session, second, png] {
            if (session != self->m_session || self->m_stopping)
                return;
            if (!png.isEmpty()) {
                self->saveAndUploadiOSCapture(png);
                NotificationCenter::defaultCenter().post(notes::stopiOSCaptureSession);
                return;
            }
            if (!second) {
                SV_LOG_WARNING(QStringLiteral("iOS Capture: First try failed"));
                std::weak_ptr<IosScreenshot> weak = self;
                QTimer::singleShot(self->m_services.secondStillAfter, [weak, session, device] {
                    if (auto me = weak.lock())
                        me->captureStill(session, device, true);
                });
                return;
            }
            SV_LOG_ERROR(QStringLiteral("iOS Capture: Second try failed, giving up"));
            self->failedToCaptureiOSScreenshot();
            NotificationCenter::defaultCenter().post(notes::stopiOSCaptureSession);
        });
    });
}

void IosScreenshot::saveAndUploadiOSCapture(const QByteArray& png) {
    m_running = false;
    cancelAbortTimer();
    auto support = FileManagerExtensions::applicationSupportDirectory();
    if (!support) {
        SV_LOG_ERROR(support.error().message);
        return;
    }
    const QString path =
        *support +
        QStringLiteral("iOS-Screen-Shot-%1.png")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
    AtomicFileWriter writer(path);
    if (!writer.isOpen() || !writer.write(png.constData(), png.size()) || !writer.commit()) {
        SV_LOG_ERROR(QStringLiteral("The iOS screenshot could not be written to %1").arg(path));
        return;
    }
    if (SecureDefaults::standard().boolForKey(QStringLiteral("screenshot_floating")))
        m_services.routing->openFloating(path, {});
    else
        m_services.routing->upload(path, false);
}

void IosScreenshot::failedToCaptureiOSScreenshot() {
    cancelAbortTimer();
    m_services.statusItem({});
    showWarning(QStringLiteral("iosCaptureFailed"), devicetexts::iosFailed(),
                devicetexts::iosFailedText());
}

void IosScreenshot::abortiOSCapture(quint64 session) {
    if (session != m_session || m_stopping || !m_running)
        return;
    failedToCaptureiOSScreenshot();
    stopiOSCaptureSession();
}

void IosScreenshot::stopiOSCaptureSession() {
    cancelAbortTimer();
    const quint64 session = m_session;
    if (session == 0)
        return;
    // A still of this session that completes from now on is dropped.
    m_stopping = true;
    std::weak_ptr<IosScreenshot> weak = weak_from_this();
    QTimer::singleShot(m_services.endAfter, [weak, session] {
        auto self = weak.lock();
        if (!self || self->m_session != session)
            return;
        self->m_services.statusItem({});
        self->m_running = false;
        self->m_session = 0;
        self->m_stopping = false;
    });
}

void IosScreenshot::cancelAbortTimer() {
    if (m_abortTimer) {
        m_abortTimer->stop();
        m_abortTimer->deleteLater();
        m_abortTimer = nullptr;
    }
}

} // namespace sv
