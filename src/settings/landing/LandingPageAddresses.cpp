#include "settings/landing/LandingPageAddresses.h"

#include "platform/UserDefaults.h"
#include "settings/SettingsPageServices.h"

namespace sv::landingpageaddresses {

namespace {
QString setting(const QString& key, const QString& fallback) {
    const QString stored = UserDefaults::standard().stringForKey(key);
    return stored.isEmpty() ? fallback : stored;
}
const QString kSite = QStringLiteral("https://skyvessel.app");
} // namespace

QString help() {
    return setting(QStringLiteral("landingPageHelpURL"),
                   knowledgeBaseUrl(QStringLiteral("/how-to/set-up-landing-pages/")));
}

QString community() {
    return setting(QStringLiteral("landingPageCommunityURL"),
                   kSite + QStringLiteral("/landing-pages/"));
}

QString templateSource(int n) {
    QString base = setting(QStringLiteral("landingPageSourceURL"),
                           kSite + QStringLiteral("/landing-pages/source/"));
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("template-%1.html").arg(n);
}

QString themes() {
    return setting(QStringLiteral("landingPageThemesURL"),
                   kSite + QStringLiteral("/landing-pages/"));
}

QString generator() {
    return setting(QStringLiteral("landingPageGeneratorURL"),
                   kSite + QStringLiteral("/landing-page-generator/"));
}

} // namespace sv::landingpageaddresses
