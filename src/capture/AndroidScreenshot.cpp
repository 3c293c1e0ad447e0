#include "capture/AndroidScreenshot.h"

#include "capture/DeviceCaptureTexts.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/services/AppLogging.h"
#include "store/services/AtomicFileWriter.h"
#include "store/services/FileManagerExtensions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sv {

namespace android {

QList<Device> parseDevices(const QString& output) {
    QList<Device> devices;
    const QStringList lines = output.split(u'\n');
    // Lines before the header (the server's start-up notes) are no devices.
    qsizetype start = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1String("List of devices attached"))) {
            start = i + 1;
            break;
        }
    for (qsizetype i = start; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        SV_LOG_INFO(QStringLiteral("Found device %1").arg(line));
        const QStringList fields = line.split(u'\t');
        if (line.isEmpty() || fields.size() < 2) {
            SV_LOG_INFO(QStringLiteral("Ignoring becuase of invalid state."));
            continue;
        }
        devices.append({fields.first().trimmed(), fields.last().trimmed()});
    }
    return devices;
}

QStringList defaultLocations() {
    return {QDir::homePath() + QStringLiteral("/Android/Sdk/platform-tools/adb"),
            QStringLiteral("/usr/lib/android-sdk/platform-tools/adb"),
            QStringLiteral("/opt/android-sdk/platform-tools/adb")};
}

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

Result<ProcessResult> runCaptureScript(const QStringList& vector) {
    if (vector.size() != 4 || vector[1] != QLatin1String("-s"))
        return makeError(QStringLiteral("net.lumeno.Skyvessel.Capture"), 3,
                         QStringLiteral("The Android capture needs an adb path, a device and an "
                                        "output file."));
    ProcessRequest request;
    request.program = vector[0];
    request.arguments = {QStringLiteral("-s"), vector[2], QStringLiteral("exec-out"),
                         QStringLiteral("screencap"), QStringLiteral("-p")};
    request.timeout = std::chrono::seconds(60);
    request.maximumOutputBytes = 512 * 1024 * 1024;
    auto ran = ProcessRunner::run(request);
    if (!ran || !ran->succeeded())
        return ran;
    ProcessResult result = *ran;
    if (!isPng(result.standardOutput) || result.outputTruncated) {
        // Status 0 with an error text in place of a picture: no file, so it fails as such.
        result.standardError += result.standardOutput.left(2000);
        result.standardOutput.clear();
        return result;
    }
    AtomicFileWriter writer(vector[3]);
    if (!writer.isOpen() ||
        !writer.write(result.standardOutput.constData(), result.standardOutput.size()) ||
        !writer.commit()) {
        result.exitCode = 1;
        result.standardError = QStringLiteral("%1 could not be written: %2")
                                   .arg(vector[3], QString::fromLocal8Bit(strerror(writer.error())))
                                   .toUtf8();
    }
    result.standardOutput.clear();
    return result;
}

} // namespace android

namespace {

QString outputText(const Result<ProcessResult>& result) {
    if (!result)
        return result.error().message;
    return QString::fromUtf8(result->standardOutput + result->standardError).trimmed();
}

} // namespace

AndroidScreenshot::AndroidScreenshot(Services services)
    : m_services(std::move(services)) {
    if (!m_services.run)
        m_services.run = [](ProcessRequest request, Completion completion) {
            ProcessRunner::runAsync(std::move(request),
                                    [completion = std::move(completion)](Result<ProcessResult> r) {
                                        dispatch::main([completion, r] { completion(r); });
                                    });
        };
    if (!m_services.capture)
        m_services.capture = [](QStringList vector, Completion completion) {
            dispatch::global(dispatch::QoS::Default, [vector, completion] {
                const Result<ProcessResult> r = android::runCaptureScript(vector);
                dispatch::main([completion, r] { completion(r); });
            });
        };
    if (!m_services.statusItem)
        m_services.statusItem = [](const QString&) {};
}

void AndroidScreenshot::captureAndroidScreenshot() {
    AppLogging::shared().track(QStringLiteral("mirror"),
                               {{QStringLiteral("device"), QStringLiteral("android")}});
    if (m_running) {
        showWarning(QStringLiteral("androidAlreadyRunning"), devicetexts::androidAlready(),
                    devicetexts::pleaseWait());
        return;
    }
    m_running = true;
    if (!m_adbPath.isEmpty())
        selectAndroidDevice();
    else
        checkForADBInAlternativeLocations();
}

void AndroidScreenshot::checkForExecutableInLocations(
    QStringList locations, std::function<void(bool, const QString&)> callback) {
    if (locations.isEmpty()) {
        callback(false, {});
        return;
    }
    const QString location = locations.takeFirst();
    ProcessRequest request;
    request.program = QStringLiteral("which");
    request.arguments = {location};
    request.timeout = std::chrono::seconds(10);
    auto self = shared_from_this();
    m_services.run(request, [self, locations, callback](Result<ProcessResult> r) {
        const QString out = r ? QString::fromUtf8(r->standardOutput).trimmed() : QString();
        if (r && r->succeeded() && !out.isEmpty() && !out.contains(QLatin1String("not found"))) {
            callback(true, out);
            return;
        }
        self->checkForExecutableInLocations(locations, callback);
    });
}

void AndroidScreenshot::checkForADBInAlternativeLocations() {
    QStringList locations = {QStringLiteral("adb")};
    const QVariant configured =
        UserDefaults::standard().object(QStringLiteral("androidAdbLocations"));
    if (configured.isValid()) {
        // A list of paths, or one text of paths joined by ":".
        QVariantList places = configured.toList();
        if (configured.typeId() == QMetaType::QString) {
            places.clear();
            for (const QString& place : configured.toString().split(u':', Qt::SkipEmptyParts))
                places << place;
        }
        for (const QVariant& v : places)
            if (const QString place = v.toString(); !place.isEmpty())
                locations << (place.startsWith(QLatin1String("~/"))
                                  ? QDir::homePath() + place.mid(1)
                                  : place);
    } else {
        locations << android::defaultLocations();
    }
    auto self = shared_from_this();
    checkForExecutableInLocations(locations, [self](bool found, const QString& path) {
        if (!found) {
            self->adbNotInstalled();
            return;
        }
        self->m_adbPath = path;
        self->selectAndroidDevice();
    });
}

void AndroidScreenshot::selectAndroidDevice() {
    SV_LOG_INFO(QStringLiteral("Using adb: %1").arg(m_adbPath));
    ProcessRequest request;
    request.program = m_adbPath;
    request.arguments = {QStringLiteral("devices")};
    request.timeout = std::chrono::seconds(30);
    auto self = shared_from_this();
    m_services.run(request, [self](Result<ProcessResult> r) {
        if (!r || !r->succeeded()) {
            SV_LOG_ERROR(outputText(r));
            self->adbNotInstalled();
            return;
        }
        const QString output = QString::fromUtf8(r->standardOutput).trimmed();
        if (!output.contains(QLatin1String("List of devices attached"))) {
            SV_LOG_ERROR(
                QStringLiteral("adb response error: Expected 'List of devices attached', got: %1")
                    .arg(output));
            self->androidError();
            return;
        }
        QStringList candidates;
        for (const android::Device& device : android::parseDevices(output)) {
            if (device.state == QLatin1String("device"))
                candidates << device.serial;
            else
                SV_LOG_INFO(QStringLiteral("Ignoring becuase of invalid state."));
        }
        if (candidates.isEmpty()) {
            showWarning(QStringLiteral("androidNoDevice"), devicetexts::androidNoDevice(),
                        devicetexts::androidNoDeviceText());
            self->m_running = false;
            return;
        }
        if (candidates.size() == 1) {
            self->captureAndroidScreenshotWithDeviceId(candidates.first());
            return;
        }
        Alert alert;
        alert.identifier = QStringLiteral("androidChooseDevice");
        alert.title = devicetexts::androidMultiple();
        alert.text = devicetexts::androidMultipleText();
        alert.buttons = {devicetexts::selectDevice(), devicetexts::cancel()};
        alert.choices = candidates;
        alert.selectedChoice =
            std::max<int>(0, int(candidates.indexOf(UserDefaults::standard().stringForKey(
                                 QStringLiteral("androidScreenshotLastUsedDevice")))));
        AlertService::shared()->show(alert, [self, candidates](const AlertResponse& response) {
            if (response.buttonIndex != 0) {
                self->m_running = false;
                return;
            }
            const QString serial = candidates.value(response.choiceIndex);
            SV_LOG_INFO(QStringLiteral("Selected device: %1").arg(serial));
            self->captureAndroidScreenshotWithDeviceId(serial);
        });
    });
}

void AndroidScreenshot::captureAndroidScreenshotWithDeviceId(const QString& serial) {
    if (serial.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Invalid deviceId, aborting!"));
        androidError();
        return;
    }
    UserDefaults::standard().setString(QStringLiteral("androidScreenshotLastUsedDevice"), serial);
    auto support = FileManagerExtensions::applicationSupportDirectory();
    const QDateTime now = QDateTime::currentDateTime();
    auto temporary = paths::uniqueTemporaryPath(
        QStringLiteral("-android-screenshot-%1.png")
            .arg(double(now.toMSecsSinceEpoch()) / 1000.0 - 978307200.0, 0, 'f', 6));
    if (!support || !temporary) {
        SV_LOG_ERROR(!support ? support.error().message : temporary.error().message);
        androidError();
        return;
    }
    const QString finalPath =
        *support + QStringLiteral("Android-Screen-Shot-%1.png")
                       .arg(now.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")));
    const QString temporaryPath = *temporary;
    m_services.statusItem(devicetexts::androidStatusItem());
    auto self = shared_from_this();
    m_services.capture(
        {m_adbPath, QStringLiteral("-s"), serial, temporaryPath},
        [self, finalPath, temporaryPath](Result<ProcessResult> r) {
            self->m_services.statusItem({});
            if (!r || !r->succeeded()) {
                SV_LOG_ERROR(QStringLiteral("Error while capturing Android screenshot: %1")
                                 .arg(outputText(r)));
                QFile::remove(temporaryPath);
                self->androidError();
                return;
            }
            if (!QFileInfo(temporaryPath).isFile()) {
                SV_LOG_ERROR(QStringLiteral("Error while capturing Android screenshot: %1")
                                 .arg(outputText(r)));
                SV_LOG_ERROR(QStringLiteral("File not found: %1").arg(temporaryPath));
                self->androidError();
                return;
            }
            self->m_running = false;
            SV_LOG_INFO(QStringLiteral("moving %1 to %2").arg(temporaryPath, finalPath));
            QString capture = finalPath;
            if (!QFile::rename(temporaryPath, finalPath)) {
                // Across file systems a rename cannot be done: copy, then remove.
                if (QFile::copy(temporaryPath, finalPath))
                    QFile::remove(temporaryPath);
                else
                    capture = temporaryPath;
            }
            if (SecureDefaults::standard().boolForKey(QStringLiteral("screenshot_floating")))
                self->m_services.routing->openFloating(capture, {});
            else
                self->m_services.routing->upload(capture, false);
        });
}

void AndroidScreenshot::androidError() {
    SV_LOG_ERROR(QStringLiteral("adb in use: %1").arg(m_adbPath));
    showWarning(QStringLiteral("androidError"), devicetexts::androidError(),
                devicetexts::androidErrorText());
    m_adbPath.clear();
    m_running = false;
}

void AndroidScreenshot::adbNotInstalled() {
    showWarning(
        QStringLiteral("adbNotInstalled"),
        devicetexts::adbNotFound().arg(m_adbPath.isEmpty() ? QStringLiteral("adb") : m_adbPath),
        devicetexts::adbNotFoundText());
    m_adbPath.clear();
    m_running = false;
}

} // namespace sv
