#include "connections/list/SettingsConnectionsViewController.h"

#include "connections/list/ConnectionListTexts.h"
#include "connections/wizard/WizardWindowController.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/KeyedArchive.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "popover/PopoverLook.h"
#include "store/ConnectionDefaults.h"
#include "store/ConnectionEditor.h"
#include "store/ConnectionKeys.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "upload/UploadNaming.h"

#include <QSet>

namespace sv {

namespace connectionlisthooks {
namespace {
Hooks& installed() {
    static Hooks h;
    return h;
}
} // namespace
void install(Hooks hooks) {
    installed() = std::move(hooks);
}
const Hooks& hooks() {
    return installed();
}
} // namespace connectionlisthooks

namespace {

const QString kShortcutData = QStringLiteral("shortcutData");
const QString kShowInChooser = QStringLiteral("showInChooser");

QString keyOf(const Dict& record) {
    return dict::getString(record, connkeys::key);
}

} // namespace

SettingsConnectionsViewController::SettingsConnectionsViewController(VXCoreDataService& store,
                                                                     Keyring& keyring,
                                                                     UserDefaults& plain,
                                                                     ConnectionDefaults defaults,
                                                                     QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_keyring(keyring)
    , m_plain(plain)
    , m_defaults(defaults) {
    // Posted from any thread; the table is touched on the main thread only.
    std::weak_ptr<bool> alive = m_alive;
    m_reloadObserver = std::make_unique<ScopedObserver>(notes::ReloadConnectionsTable,
                                                        [this, alive](const Notification&) {
                                                            dispatch::main([this, alive] {
                                                                if (alive.lock())
                                                                    reloadData();
                                                            });
                                                        });
    m_scrollObserver = std::make_unique<ScopedObserver>(
        notes::ScrollConnectionsTableToBottom, [this, alive](const Notification&) {
            dispatch::main([this, alive] {
                if (alive.lock())
                    Q_EMIT scrollToBottomRequested();
            });
        });
}

SettingsConnectionsViewController::SettingsConnectionsViewController(QObject* parent)
    : SettingsConnectionsViewController(VXCoreDataService::sharedInstance(), Keyring::shared(),
                                        UserDefaults::standard(), ConnectionDefaults::standard(),
                                        parent) {}

SettingsConnectionsViewController::~SettingsConnectionsViewController() {
    *m_alive = false;
    m_alive.reset();
    Q_EMIT endSheetsRequested();
}

List SettingsConnectionsViewController::shownList() const {
    return m_store.getConnectionsDictionaryCorrectlySortedAndFiltered(m_filter);
}

int SettingsConnectionsViewController::rowCount() const {
    return static_cast<int>(shownList().size());
}

Dict SettingsConnectionsViewController::record(int row) const {
    const List list = shownList();
    if (row < 0 || row >= list.size())
        return {};
    return list.at(row).toMap();
}

QVariantMap SettingsConnectionsViewController::row(int row) const {
    const Dict e = record(row);
    if (e.isEmpty())
        return {};
    return rowOf(e, m_store.activeConnectionKey());
}

QList<QVariantMap> SettingsConnectionsViewController::rows() const {
    const List list = shownList();
    const QString active = m_store.activeConnectionKey();
    QList<QVariantMap> out;
    out.reserve(list.size());
    for (const QVariant& v : list)
        out << rowOf(v.toMap(), active);
    return out;
}

QVariantMap SettingsConnectionsViewController::rowOf(const Dict& e, const QString& active) const {
    const QString key = keyOf(e);
    const bool autoDeletion =
        m_defaults.integerForKey(QStringLiteral("automaticFileDeletionDays"), key) >= 1 &&
        m_defaults.integerForKey(QStringLiteral("automaticFileDeletionType"), key) >= 1;
    return {{QStringLiteral("key"), key},
            {QStringLiteral("name"), dict::getString(e, connkeys::name)},
            {QStringLiteral("uploadMethod"), dict::getString(e, connkeys::uploadMethod)},
            {QStringLiteral("imageName"), popoverlook::bigImageNameForConnection(e)},
            {QStringLiteral("isDefault"), !key.isEmpty() && key == active},
            {QStringLiteral("autoDeletion"), autoDeletion},
            {QStringLiteral("showInChooser"), dict::getBool(e, kShowInChooser)},
            {QStringLiteral("hasShortcut"), !e.value(kShortcutData).toByteArray().isEmpty()}};
}

void SettingsConnectionsViewController::selectRow(int row) {
    const int r = row >= 0 && row < rowCount() ? row : -1;
    if (r == m_selectedRow)
        return;
    m_selectedRow = r;
    Q_EMIT selectionChanged();
}

QStringList SettingsConnectionsViewController::selectedKeys() const {
    const QString key = keyOf(record(m_selectedRow));
    return key.isEmpty() ? QStringList() : QStringList{key};
}

void SettingsConnectionsViewController::setFilterShowInChooser(bool on) {
    if (on != m_filter) {
        m_filter = on;
        Q_EMIT filterChanged();
    }
    reloadData();
}

QString SettingsConnectionsViewController::filterIconName() const {
    return m_filter ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                    : QStringLiteral("line.3.horizontal.decrease.circle");
}

void SettingsConnectionsViewController::reloadData() {
    // A selection past the end of a shorter list goes.
    if (m_selectedRow >= rowCount())
        selectRow(-1);
    Q_EMIT rowsChanged();
}

int SettingsConnectionsViewController::targetRow(int row) {
    if (row >= 0)
        selectRow(row);
    return m_selectedRow;
}

bool SettingsConnectionsViewController::isUploading() const {
    return m_plain.boolForKey(QStringLiteral("isUploading"));
}

void SettingsConnectionsViewController::noRowAlert() const {
    showWarning(QStringLiteral("connection-list-no-row"), connlisttexts::noRow());
}

void SettingsConnectionsViewController::saveConnection(const Dict& record) {
    const QString key = keyOf(record);
    const Status saved = m_store.updateConnections([&](Dict& all, QString&) -> Status {
        if (!all.contains(key))
            return makeError(kAppErrorDomain, 1, connlisttexts::connectionGone());
        all.insert(key, record);
        return {};
    });
    if (!saved)
        SV_LOG_WARNING(
            QStringLiteral("A connection could not be stored: %1").arg(saved.error().message));
}

void SettingsConnectionsViewController::makeDefault(int row) {
    if (isUploading()) {
        showWarning(QStringLiteral("connection-list-uploading"), connlisttexts::uploadingTitle(),
                    connlisttexts::uploadingText());
        return;
    }
    const Dict e = record(targetRow(row));
    if (e.isEmpty())
        return;
    m_store.setActiveConnection(keyOf(e));
    reloadData();
}

void SettingsConnectionsViewController::showInChooserAction(int row) {
    Dict e = record(targetRow(row));
    if (e.isEmpty())
        return;
    e.insert(kShowInChooser, dict::getBool(e, kShowInChooser) ? 0 : 1);
    saveConnection(e);
    reloadData();
}

void SettingsConnectionsViewController::renameConnection(int row) {
    const Dict e = record(targetRow(row));
    if (e.isEmpty()) {
        noRowAlert();
        return;
    }
    Q_EMIT renameRequested(keyOf(e), dict::getString(e, connkeys::name));
}

void SettingsConnectionsViewController::finishRename(const QString& key, const QString& text,
                                                     bool accepted) {
    // Cancel leaves the name; so does a name of fewer than two characters.
    if (!accepted || text.size() < 2)
        return;
    Dict e = m_store.getConnectionWithKey(key);
    if (e.isEmpty())
        return;
    e.insert(connkeys::key, key);
    e.insert(connkeys::name, text);
    saveConnection(e);
    reloadData();
}

QString SettingsConnectionsViewController::editPageForType(const QString& uploadMethod) {
    if (uploadMethod == QLatin1String("svcloud"))
        return QStringLiteral("WizardManageCloud");
    if (uploadMethod == QLatin1String("drive"))
        return QStringLiteral("WizardDrive");
    if (uploadMethod == QLatin1String("wetransfer"))
        return QStringLiteral("WizardWetransfer");
    if (uploadMethod.isEmpty())
        return {};
    return WizardWindowController::pageForTag(uploadMethod).value_or(QString());
}

void SettingsConnectionsViewController::editConnection(int row) {
    const int r = targetRow(row);
    const Dict e = record(r);
    if (r < 0) {
        noRowAlert();
        return;
    }
    if (e.isEmpty()) {
        SV_LOG_WARNING(QStringLiteral("Connection to edit does not exist: %1").arg(r));
        return;
    }
    const QString type = dict::getString(e, connkeys::uploadMethod);
    // The older Google Drive sign-in has ended: nothing of it can be edited any more.
    if (type == QLatin1String("drive")) {
        showWarning(QStringLiteral("connection-list-ended-drive"), connlisttexts::endedDriveTitle(),
                    connlisttexts::endedDriveText());
        return;
    }
    const QString page = editPageForType(type);
    if (!page.isEmpty())
        Q_EMIT editRequested(page, e);
}

void SettingsConnectionsViewController::editPreferences(int row) {
    const Dict e = record(targetRow(row));
    if (e.isEmpty()) {
        noRowAlert();
        return;
    }
    if (keyOf(e).isEmpty())
        return;
    Q_EMIT preferencesRequested(keyOf(e), dict::getString(e, connkeys::uploadMethod),
                                dict::getString(e, connkeys::name));
}

void SettingsConnectionsViewController::shortcut(int row) {
    const Dict e = record(targetRow(row));
    if (e.isEmpty()) {
        noRowAlert();
        return;
    }
    const QByteArray data = e.value(kShortcutData).toByteArray();
    QString text;
    if (!data.isEmpty())
        if (auto s = Shortcut::unarchive(data))
            text = s->text();
    Q_EMIT shortcutRequested(keyOf(e), text, data);
}

bool SettingsConnectionsViewController::storeShortcut(const QString& key,
                                                      const std::optional<Shortcut>& shortcut) {
    Dict e = m_store.getConnectionWithKey(key);
    if (e.isEmpty())
        return false;
    e.insert(connkeys::key, key);
    const QByteArray data = shortcut && shortcut->isValid() ? shortcut->archive() : QByteArray();
    if (data.isEmpty())
        e.remove(kShortcutData);
    else
        e.insert(kShortcutData, data);
    saveConnection(e);
    if (const auto& f = connectionlisthooks::hooks().registerShortcuts)
        f();
    reloadData();
    return true;
}

void SettingsConnectionsViewController::finishShortcut(const QString& key,
                                                       const std::optional<Shortcut>& shortcut,
                                                       bool accepted) {
    if (accepted)
        storeShortcut(key, shortcut);
}

void SettingsConnectionsViewController::deleteConnection(int row) {
    const int r = targetRow(row);
    const List shown = shownList();
    if (r < 0 || r >= shown.size()) {
        noRowAlert();
        return;
    }
    const Dict e = shown.at(r).toMap();
    Alert alert;
    alert.identifier = QStringLiteral("connection-list-delete");
    alert.title = connlisttexts::deleteQuestion(dict::getString(e, connkeys::name));
    alert.buttons = {connlisttexts::cancel(), connlisttexts::deleteButton()};
    alert.defaultButton = 0;
    alert.style = AlertStyle::Critical;
    alert.window = QStringLiteral("settings");
    std::weak_ptr<bool> alive = m_alive;
    AlertService::shared()->show(alert, [this, alive, e, r, shown](const AlertResponse& answer) {
        if (!alive.lock() || answer.buttonIndex != 1)
            return;
        removeConnection(e, r, shown);
    });
}

void SettingsConnectionsViewController::removeConnection(const Dict& e, int r, const List& shown) {
    const QString key = keyOf(e);
    // Its hot key goes while the record still names it.
    if (const auto& f = connectionlisthooks::hooks().unregisterShortcut)
        f(key);
    const bool wasDefault = key == keyOf(m_store.getCurrectlyActiveConnection());
    auto removal = ConnectionEditor(m_store, m_keyring).remove(key);
    if (!removal) {
        showWarning(QStringLiteral("connection-list-delete-failed"), connlisttexts::deleteFailed(),
                    removal.error().message);
        return;
    }
    if (wasDefault && shown.size() >= 2) {
        // The first other connection of the list as shown becomes the default.
        for (const QVariant& v : shown) {
            const QString other = keyOf(v.toMap());
            if (other != key && m_store.hasConnectionWithKey(other)) {
                m_store.setActiveConnection(other);
                break;
            }
        }
        showWarning(QStringLiteral("connection-list-promoted"), connlisttexts::promotedTitle(),
                    connlisttexts::promotedText());
    }
    if (const auto& f = connectionlisthooks::hooks().registerShortcuts)
        f();
    m_selectedRow = -1;
    reloadData();
    selectRow(r > 0 ? r - 1 : -1);
    Q_EMIT selectionChanged();
}

QString SettingsConnectionsViewController::duplicationRefusal(const QString& m) {
    if (m == QLatin1String("drive") || m == QLatin1String("drive2"))
        return connlisttexts::cannotDuplicate(QStringLiteral("Google Drive"));
    static const QList<std::pair<QString, QString>> refused{
        {QStringLiteral("zoho"), QStringLiteral("Zoho WorkDrive")},
        {QStringLiteral("dropbox"), QStringLiteral("Dropbox")},
        {QStringLiteral("svcloud"), QStringLiteral("Skyvessel Cloud")},
        {QStringLiteral("onedrive"), QStringLiteral("Microsoft OneDrive")},
        {QStringLiteral("box"), QStringLiteral("Box")},
        {QStringLiteral("flickr"), QStringLiteral("Flickr")},
        {QStringLiteral("imgur"), QStringLiteral("Imgur")},
        {QStringLiteral("googlecloud"), QStringLiteral("Google Cloud")},
        // A copy would have no access token.
        {QStringLiteral("pcloud"), QStringLiteral("pCloud")},
    };
    for (const auto& [type, name] : refused)
        if (m == type)
            return connlisttexts::cannotDuplicate(name);
    return {};
}

QString SettingsConnectionsViewController::duplicate(const Dict& source) {
    const QString method = dict::getString(source, connkeys::uploadMethod);
    if (const QString refusal = duplicationRefusal(method); !refusal.isEmpty()) {
        showWarning(QStringLiteral("connection-list-duplicate-refused"), refusal);
        return {};
    }
    Dict copy = source;
    const QString key = UUIDString();
    copy.insert(connkeys::key, key);
    copy.insert(connkeys::name, connlisttexts::copyName(dict::getString(source, connkeys::name)));
    copy.remove(kShortcutData);
    // The secret of the type's primary item; other items (tokens) are not copied.
    ConnectionSecrets secrets(m_keyring);
    if (!ConnectionSecrets::account(keyOf(source), method).isEmpty()) {
        if (auto secret = secrets.read(source);
            secret && secret->has_value() && !(*secret)->isEmpty())
            if (Status s = secrets.write(copy, **secret); !s)
                SV_LOG_WARNING(QStringLiteral("The secret of a duplicated connection could not "
                                              "be stored: %1")
                                   .arg(s.error().message));
    }
    const Status saved = m_store.updateConnections([&](Dict& all, QString&) -> Status {
        copy.insert(connkeys::sortIndex, static_cast<qint64>(all.size()));
        all.insert(key, copy);
        return {};
    });
    if (!saved) {
        secrets.removeAll(copy);
        showWarning(QStringLiteral("connection-list-duplicate-failed"),
                    connlisttexts::duplicateFailed(), saved.error().message);
        return {};
    }
    reloadData();
    return key;
}

void SettingsConnectionsViewController::duplicateAction(int row) {
    const int r = targetRow(row);
    if (r < 0) {
        noRowAlert();
        return;
    }
    const Dict e = record(r);
    if (!e.isEmpty())
        duplicate(e);
}

void SettingsConnectionsViewController::exportConnection(int row) {
    targetRow(row);
    if (const auto& f = connectionlisthooks::hooks().exportConnections)
        f(selectedKeys());
}

void SettingsConnectionsViewController::synchronizeConnection(int row) {
    targetRow(row);
    if (const auto& f = connectionlisthooks::hooks().shareConnections)
        f(selectedKeys());
}

void SettingsConnectionsViewController::addConnectionBtn() {
    if (const auto& f = connectionlisthooks::hooks().openWizard)
        f();
}

void SettingsConnectionsViewController::openHelpBtn() {
    if (const auto& f = connectionlisthooks::hooks().openHelp)
        f();
}

QByteArray SettingsConnectionsViewController::dragData(const QList<int>& rows) const {
    const List list = shownList();
    QStringList keys;
    for (int r : rows)
        if (r >= 0 && r < list.size())
            keys << keyOf(list.at(r).toMap());
    return archive::encode(QVariant(keys));
}

QStringList SettingsConnectionsViewController::keysFromDragData(const QByteArray& data) {
    auto root = archive::decode(data);
    if (!root)
        return {};
    QStringList keys;
    for (const QVariant& v : root->toList())
        if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
            keys << v.toString();
    return keys;
}

bool SettingsConnectionsViewController::acceptDrop(const QByteArray& data, int beforeRow) {
    const QStringList keys = keysFromDragData(data);
    if (keys.isEmpty())
        return false;
    // Positions in the full list, whatever the filter shows.
    const List full = m_store.getConnectionsDictionaryCorrectlySortedAndFiltered(false);
    auto position = [&full](const QString& key) -> qint64 {
        for (qsizetype i = 0; i < full.size(); ++i)
            if (keyOf(full.at(i).toMap()) == key)
                return i;
        return -1;
    };
    const qint64 s = position(keys.first());
    if (s < 0)
        return false;
    const List shown = shownList();
    // Dropped above shown row d: before that connection; below the last shown: after it.
    qint64 d = full.size();
    if (beforeRow >= 0 && beforeRow < shown.size())
        d = position(keyOf(shown.at(beforeRow).toMap()));
    else if (!shown.isEmpty() && m_filter)
        d = position(keyOf(shown.last().toMap())) + 1;
    if (d < 0)
        return false;
    if (d != s && d != s + 1)
        m_store.moveConnectionFromSortIndex(s, d < s ? d : d - 1);
    reloadData();
    // The selection goes with the dragged connection to its new place.
    const List moved = shownList();
    for (qsizetype i = 0; i < moved.size(); ++i)
        if (keyOf(moved.at(i).toMap()) == keys.first()) {
            selectRow(static_cast<int>(i));
            break;
        }
    return true;
}

bool SettingsConnectionsViewController::dropRow(int row, int beforeRow) {
    if (row < 0 || row >= rowCount() || beforeRow < 0 || beforeRow > rowCount())
        return false;
    return acceptDrop(dragData({row}), beforeRow);
}

} // namespace sv
