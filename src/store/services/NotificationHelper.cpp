#include "store/services/NotificationHelper.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>
#include <QUuid>

namespace sv {

namespace {

QString localPath(const QString& image) {
    const QUrl url(image);
    return url.isLocalFile() ? url.toLocalFile() : image;
}

// A copy of the picture that outlives the original, or empty when there is none to show.
QString attachableCopy(const QString& image) {
    const QString source = localPath(image);
    if (!QFileInfo(source).isFile()) {
        SV_LOG_WARNING(QStringLiteral("The notification picture is missing: %1").arg(source));
        return {};
    }
    const Result<QString> temporary = paths::temporaryFolder();
    if (!temporary.ok())
        return {};
    const QString folder = *temporary + QStringLiteral("notifications/") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!paths::makeFolder(folder).ok())
        return {};
    const QString copy = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    if (!QFile::copy(source, copy)) {
        SV_LOG_WARNING(
            QStringLiteral("The notification picture could not be copied: %1").arg(source));
        return {};
    }
    if (!QImageReader(copy).canRead()) {
        QFile::remove(copy);
        return {};
    }
    return copy;
}

} // namespace

void NotificationHelper::notifyWithTitle(const QString& title, const QString& body,
                                         const QString& image, const Dict& userInfo) {
    NotificationHelper helper(UserNotificationCenter::current(), SecureDefaults::standard(),
                              UserDefaults::standard());
    helper.notify(title, body, image, userInfo);
}

NotificationHelper::NotificationHelper(UserNotificationCenter& center, SecureDefaults& secure,
                                       UserDefaults& plain)
    : m_center(center)
    , m_secure(secure)
    , m_plain(plain) {}

void NotificationHelper::notify(const QString& title, const QString& body, const QString& image,
                                const Dict& userInfo) {
    // Copying a picture and talking to the bus happen off the caller's thread. The job keeps a
    // copy of this helper (it only refers to long-lived stores), so the caller's may go away.
    dispatch::global(dispatch::QoS::Low, [helper = *this, title, body, image, userInfo] {
        const std::optional<UserNotificationRequest> request =
            helper.makeRequest(title, body, image, userInfo);
        if (request)
            helper.m_center.add(*request); // a failure is logged by the centre
    });
}

std::optional<UserNotificationRequest> NotificationHelper::makeRequest(const QString& title,
                                                                       const QString& body,
                                                                       const QString& image,
                                                                       const Dict& userInfo) const {
    if (m_secure.boolForKey(kNotificationsOffKey))
        return std::nullopt;
    UserNotificationRequest request;
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    request.title = title;
    request.body = body;
    request.userInfo = userInfo;
    request.sound = m_plain.boolForKey(kSoundKey);
    request.actions = {QStringLiteral("default"), QString()};
    if (!image.isEmpty())
        request.imagePath = attachableCopy(image);
    return request;
}

} // namespace sv
