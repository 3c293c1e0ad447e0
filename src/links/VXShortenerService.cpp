#include "links/VXShortenerService.h"

#include "links/LinkCopy.h"
#include "links/ShortenerSettings.h"
#include "platform/Clipboard.h"
#include "platform/Crypto.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/ServiceLink.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionDefaults.h"
#include "store/services/NotificationHelper.h"

#include <mutex>

namespace sv {

namespace {

const QString kShortenerChoice = QStringLiteral("shortener_5");
const QString kShortenerCache = QStringLiteral("shortenerCache");
const QString kDoNotCopy = QStringLiteral("doNotCopyURLAfterUpload");

void copyToClipboard(const QString& text) {
    dispatch::mainOrNow([text] { Clipboard::shared()->setText(text); });
}

QString md5Hex(const QString& text) {
    return QString::fromLatin1(crypto::digest(crypto::DigestAlgorithm::Md5, text.toUtf8()).toHex());
}

QString secret(const char* key) {
    return SecureDefaults::standard().stringForKey(QLatin1String(key));
}

QString base64Decoded(const QString& text) {
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

} // namespace

QString shortener::value(const Setting& setting) {
    const QString stored = UserDefaults::standard().stringForKey(QString::fromLatin1(setting.key));
    return stored.isEmpty() ? QString::fromLatin1(setting.fallback) : stored;
}

QString shortener::makerSignature(const QString& timestamp) {
    return md5Hex(value(kTezloSigningConstant) + timestamp);
}

struct VXShortenerService::State {
    mutable std::mutex mutex;
    bool forceShorten = false;
    bool base64Shorten = false;
    bool icloudShorten = false;
    QString filename;
    QString connectionId;
    QHash<QString, QString> shortenedUrls;
    std::optional<qint64> choice;
};

VXShortenerService::VXShortenerService()
    : m_state(std::make_shared<State>()) {}

void VXShortenerService::setForceShorten(bool v) {
    std::lock_guard l(m_state->mutex);
    m_state->forceShorten = v;
}
bool VXShortenerService::forceShorten() const {
    std::lock_guard l(m_state->mutex);
    return m_state->forceShorten;
}
void VXShortenerService::setBase64Shorten(bool v) {
    std::lock_guard l(m_state->mutex);
    m_state->base64Shorten = v;
}
bool VXShortenerService::base64Shorten() const {
    std::lock_guard l(m_state->mutex);
    return m_state->base64Shorten;
}
void VXShortenerService::setIcloudShorten(bool v) {
    std::lock_guard l(m_state->mutex);
    m_state->icloudShorten = v;
}
bool VXShortenerService::icloudShorten() const {
    std::lock_guard l(m_state->mutex);
    return m_state->icloudShorten;
}
void VXShortenerService::setFilename(const QString& v) {
    std::lock_guard l(m_state->mutex);
    m_state->filename = v;
}
QString VXShortenerService::filename() const {
    std::lock_guard l(m_state->mutex);
    return m_state->filename;
}
void VXShortenerService::setConnectionId(const QString& v) {
    std::lock_guard l(m_state->mutex);
    m_state->connectionId = v;
}
QString VXShortenerService::connectionId() const {
    std::lock_guard l(m_state->mutex);
    return m_state->connectionId;
}
QHash<QString, QString> VXShortenerService::shortenedUrls() const {
    std::lock_guard l(m_state->mutex);
    return m_state->shortenedUrls;
}

void VXShortenerService::setShortenerChoice(std::optional<qint64> choice) {
    std::lock_guard l(m_state->mutex);
    m_state->choice = choice;
}

void VXShortenerService::copySuccessUrl(const QString& link, bool withShortener,
                                        const QString& fragment, Callback callback, bool markdown) {
    const bool doNotCopy = UserDefaults::standard().boolForKey(kDoNotCopy);
    const QString full = fragment.isEmpty() ? link : link + QLatin1Char('#') + fragment;
    if (withShortener) {
        QString stored;
        {
            std::lock_guard l(m_state->mutex);
            stored = m_state->shortenedUrls.value(full);
        }
        if (!stored.isEmpty()) {
            SV_LOG_INFO(QStringLiteral("Link already shortened by this service: %1").arg(stored));
            if (!doNotCopy)
                copyToClipboard(stored);
            return;
        }
    }
    if (doNotCopy)
        SV_LOG_INFO(QStringLiteral("Not copying the link: copying after upload is off"));
    else
        copyToClipboard(full);
    if (!withShortener)
        return;

    // The copy keeps the shared state alive until the background step ends.
    VXShortenerService self = *this;
    dispatch::global(dispatch::QoS::Default, [self, full, callback, markdown, doNotCopy]() mutable {
        const Result<QString> result = self.getShortenedURL(full, self.filename());
        if (!result) {
            SV_LOG_ERROR(QStringLiteral("error while shortening: %1").arg(result.error().message));
            SV_LOG_INFO(QStringLiteral("The long link stays on the clipboard"));
            return;
        }
        const QString shortLink = result.value();
        if (shortLink.isEmpty()) {
            SV_LOG_WARNING(QStringLiteral("Shortening gave no link; the long link stays on the "
                                          "clipboard"));
            return;
        }
        if (shortLink == full)
            SV_LOG_WARNING(QStringLiteral("The link was not shortened; copying the long link"));
        {
            std::lock_guard l(self.m_state->mutex);
            self.m_state->shortenedUrls.insert(full, shortLink);
        }
        if (callback)
            callback(shortLink);
        // Whatever the user copied since the long link went out stays on the clipboard.
        if (!doNotCopy)
            LinkCopy::replaceIfStillHeld(full, markdown ? QStringLiteral("[%1](%1)").arg(shortLink)
                                                        : shortLink);
    });
}

void VXShortenerService::shorten(const QString& link, Callback callback) {
    copySuccessUrl(link, true, {}, std::move(callback), false);
    NotificationHelper::notifyWithTitle(QStringLiteral("URL has been shortened!"),
                                        base64Shorten() ? base64Decoded(link) : link);
}

Result<QString> VXShortenerService::getShortenedURL(const QString& link, const QString& filename) {
    std::optional<qint64> chosen;
    {
        std::lock_guard l(m_state->mutex);
        chosen = m_state->choice;
    }
    const qint64 choice =
        chosen ? *chosen
               : ConnectionDefaults::standard().integerForKey(kShortenerChoice, connectionId());
    SV_LOG_INFO(QStringLiteral("Shortener choice: %1").arg(choice));
    Dict cache = UserDefaults::standard().dictForKey(kShortenerCache);
    if (choice > 0 && !link.isEmpty()) {
        const QString cached = cache.value(md5Hex(link)).toString();
        if (servicelink::isAcceptable(cached)) {
            SV_LOG_INFO(QStringLiteral("Short link from the cache: %1").arg(cached));
            return cached;
        }
    }

    QString sent = link;
    if (choice >= 2 && choice <= 10 && base64Shorten())
        sent = base64Decoded(link);

    Result<QString> result = QString();
    switch (choice) {
    case 0:
        result = forceShorten() ? getTezloShortenedUrl(sent) : Result<QString>(sent);
        break;
    case 1:
        result = getTezloShortenedUrl(sent);
        break;
    case 2:
        result =
            getRebrandlyShortenedUrl(sent, secret("rebrandly_apiKey"), secret("rebrandly_domain"));
        break;
    case 3:
        result = getCustomShortenedUrl(sent);
        break;
    case 4:
        result = getBitlyShortenedUrl(sent, secret("bitly_accesstoken"), secret("bitly_domain"));
        break;
    case 5:
        result =
            getShortioShortenedUrl(sent, secret("shortio_accesstoken"), secret("shortio_domain"));
        break;
    case 6:
        result = getKuttitShortenedUrl(sent, secret("kuttit_apikey"), secret("kuttit_domain"));
        break;
    case 7:
        result = getTinyurlShortenedUrl(sent, secret("tinyurl_apiKey"), secret("tinyurl_domain"));
        break;
    case 8: {
        const UserDefaults& plain = UserDefaults::standard();
        const auto text = [&](const char* key) {
            return plain.stringForKey(QStringLiteral("custom.") + QLatin1String(key));
        };
        const auto number = [&](const char* key) {
            return plain.integerForKey(QStringLiteral("custom.") + QLatin1String(key));
        };
        QString credential = secret("custom.auth_parameter_value");
        if (credential.isEmpty())
            credential = text("auth_parameter_value");
        result = shortenWithCustom2(sent, {}, text("endpoint"), number("url_parameter_type"),
                                    text("url_parameter_name"), number("auth_parameter_type"),
                                    text("auth_parameter_name"), credential,
                                    number("response_parameter_type"),
                                    text("response_parameter_name"), text("additional"), filename);
        break;
    }
    case 9:
        result = getDubShortenedUrl(
            sent, secret("dub_apikey"), secret("dub_domain"), secret("dub_slug"),
            SecureDefaults::standard().boolForKey(QStringLiteral("dub_cloaking")));
        break;
    case 10:
        result = getDub2ShortenedUrl(
            sent, secret("dub2_domain"), secret("dub2_slug"),
            SecureDefaults::standard().boolForKey(QStringLiteral("dub2_cloaking")));
        break;
    default:
        SV_LOG_WARNING(QStringLiteral("Unknown shortener choice %1").arg(choice));
        break;
    }
    if (!result)
        return result;
    SV_LOG_INFO(QStringLiteral("Shortener returned: %1").arg(result.value()));
    // Only a link is kept: whatever else a service answered never reaches the settings.
    if (choice > 0 && servicelink::isAcceptable(result.value()) && result.value() != sent) {
        cache.insert(md5Hex(sent), result.value());
        UserDefaults::standard().setObject(kShortenerCache, cache);
    }
    return result;
}

} // namespace sv
