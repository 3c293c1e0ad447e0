#include "settings/landing/WebPreviewModule.h"

#include "platform/Modules.h"

namespace sv {

const WebPreviewModule* webPreviewModule() {
    return modules::load<WebPreviewModule>("webpreview");
}

} // namespace sv
