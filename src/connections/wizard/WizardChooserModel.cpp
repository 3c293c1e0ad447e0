#include "connections/wizard/WizardChooserModel.h"

#include "connections/transfer/ConnectionRowActions.h"
#include "connections/wizard/WizardHooks.h"
#include "connections/wizard/WizardManageConnectionViewController.h"
#include "connections/wizard/WizardTexts.h"
#include "platform/BrowserService.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionTypes.h"

#include <QRegularExpression>
#include <algorithm>

namespace sv {

namespace {

const QString kDebugMenu = QStringLiteral("debugMenu");

QString groupTitleFor(const WizardTile& tile) {
    return wizardtiles::groupTitle(tile.group);
}

void open(const QString& url) {
    if (const Status opened = browser::openUrl(url); !opened)
        SV_LOG_WARNING(QStringLiteral("Could not open %1: %2").arg(url, opened.error().message));
}

QString setting(const char* key, const QString& fallback) {
    const QString value = UserDefaults::standard().stringForKey(QLatin1String(key));
    return value.isEmpty() ? fallback : value;
}

} // namespace

// ---- sidebar

WizardIntroSidebarViewController::WizardIntroSidebarViewController(QObject* parent)
    : QObject(parent) {}

QString WizardIntroSidebarViewController::versionText(const QString& shortVersion,
                                                      const QString& build) {
    return wizardtexts::versionFormat().arg(shortVersion, build, QString());
}

QString WizardIntroSidebarViewController::versionLabel() const {
    const wizardhooks::Version v = wizardhooks::version();
    return versionText(v.shortVersion, v.buildNumber);
}

QString WizardIntroSidebarViewController::importTitle() const {
    return wizardtexts::importConnection();
}
QString WizardIntroSidebarViewController::importFromSyncTitle() const {
    return wizardtexts::importFromSync();
}
QString WizardIntroSidebarViewController::scpLegacyTitle() const {
    return wizardtexts::scpLegacy();
}
QString WizardIntroSidebarViewController::s3CompliantTitle() const {
    return wizardtexts::s3Compliant();
}
QString WizardIntroSidebarViewController::cloudTitle() const {
    return wizardtexts::skyvesselCloud();
}
QString WizardIntroSidebarViewController::selfHostTitle() const {
    return wizardtexts::selfHosting();
}

void WizardIntroSidebarViewController::logoClicked() {
    if (!m_lastClick.isValid() || m_lastClick.elapsed() > kClickIntervalMs)
        m_clicks = 0;
    m_lastClick.start();
    if (++m_clicks < kDebugClicks)
        return;
    m_clicks = 0;
    toggleDebug();
}

void WizardIntroSidebarViewController::toggleDebug() {
    UserDefaults& defaults = UserDefaults::standard();
    const bool old = defaults.boolForKey(kDebugMenu);
    SV_LOG_INFO(QStringLiteral("Toggle Debug Menu: %1 -> %2").arg(int(old)).arg(int(!old)));
    defaults.setBool(kDebugMenu, !old);
    NotificationCenter::defaultCenter().post(notes::DebugMenuToggled);
}

void WizardIntroSidebarViewController::goBack() {
    NotificationCenter::defaultCenter().post(notes::kWizardSegueIntro);
}

void WizardIntroSidebarViewController::importConnection() {
    wizardhooks::importConnection();
    Q_EMIT closeWindowRequested();
}

void WizardIntroSidebarViewController::importFromSync() {
    connectionrowactions::importFromSyncFolder();
}

void WizardIntroSidebarViewController::scpLegacy() {
    WizardChooserModel::perform(QStringLiteral("scp"));
}

void WizardIntroSidebarViewController::s3Compliant() {
    WizardChooserModel::perform(QStringLiteral("customs3"));
}

void WizardIntroSidebarViewController::skyvesselCloud() {
    NotificationCenter::defaultCenter().post(notes::kWizardSegueCloudLogin);
}

void WizardIntroSidebarViewController::selfHostBtn() {
    open(WizardManageConnectionViewController::knowledgeBaseArticle(
        QStringLiteral("/set-up-an-upload-connection/self-hosted.html")));
}

// ---- chooser

WizardChooserModel::WizardChooserModel(QObject* parent)
    : QObject(parent)
    , m_sidebar(new WizardIntroSidebarViewController(this)) {
    m_tiles = wizardtiles::forTypes(conntypes::all());
}

QString WizardChooserModel::heading() const {
    return wizardtexts::chooserHeading();
}
QString WizardChooserModel::subheading() const {
    return wizardtexts::chooserSubheading();
}
QString WizardChooserModel::searchPlaceholder() const {
    return wizardtexts::searchPlaceholder();
}
QString WizardChooserModel::noMatchText() const {
    return wizardtexts::noMatch();
}

bool WizardChooserModel::matches(const WizardTile& tile, const QString& filter) {
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    const QStringList typed = filter.split(separators, Qt::SkipEmptyParts);
    if (typed.isEmpty())
        return true;
    const QString haystack =
        tile.title + QLatin1Char(' ') + tile.type + QLatin1Char(' ') + groupTitleFor(tile);
    QStringList words = haystack.split(separators, Qt::SkipEmptyParts);
    // "vgy.me" and "S3-compatible" are found whole as well as by their parts.
    words << haystack.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : typed) {
        const bool found = std::any_of(words.cbegin(), words.cend(), [&part](const QString& w) {
            return w.startsWith(part, Qt::CaseInsensitive);
        });
        if (!found)
            return false;
    }
    return true;
}

void WizardChooserModel::setFilter(const QString& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
}

bool WizardChooserModel::isShown(int index) const {
    return index >= 0 && index < m_tiles.size() && matches(m_tiles.at(index), m_filter);
}

QList<int> WizardChooserModel::shownTiles() const {
    QList<int> out;
    for (int i = 0; i < m_tiles.size(); ++i)
        if (isShown(i))
            out << i;
    return out;
}

bool WizardChooserModel::activateFirstShown() {
    const QList<int> shown = shownTiles();
    if (shown.isEmpty())
        return false;
    activate(shown.first());
    return true;
}

void WizardChooserModel::activate(int index) {
    if (index >= 0 && index < m_tiles.size())
        perform(m_tiles.at(index).tag);
}

bool WizardChooserModel::isInside(const QPointF& point, const QSizeF& size) {
    return point.x() >= 0 && point.x() <= size.width() && point.y() >= 0 &&
           point.y() <= size.height();
}

void WizardChooserModel::mouseUp(int index, const QPointF& point, const QSizeF& size) {
    if (index < 0 || index >= m_tiles.size())
        return;
    if (!isInside(point, size)) {
        SV_LOG_INFO(QStringLiteral("Ignoring Mouse up outside WizardHoverView"));
        return;
    }
    perform(m_tiles.at(index).tag);
}

void WizardChooserModel::perform(const QString& tag) {
    NotificationCenter::defaultCenter().post(notes::kWizardSegueCustomCloudSelectionPerform,
                                             {{QStringLiteral("tag"), tag}});
}

// ---- older intro page

std::optional<QString> WizardIntroViewController::pageForButton(int tag) {
    static const char* const kPages[] = {
        nullptr,          "WizardSCP",     "WizardS3",         "WizardRackspace",
        "WizardDrive",    "WizardB2",      "WizardCustomS3",   nullptr,
        "WizardAzure",    "WizardDropbox", "WizardWetransfer", "WizardOneDrive",
        "WizardFilebase", "WizardFilebase"};
    if (tag < 1 || tag > 13 || !kPages[tag])
        return std::nullopt;
    return QString::fromLatin1(kPages[tag]);
}

void WizardIntroViewController::createConnection(int tag) {
    if (const auto page = pageForButton(tag))
        NotificationCenter::defaultCenter().post(notes::kWizardSegueCreateConnection,
                                                 {{QStringLiteral("id"), *page}});
}

// ---- success page

WizardSuccessViewController::WizardSuccessViewController(QObject* parent)
    : QObject(parent) {}

QString WizardSuccessViewController::heading() const {
    return wizardtexts::successHeading();
}
QString WizardSuccessViewController::line() const {
    return wizardtexts::successLine();
}
QString WizardSuccessViewController::userGuideTitle() const {
    return wizardtexts::userGuide();
}
QString WizardSuccessViewController::newsletterTitle() const {
    return wizardtexts::newsletter();
}
QString WizardSuccessViewController::communityTitle() const {
    return wizardtexts::community();
}
QString WizardSuccessViewController::closeTitle() const {
    return wizardtexts::close();
}

QString WizardSuccessViewController::userGuideUrl() {
    return setting("wizardUserGuideUrl",
                   WizardManageConnectionViewController::knowledgeBaseArticle(QString()));
}

QString WizardSuccessViewController::newsletterUrl() {
    return setting("wizardNewsletterUrl", QStringLiteral("https://skyvessel.app/newsletter"));
}

QString WizardSuccessViewController::communityUrl() {
    return setting("wizardCommunityUrl", QStringLiteral("https://community.skyvessel.app"));
}

void WizardSuccessViewController::userGuideAction() {
    open(userGuideUrl());
}
void WizardSuccessViewController::newsletterAction() {
    open(newsletterUrl());
}
void WizardSuccessViewController::communityAction() {
    open(communityUrl());
}

void WizardSuccessViewController::closeAction() {
    NotificationCenter::defaultCenter().post(notes::kWizardClose);
}

} // namespace sv
