#pragma once

// The one entry point for user notifications. A call returns at once; the notification goes out
// in the background unless the user switched notifications off (the encrypted setting
// "notifications" is true). A picture is copied first, so the notification still shows it after
// an upload removes the original; the copy goes to a fresh folder of its own inside the private
// temporary folder, so a stale file of the same name is never shown instead.

#include "platform/Dict.h"
#include "platform/UserNotificationCenter.h"

#include <QString>
#include <optional>

namespace sv {

class SecureDefaults;
class UserDefaults;

class NotificationHelper {
public:
    inline static const QString kNotificationsOffKey = QStringLiteral("notifications");
    inline static const QString kSoundKey = QStringLiteral("notificationSound");

    // Over the current notification centre and the standard defaults.
    static void notifyWithTitle(const QString& title, const QString& body = {},
                                const QString& image = {}, const Dict& userInfo = {});

    NotificationHelper(UserNotificationCenter& center, SecureDefaults& secure, UserDefaults& plain);
    // As notifyWithTitle, through this helper's centre and defaults.
    void notify(const QString& title, const QString& body = {}, const QString& image = {},
                const Dict& userInfo = {});
    // The request a call would post, or none when notifications are switched off. `image` is a
    // local path or a file URL; a picture that cannot be copied or read leaves it out.
    std::optional<UserNotificationRequest> makeRequest(const QString& title, const QString& body,
                                                       const QString& image,
                                                       const Dict& userInfo) const;

private:
    UserNotificationCenter& m_center;
    SecureDefaults& m_secure;
    UserDefaults& m_plain;
};

} // namespace sv
