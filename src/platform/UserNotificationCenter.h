#pragma once

// User notifications shown by the desktop. A request is delivered at once; a click on it or on
// one of its actions, and its closing, are reported to the handlers with the request's own
// identifier and user info.

#include "platform/Dict.h"
#include "platform/Error.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

struct UserNotificationRequest {
    QString identifier; // unique per request, so no notification replaces an earlier one
    QString title;
    QString body;      // empty: none
    QString imagePath; // a picture file to show, empty: none
    Dict userInfo;
    bool sound = false;
    // Pairs of action key and label; the key "default" is a click on the notification itself.
    QStringList actions;
};

class UserNotificationCenter {
public:
    using ActionHandler = std::function<void(const QString& identifier, const QString& actionKey,
                                             const Dict& userInfo)>;
    using ClosedHandler = std::function<void(const QString& identifier, int reason)>;

    // The session's notification service (created on first use on the main thread).
    static UserNotificationCenter& current();
    // Replaces what current() gives (tests, a headless run); nullptr restores the default.
    static void setCurrent(std::shared_ptr<UserNotificationCenter> center);

    virtual ~UserNotificationCenter() = default;
    // Hands the request to the service; an Error (also logged) when it cannot be delivered.
    virtual Status add(const UserNotificationRequest& request) = 0;
    virtual void setActionHandler(ActionHandler handler) = 0;
    virtual void setClosedHandler(ClosedHandler handler) = 0;
};

} // namespace sv
