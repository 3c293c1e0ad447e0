#include "platform/FallbackUserNotificationCenter.h"

#include "platform/Log.h"

namespace sv {

FallbackUserNotificationCenter::FallbackUserNotificationCenter(std::shared_ptr<UserNotificationCenter> primary,
                                                               Fallback fallback)
    : m_primary(std::move(primary)), m_fallback(std::move(fallback)) {}

Status FallbackUserNotificationCenter::add(const UserNotificationRequest& request) {
    Status shown = m_primary->add(request);
    if (shown || !m_fallback)
        return shown;
    if (m_fallback(request)) {
        SV_LOG_DEBUG(QStringLiteral("No notification service took \"%1\"; shown by the application instead").arg(request.title));
        return {};
    }
    return shown;
}

void FallbackUserNotificationCenter::setActionHandler(ActionHandler handler) {
    m_primary->setActionHandler(std::move(handler));
}

void FallbackUserNotificationCenter::setClosedHandler(ClosedHandler handler) {
    m_primary->setClosedHandler(std::move(handler));
}

} // namespace sv
