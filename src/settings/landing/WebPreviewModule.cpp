#include "settings/landing/WebPreviewModule.h"

#include "platform/Log.h"
#include "platform/Modules.h"

#include <QCoreApplication>

namespace sv {

const WebPreviewModule* webPreviewModule() {
    // The web engine cannot start in a program that did not ask for shared drawing contexts
    // before its application object was made (it would end the program).
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        static const bool logged = [] {
            SV_LOG_WARNING(
                QStringLiteral("The web previews need shared drawing contexts; none shown"));
            return true;
        }();
        Q_UNUSED(logged);
        return nullptr;
    }
    return modules::load<WebPreviewModule>("webpreview");
}

} // namespace sv
