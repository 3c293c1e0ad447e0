#include "app/MakerAddresses.h"

#include "links/ShortenerSettings.h"
#include "platform/UserDefaults.h"

namespace sv::makeraddresses {

namespace {

QString setting(const QString& key, const QString& fallback) {
    QString value = UserDefaults::standard().stringForKey(key);
    if (value.isEmpty())
        value = fallback;
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

} // namespace

QString website() {
    return setting(QStringLiteral("websiteURL"), QStringLiteral("https://skyvessel.app"));
}
QString privacyPolicy() {
    return website() + QStringLiteral("/privacy-policy/");
}
QString supportTicket() {
    return website() + QStringLiteral("/support-ticket");
}
QString newsletter() {
    return website() + QStringLiteral("/newsletter");
}
QString community() {
    return website() + QStringLiteral("/community");
}
QString twitter() {
    return setting(QStringLiteral("twitterURL"),
                   QStringLiteral("https://twitter.com/skyvesselapp"));
}
QString reddit() {
    return setting(QStringLiteral("communityForumURL"),
                   QStringLiteral("https://www.reddit.com/r/skyvessel"));
}
QString knowledgeBase() {
    return setting(QLatin1String(shortener::kKnowledgeBase.key),
                   QLatin1String(shortener::kKnowledgeBase.fallback));
}
QString supportEmail() {
    return setting(QStringLiteral("supportEmail"), QStringLiteral("support@skyvessel.app"));
}
QString surveyEndpoint() {
    return setting(QStringLiteral("surveyEndpoint"), website()) +
           QStringLiteral("/user-survey/receive.php");
}

} // namespace sv::makeraddresses
