#pragma once

// A notification centre that shows nothing: the desktop's notification service is not part of
// what a benchmark measures.

#include "platform/UserNotificationCenter.h"

namespace sv::bench {

class SilentNotifications : public UserNotificationCenter {
public:
    Status add(const UserNotificationRequest&) override { return {}; }
    void setActionHandler(ActionHandler) override {}
    void setClosedHandler(ClosedHandler) override {}
};

} // namespace sv::bench
