#include "annotation/canvas/DisplayMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace sv {

double ScreenDisplayMetrics::devicePixelRatio() const {
    if (m_window)
        return m_window->devicePixelRatio();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 1;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

} // namespace sv
