#include "store/services/AppLogging.h"

#include "platform/Dispatch.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <mutex>

namespace sv {

namespace {

const QString kAllowedKey = QStringLiteral("opt_in_app_improvements");
const QString kEndpointKey = QStringLiteral("usageEventsEndpoint");
const QString kAppKeyKey = QStringLiteral("usageEventsAppKey");
// Names this build to the analytics service when the setting holds no other key.
const QString kDefaultAppKey = QStringLiteral("svlinux-desktop");

// Guards m_sender, which tests may replace while events are in flight.
std::mutex& senderMutex() {
    static std::mutex mutex;
    return mutex;
}

void postJson(const QString& endpoint, const QByteArray& json) {
    HttpClientSettings settings = HttpClientSettings::defaults();
    // An unreachable analytics service should not hold a background thread for long.
    settings.connectTimeoutSeconds = 10;
    settings.idleTimeoutSeconds = 20;
    const HttpClient client(settings);
    HttpRequest request(
        QByteArrayLiteral("POST"), endpoint,
        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}},
        HttpBody::fromData(json));
    request.redirects = RedirectPolicy::Never;
    const Result<HttpResponse> response = client.perform(request);
    if (!response)
        SV_LOG_WARNING(QStringLiteral("Usage event not sent: %1").arg(response.error().message));
    else if (!response->isSuccess())
        SV_LOG_WARNING(
            QStringLiteral("Usage event refused with HTTP status %1").arg(response->status));
}

bool isWebAddress(const QString& endpoint) {
    const QUrl url(endpoint, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

AppLogging::AppLogging()
    : m_sender(postJson) {}

AppLogging& AppLogging::shared() {
    static AppLogging instance;
    return instance;
}

bool AppLogging::isAllowed() const {
    return UserDefaults::standard().boolForKey(kAllowedKey);
}

void AppLogging::setIsAllowed(bool allowed) {
    UserDefaults::standard().setBool(kAllowedKey, allowed);
}

void AppLogging::initializeIfAllowed() {
    if (isAllowed())
        initialize();
    else
        deinitialize();
}

void AppLogging::initialize() {
    m_running.store(true);
}

void AppLogging::deinitialize() {
    m_running.store(false);
}

QString AppLogging::appKey() const {
    const QString key = UserDefaults::standard().stringForKey(kAppKeyKey);
    return key.isEmpty() ? kDefaultAppKey : key;
}

void AppLogging::setSender(Sender sender) {
    std::lock_guard lock(senderMutex());
    m_sender = sender ? std::move(sender) : Sender(postJson);
}

void AppLogging::track(const QString& event) {
    track(event, {});
}

void AppLogging::track(const QString& event, const Properties& properties) {
    if (!m_running.load())
        return;
    const QString endpoint = UserDefaults::standard().stringForKey(kEndpointKey).trimmed();
    if (endpoint.isEmpty())
        return;
    if (!isWebAddress(endpoint)) {
        SV_LOG_WARNING(QStringLiteral("Usage events are not sent: the endpoint is not an http or "
                                      "https address"));
        return;
    }

    QJsonObject props;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        props.insert(it.key(), it.value());
    const QJsonObject body{
        {QStringLiteral("appKey"), appKey()},
        {QStringLiteral("event"), event},
        {QStringLiteral("properties"), props},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);

    Sender sender;
    {
        std::lock_guard lock(senderMutex());
        sender = m_sender;
    }
    dispatch::global(dispatch::QoS::Low,
                     [sender = std::move(sender), endpoint, json] { sender(endpoint, json); });
}

} // namespace sv
