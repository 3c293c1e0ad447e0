#include "settings/landing/WebPreviewModule.h"

#include "platform/Log.h"
#include "platform/Modules.h"

#include <QGuiApplication>
#include <QOpenGLContext>

// Qt Gui's setter of the drawing context every web view shares with the window system (the
// getter is QOpenGLContext::globalShareContext). Qt makes that context while the application
// object is made when asked beforehand; made there, it would load the system's OpenGL driver
// into every start, for a preview most starts never show. It is made here instead, before the
// web engine is first loaded.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace sv {

namespace {

bool makeSharedDrawingContext() {
    if (QOpenGLContext::globalShareContext())
        return true;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    if (!context->create()) {
        delete context;
        return false;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qt_gl_set_global_share_context(context);
    return true;
}

} // namespace

const WebPreviewModule* webPreviewModule() {
    // The web engine cannot start without a shared drawing context (it would end the program).
    static const bool shared = makeSharedDrawingContext();
    if (!shared) {
        static const bool logged = [] {
            SV_LOG_WARNING(
                QStringLiteral("The web previews need a shared drawing context; none shown"));
            return true;
        }();
        Q_UNUSED(logged);
        return nullptr;
    }
    return modules::load<WebPreviewModule>("webpreview");
}

} // namespace sv
