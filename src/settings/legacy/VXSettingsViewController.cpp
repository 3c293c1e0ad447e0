#include "settings/legacy/VXSettingsViewController.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "settings/legacy/OlderSettingsNotes.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsPageServices.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/legacy/OlderSettingsTexts.h"

namespace sv {

namespace {

namespace texts = oldersettingstexts;

// The help site: a setting, the user guide when unset.
const QString kHelpKey = QStringLiteral("helpSiteURL");

OlderSettingsPane paneRow(int tag, const char* identifier, const char* item) {
    return {tag, texts::paneTitle(tag), QString::fromLatin1(identifier), QString::fromLatin1(item),
            texts::itemLabel(tag)};
}

} // namespace

const QList<OlderSettingsPane>& VXSettingsViewController::panes() {
    static const QList<OlderSettingsPane> table = {
        paneRow(0, "VXSettings_SettingsViewController", "Settings"),
        paneRow(1, "VXSettings_ServerViewController", "Connections"),
        paneRow(2, "VXSettings_UploadsViewController", "Uploads"),
        paneRow(3, "VXSettings_ScreenshotsViewController", "Screen Capture"),
        paneRow(4, "VXSettings_LandingPageViewController", "Landing page"),
        paneRow(5, "VXSettings_SyncViewController", "Sync"),
        paneRow(6, "VXSettings_AndroidScreenshotViewController", "Mirror"),
    };
    return table;
}

VXSettingsViewController::VXSettingsViewController(std::shared_ptr<UrlOpener> urls, QObject* parent)
    : WindowModel(texts::paneTitle(0), QSize(560, 420), parent)
    , m_urls(std::move(urls)) {
    // Centred at every opening, as large as its pane.
    setKeepsGeometry(false);
}

VXSettingsViewController::~VXSettingsViewController() = default;

QString VXSettingsViewController::paneIdentifier() const {
    return m_pane ? panes().at(m_tag).identifier : settingspages::empty;
}

void VXSettingsViewController::awakeFromNib(const QString& tag) {
    bool number = false;
    const int wanted = tag.toInt(&number);
    if (number && wanted == 1)
        showConnectionSettings();
    else if (number && wanted == 4)
        showLandingPageSettings();
    else
        switchViewController(number && wanted >= 0 && wanted < kPaneCount ? wanted : 0);
}

void VXSettingsViewController::selectItem(int tag) {
    m_selectedItem = panes().at(tag).item;
}

void VXSettingsViewController::switchViewController(int tag) {
    if (tag < 0 || tag >= kPaneCount)
        return;
    selectItem(tag);
    switchViewControllerWithTag(tag);
}

void VXSettingsViewController::switchViewControllerWithTag(int tag) {
    if (tag < 0 || tag >= kPaneCount) {
        SV_LOG_WARNING(QStringLiteral("The settings window has no pane %1").arg(tag));
        return;
    }
    NotificationCenter::defaultCenter().post(notes::closeLandingPagePreviewPopover);
    const OlderSettingsPane& entry = panes().at(tag);
    QObject* previous = m_pane;
    m_tag = tag;
    m_pane = SettingsPageFactory::create(entry.identifier, this);
    // A pane that shows sheets shows them on this window.
    if (m_pane && m_pane->metaObject()->indexOfProperty("window") >= 0)
        m_pane->setProperty("window", kWindow);
    if (m_selectedItem.isEmpty())
        selectItem(tag);
    setWindowTitle(entry.title);
    SV_LOG_INFO(QStringLiteral("Settings pane %1 (%2)").arg(entry.identifier, paneIdentifier()));
    Q_EMIT paneChanged();
    if (previous)
        previous->deleteLater();
}

void VXSettingsViewController::showConnectionSettings() {
    selectItem(1);
    switchViewControllerWithTag(1);
}

void VXSettingsViewController::showLandingPageSettings() {
    selectItem(4);
    switchViewControllerWithTag(4);
}

void VXSettingsViewController::helpAction() {
    const QString stored = UserDefaults::standard().stringForKey(kHelpKey);
    const std::shared_ptr<UrlOpener> urls = m_urls ? m_urls : UrlOpener::shared();
    urls->open(stored.isEmpty() ? knowledgeBaseUrl(QStringLiteral("/")) : stored);
}

} // namespace sv
