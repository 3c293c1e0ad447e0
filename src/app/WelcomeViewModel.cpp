#include "app/WelcomeViewModel.h"

#include "app/ShellTexts.h"
#include "app/VXAppController.h"
#include "app/WindowOpeners.h"
#include "platform/UrlOpener.h"

namespace sv {

WelcomeViewModel::WelcomeViewModel(ShellServices services, QObject* parent)
    : WindowModel(shelltexts::welcomeTitle(), QSize(460, 340), parent)
    , m_services(std::move(services)) {
    refresh();
}

QString WelcomeViewModel::heading() const {
    return shelltexts::welcomeTitle();
}

QString WelcomeViewModel::introduction() const {
    return shelltexts::welcomeIntroduction();
}

QString WelcomeViewModel::howTo() const {
    return shelltexts::welcomeHowTo();
}

QString WelcomeViewModel::shortcutsTitle() const {
    return shelltexts::welcomeShortcuts();
}

void WelcomeViewModel::openShortcuts() {
    if (m_services.openWindow)
        m_services.openWindow(windows::settings + QStringLiteral(":VC_Shortcuts"));
}

QString WelcomeViewModel::userGuideTitle() const {
    return shelltexts::userGuide();
}

QString WelcomeViewModel::continueTitle() const {
    return shelltexts::continueSetup();
}

void WelcomeViewModel::refresh() {
    const int connections = m_services.connectionCount ? m_services.connectionCount() : 0;
    const QString next = connections > 0 ? shelltexts::welcomeConnectionsReady() : shelltexts::welcomeFirstConnection();
    if (next == m_nextStep)
        return;
    m_nextStep = next;
    Q_EMIT nextStepChanged();
}

void WelcomeViewModel::openUserGuide() {
    if (m_services.urls)
        m_services.urls->openLink(VXAppController::helpURL());
}

void WelcomeViewModel::continueSetup() {
    if (m_services.openWindow)
        m_services.openWindow(windows::wizard);
    Q_EMIT closeRequested();
}

void WelcomeViewModel::closed() {
    if (m_services.welcomeDismissed)
        m_services.welcomeDismissed();
}

} // namespace sv
