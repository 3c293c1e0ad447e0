#include "app/ui/WidgetWindowHost.h"

#include "platform/ui/WindowActivation.h"
#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace sv {

void WidgetWindowHost::registerWindow(const QString& name, Factory factory) {
    m_factories.insert(name, [factory = std::move(factory)](const QStringList&) { return factory(); });
}

void WidgetWindowHost::registerWindow(const QString& name, InputFactory factory) {
    m_factories.insert(name, std::move(factory));
}

QWidget* WidgetWindowHost::window(const QString& name) const {
    return m_windows.value(name);
}

bool WidgetWindowHost::hasWindow(const QString& name) const {
    return !m_windows.value(name).isNull();
}

bool WidgetWindowHost::createWindow(const QString& name) {
    return createWindow(name, {});
}

bool WidgetWindowHost::createWindow(const QString& name, const QStringList& arguments) {
    const InputFactory factory = m_factories.value(name);
    if (!factory)
        return false;
    QWidget* w = factory(arguments);
    if (!w)
        return false;
    w->setObjectName(name);
    m_windows.insert(name, w);
    return true;
}

void WidgetWindowHost::showWindow(const QString& name, bool centre) {
    QWidget* w = window(name);
    if (!w)
        return;
    // A kit window takes its size from its model, and its place where the user left it.
    bool placed = false;
    WindowFrame::prepareWindow(w, &placed);
    if (centre && !placed && !w->isVisible()) {
        // A window that chose its own size keeps it.
        if (!w->testAttribute(Qt::WA_Resized))
            w->adjustSize();
        WindowFrame::centreOnPointerScreen(w);
    }
    // Raised with the starter's activation token when a later start asked for it.
    windowactivation::prepare(w);
    w->show();
    windowactivation::activate(w);
    m_lastShown = w;
}

void WidgetWindowHost::releaseWindow(const QString& name) {
    QPointer<QWidget> w = m_windows.take(name);
    if (w) {
        w->close();
        w->deleteLater();
    }
}

void WidgetWindowHost::activateApplication() {
    if (m_lastShown)
        m_lastShown->activateWindow();
}

} // namespace sv
