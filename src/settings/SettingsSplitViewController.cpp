#include "settings/SettingsSplitViewController.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsTexts.h"

#include <QMap>
#include <mutex>

namespace sv {

namespace {

const QString kDebugMenu = QStringLiteral("debugMenu");
const QString kWindowOpened = QStringLiteral("settingsWindowOpened");

std::mutex g_mutex;
QMap<QString, SettingsPageFactory::Maker>& makers() {
    static QMap<QString, SettingsPageFactory::Maker> table;
    return table;
}

// The pages built into the settings library.
void registerBuiltInPages() {
    static std::once_flag once;
    std::call_once(once, [] { registerSettingsPages(); });
}

} // namespace

void SettingsPageFactory::registerPage(const QString& identifier, Maker maker) {
    std::lock_guard lock(g_mutex);
    makers().insert(identifier, std::move(maker));
}

bool SettingsPageFactory::has(const QString& identifier) {
    registerBuiltInPages();
    std::lock_guard lock(g_mutex);
    return makers().contains(identifier);
}

QObject* SettingsPageFactory::create(const QString& identifier, QObject* parent) {
    registerBuiltInPages();
    Maker maker;
    {
        std::lock_guard lock(g_mutex);
        maker = makers().value(identifier);
    }
    return maker ? maker(parent) : nullptr;
}

// ---- sidebar

const QList<SettingsRow>& SettingsMenuTableViewController::table() {
    static const QList<SettingsRow> rows = {
        {QStringLiteral("General"), QStringLiteral("ic-general"), QStringLiteral("VC_General")},
        {QStringLiteral("Connections"), QStringLiteral("ic-connections"),
         QStringLiteral("VC_Connections")},
        {QStringLiteral("Popup"), QStringLiteral("ic-popup"), QStringLiteral("VC_Popup")},
        {QStringLiteral("Shortcuts"), QStringLiteral("settings_new-shortcuts"),
         QStringLiteral("VC_Shortcuts")},
        {QStringLiteral("Permissions"), QStringLiteral("settings_new-permissions"),
         QStringLiteral("VC_Permissions")},
        {QStringLiteral("Uploads"), QStringLiteral("ic-uploads"), QStringLiteral("VC_Uploads")},
        {QStringLiteral("Screen Capture"), QStringLiteral("ic-screenshots"),
         QStringLiteral("VC_Screenshots")},
        {QStringLiteral("Mirror"), QStringLiteral("ic-mirror"), QStringLiteral("VC_Mirror")},
        {QStringLiteral("Landing Page"), QStringLiteral("ic-landing-page"),
         QStringLiteral("VC_LandingPage")},
        {QStringLiteral("Sync"), QStringLiteral("settings_new-sync"), QStringLiteral("VC_Sync")},
        {QStringLiteral("Updates"), QStringLiteral("ic-sync"), QStringLiteral("VC_Updates")},
        {QStringLiteral("Debug"), QStringLiteral("ic-debug"), QStringLiteral("VC_Debug")},
    };
    return rows;
}

SettingsMenuTableViewController::SettingsMenuTableViewController(QObject* parent)
    : QObject(parent) {
    m_observers.push_back(
        std::make_unique<ScopedObserver>(notes::SettingsSplitViewControllerReset,
                                         [this](const Notification&) { resetSelection(); }));
    m_observers.push_back(std::make_unique<ScopedObserver>(
        notes::SettingsSplitViewControllerSetIndex, [this](const Notification& n) {
            selectRow(int(n.userInfo.value(QStringLiteral("selectionIndex")).toLongLong()));
        }));
    m_observers.push_back(
        std::make_unique<ScopedObserver>(notes::DebugMenuToggled, [this](const Notification&) {
            if (m_selected >= numberOfRows()) {
                m_selected = -1;
                Q_EMIT selectionChanged();
            }
            Q_EMIT rowsChanged();
        }));
}

SettingsMenuTableViewController::~SettingsMenuTableViewController() = default;

int SettingsMenuTableViewController::numberOfRows() const {
    return UserDefaults::standard().boolForKey(kDebugMenu) ? 12 : 11;
}

QVariantMap SettingsMenuTableViewController::objectValue(int row) const {
    if (row < 0 || row >= table().size())
        return {};
    return {{QStringLiteral("label"), table().at(row).label},
            {QStringLiteral("icon"), table().at(row).icon}};
}

QString SettingsMenuTableViewController::identifierForRow(int row) {
    return row >= 0 && row < table().size() ? table().at(row).identifier : settingspages::empty;
}

int SettingsMenuTableViewController::rowForIdentifier(const QString& identifier) {
    for (int i = 0; i < table().size(); ++i)
        if (table().at(i).identifier == identifier)
            return i;
    return -1;
}

void SettingsMenuTableViewController::selectRow(int row) {
    if (row < 0)
        return;
    m_selected = row;
    Q_EMIT selectionChanged();
    NotificationCenter::defaultCenter().post(
        notes::SettingsSplitViewControllerChange,
        {{notes::SettingsSplitViewControllerChangeKey, identifierForRow(row)}}, this);
}

void SettingsMenuTableViewController::resetSelection() {
    if (m_selected < 0)
        return;
    m_selected = -1;
    Q_EMIT selectionChanged();
}

// ---- split view

SettingsSplitViewController::SettingsSplitViewController(QObject* parent)
    : WindowModel(settingstexts::windowTitle(), QSize(820, 580), parent)
    , m_menu(new SettingsMenuTableViewController(this)) {
    m_observer = std::make_unique<ScopedObserver>(
        notes::SettingsSplitViewControllerChange, [this](const Notification& n) {
            if (n.userInfo.contains(notes::SettingsSplitViewControllerChangeKey))
                selectionChange(
                    dict::getString(n.userInfo, notes::SettingsSplitViewControllerChangeKey));
        });
}

SettingsSplitViewController::~SettingsSplitViewController() = default;

void SettingsSplitViewController::start(const QString& requested) {
    // "PAGE:SHEET" opens the page with one of its sheets shown.
    const QString identifier = requested.section(QLatin1Char(':'), 0, 0);
    m_pendingSheet = requested.section(QLatin1Char(':'), 1);
    const int row =
        identifier.isEmpty() ? 0 : SettingsMenuTableViewController::rowForIdentifier(identifier);
    if (row >= 0 && row < m_menu->numberOfRows())
        m_menu->selectRow(row);
    else
        selectionChange(identifier);
}

void SettingsSplitViewController::selectionChange(const QString& identifier) {
    QObject* previous = m_page;
    QObject* page = SettingsPageFactory::create(identifier, this);
    m_pageIdentifier = page ? identifier : settingspages::empty;
    m_page = page;
    // A page that wants the settings window gets its name.
    if (page && page->metaObject()->indexOfProperty("window") >= 0)
        page->setProperty("window", QStringLiteral("settings"));
    SV_LOG_INFO(QStringLiteral("Settings page %1 (%2)").arg(identifier, m_pageIdentifier));
    Q_EMIT pageChanged();
    // After the page's widget was made; asked for once, by the page started on.
    const QString sheet = std::exchange(m_pendingSheet, QString());
    if (page && !sheet.isEmpty() && page->metaObject()->indexOfMethod("openSheet(QString)") >= 0)
        QMetaObject::invokeMethod(page, "openSheet", Qt::QueuedConnection, Q_ARG(QString, sheet));
    if (previous)
        previous->deleteLater();
}

void SettingsSplitViewController::setShown(bool shown) {
    UserDefaults::standard().setBool(kWindowOpened, shown);
}

} // namespace sv
