#pragma once

// User notifications with a second way out: a request the session's notification service does
// not take (no server answers, it refuses) goes to the fallback instead, such as the tray icon's
// own message. Clicks and closings come from the primary service only.

#include "platform/UserNotificationCenter.h"

#include <functional>
#include <memory>

namespace sv {

class FallbackUserNotificationCenter : public UserNotificationCenter {
public:
    // True when the fallback showed the request.
    using Fallback = std::function<bool(const UserNotificationRequest& request)>;

    FallbackUserNotificationCenter(std::shared_ptr<UserNotificationCenter> primary, Fallback fallback);

    Status add(const UserNotificationRequest& request) override;
    void setActionHandler(ActionHandler handler) override;
    void setClosedHandler(ClosedHandler handler) override;

private:
    std::shared_ptr<UserNotificationCenter> m_primary;
    Fallback m_fallback;
};

} // namespace sv
