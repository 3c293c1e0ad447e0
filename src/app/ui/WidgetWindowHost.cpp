#include "app/ui/WidgetWindowHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace sv {

void WidgetWindowHost::registerWindow(const QString& name, Factory factory) {
    m_factories.insert(name, std::move(factory));
}

QWidget* WidgetWindowHost::window(const QString& name) const {
    return m_windows.value(name);
}

bool WidgetWindowHost::hasWindow(const QString& name) const {
    return !m_windows.value(name).isNull();
}

bool WidgetWindowHost::createWindow(const QString& name) {
    const Factory factory = m_factories.value(name);
    if (!factory)
        return false;
    QWidget* w = factory();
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
    if (centre) {
        if (QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
            // A window that chose its own size keeps it.
            if (!w->testAttribute(Qt::WA_Resized))
                w->adjustSize();
            QRect frame = w->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            w->move(frame.topLeft());
        }
    }
    w->show();
    w->raise();
    w->activateWindow();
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
