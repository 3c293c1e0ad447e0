#include "app/EulaViewModel.h"

#include "app/MakerAddresses.h"
#include "app/ShellTexts.h"
#include "app/WindowOpeners.h"
#include "platform/AlertService.h"
#include "platform/UrlOpener.h"

#include <QFile>
#include <QPointer>

namespace sv {

EulaViewModel::EulaViewModel(bool readOnly, ShellServices services, QObject* parent)
    : WindowModel(shelltexts::eulaTitle(), QSize(560, 480), parent)
    , m_readOnly(readOnly)
    , m_services(std::move(services)) {}

QString EulaViewModel::document() const {
    QFile file(QStringLiteral(":/app/eula.html"));
    if (!file.open(QIODevice::ReadOnly))
        return shelltexts::eulaUnreadable();
    return QString::fromUtf8(file.readAll());
}

QString EulaViewModel::agreeTitle() const {
    return shelltexts::agree();
}

QString EulaViewModel::disagreeTitle() const {
    return shelltexts::disagree();
}

void EulaViewModel::agree() {
    if (!m_agreed) {
        m_agreed = true;
        Q_EMIT agreedChanged();
    }
    Q_EMIT closeRequested();
    if (m_services.eulaAccepted)
        m_services.eulaAccepted();
    if (m_services.eulaWindowDismissed)
        m_services.eulaWindowDismissed();
}

void EulaViewModel::disagree() {
    if (m_agreed)
        return;
    Alert alert;
    alert.identifier = QStringLiteral("eula.disagree");
    alert.title = shelltexts::eulaQuitQuestion();
    alert.buttons = {shelltexts::quit(), shelltexts::cancel()};
    // Return keeps the agreement open: quitting takes a click on "Quit".
    alert.defaultButton = 1;
    alert.style = AlertStyle::Critical;
    alert.window = windows::eula;
    QPointer<EulaViewModel> self(this);
    const auto alerts = m_services.alerts ? m_services.alerts : AlertService::shared();
    alerts->show(alert, [self](const AlertResponse& response) {
        if (self && response.buttonIndex == 0 && self->m_services.quit)
            self->m_services.quit();
    });
}

QString EulaViewModel::closeTitle() const {
    return shelltexts::close();
}

QString EulaViewModel::privacyPolicyTitle() const {
    return shelltexts::privacyPolicy();
}

void EulaViewModel::privacyPolicy() {
    if (m_services.urls)
        m_services.urls->open(makeraddresses::privacyPolicy());
}

} // namespace sv
