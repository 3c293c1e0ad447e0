#include "upload/UploadEnvironment.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NetworkReachability.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <mutex>

namespace sv {

namespace {

// The scripted chooser: $SV_CHOOSER_ANSWERS names a JSON file holding a list of answers, used
// in order, one per request, e.g.
//   [{"connection": "KEY", "filename": "new name.png", "forceLandingPage": true,
//     "forceUrlShortener": false, "forceAutomaticDeletion": true,
//     "forceExpiryDate": "2030-01-01T00:00:00Z", "forceEncryption": false}, {}]
// An empty object, or a request beyond the list, dismisses the chooser.
std::optional<ConnectionChooserSelection> scriptedAnswer() {
    static std::mutex mutex;
    static int next = 0;
    const QString path = qEnvironmentVariable("SV_CHOOSER_ANSWERS");
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonArray answers = QJsonDocument::fromJson(file.readAll()).array();
    std::lock_guard lock(mutex);
    if (next >= answers.size())
        return std::nullopt;
    const QJsonObject a = answers.at(next++).toObject();
    ConnectionChooserSelection choice;
    choice.connectionKey = a.value(QStringLiteral("connection")).toString();
    choice.filename = a.value(QStringLiteral("filename")).toString();
    const auto flag = [&a](const char* name) -> std::optional<bool> {
        const QJsonValue v = a.value(QLatin1String(name));
        return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
    };
    choice.forceLandingPage = flag("forceLandingPage");
    choice.forceUrlShortener = flag("forceUrlShortener");
    choice.forceAutomaticDeletion = flag("forceAutomaticDeletion");
    choice.forceEncryption = flag("forceEncryption");
    const QDateTime expiry =
        QDateTime::fromString(a.value(QStringLiteral("forceExpiryDate")).toString(), Qt::ISODate);
    if (expiry.isValid())
        choice.forceExpiryDate = expiry;
    return choice;
}

} // namespace

void UploadEnvironment::showConnectionChooser(ConnectionChooserCallback callback,
                                              const QString& filename, qint64) {
    auto answer = scriptedAnswer();
    if (!answer || answer->connectionKey.isEmpty()) {
        SV_LOG_INFO(QStringLiteral("The connection chooser was dismissed for %1").arg(filename));
        NotificationCenter::defaultCenter().post(notes::uploadQueue);
        dispatch::main([callback] { callback({}); });
        return;
    }
    dispatch::main([callback, choice = *answer] { callback(choice); });
}

bool UploadEnvironment::internetConnection() {
    if (qEnvironmentVariableIsSet("SV_OFFLINE"))
        return false;
    // The desktop's network state where NetworkManager answers; when nothing can tell, the
    // upload is tried and the transfer reports its own error.
    return network::reachable();
}

void UploadEnvironment::setUploadInProgress(const Dict&) {}

void UploadEnvironment::openConnectionSettings() {
    SV_LOG_INFO(QStringLiteral("Connection settings requested"));
}

void UploadEnvironment::setZippingStatus(const QString&) {}

static std::mutex g_mutex;
static std::shared_ptr<UploadEnvironment> g_environment;

std::shared_ptr<UploadEnvironment> UploadEnvironment::shared() {
    std::lock_guard lock(g_mutex);
    if (!g_environment)
        g_environment = std::make_shared<UploadEnvironment>();
    return g_environment;
}

void UploadEnvironment::setShared(std::shared_ptr<UploadEnvironment> environment) {
    std::lock_guard lock(g_mutex);
    g_environment = std::move(environment);
}

} // namespace sv
