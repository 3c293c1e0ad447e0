#include "app/PrivacyCaptureViewModel.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/ScreenshotPortal.h"

namespace sv {

PrivacyCaptureViewModel::PrivacyCaptureViewModel(ShellServices services,
                                                 std::function<bool()> requestAccess,
                                                 QObject* parent)
    : WindowModel(QStringLiteral("Screen Recording Permission"), QSize(460, 220), parent)
    , m_services(std::move(services))
    , m_requestAccess(std::move(requestAccess)) {
    setKeepsGeometry(false);
    if (!m_requestAccess)
        m_requestAccess = [] {
            const Result<QString> shot = ScreenshotPortal::capture(true);
            if (shot)
                ScreenshotPortal::removeHandedOverFile(*shot);
            return bool(shot);
        };
}

QString PrivacyCaptureViewModel::heading() const {
    return QStringLiteral("Skyvessel needs access to your screen");
}

QString PrivacyCaptureViewModel::line() const {
    return QStringLiteral(
        "Screenshots and screen recordings need your permission to capture the screen. Your "
        "desktop asks for it in its own dialog; choose to allow Skyvessel there.");
}

QString PrivacyCaptureViewModel::openSettingsTitle() const {
    return QStringLiteral("Ask Again");
}

QString PrivacyCaptureViewModel::alreadyGrantedTitle() const {
    return QStringLiteral("Already Granted?");
}

void PrivacyCaptureViewModel::openPrivacySettings() {
    auto request = m_requestAccess;
    dispatch::global(dispatch::QoS::Default, [request] {
        SV_LOG_INFO(QStringLiteral("Screen permission asked again: %1").arg(int(request())));
    });
    close();
}

void PrivacyCaptureViewModel::alreadyGranted() {
    Alert alert;
    alert.identifier = QStringLiteral("privacyCaptureAlreadyGranted");
    alert.title = QStringLiteral(
        "You already granted Skyvessel access to capture your screen and it still does not work?");
    alert.text = QStringLiteral(
        "Please remove Skyvessel from your desktop's list of applications allowed to capture "
        "the screen, restart Skyvessel and try again.");
    alert.buttons = {QStringLiteral("OK")};
    alert.window = QStringLiteral("privacy-capture");
    if (m_services.alerts)
        m_services.alerts->show(alert);
}

} // namespace sv
