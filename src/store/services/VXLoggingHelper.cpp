#include "store/services/VXLoggingHelper.h"

#include "platform/Log.h"

namespace sv {

void VXLoggingHelper::ddLogInfo(const QString& message) {
    SV_LOG_INFO(message);
}

} // namespace sv
