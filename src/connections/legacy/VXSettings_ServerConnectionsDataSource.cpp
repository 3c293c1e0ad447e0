#include "connections/legacy/VXSettings_ServerConnectionsDataSource.h"

#include "connections/legacy/LegacyConnectionHooks.h"
#include "connections/legacy/LegacyConnectionNotes.h"
#include "connections/legacy/LegacyConnectionTexts.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "popover/PopoverLook.h"
#include "store/ConnectionEditor.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"
#include "upload/UploadNaming.h"

#include <QDateTime>
#include <mutex>

namespace sv {

namespace legacyconnectionhooks {
namespace {
std::mutex g_mutex;
Hooks& installed() {
    static Hooks h;
    return h;
}
} // namespace
void install(Hooks hooks) {
    std::lock_guard lock(g_mutex);
    installed() = std::move(hooks);
}
const Hooks& hooks() {
    std::lock_guard lock(g_mutex);
    return installed();
}
} // namespace legacyconnectionhooks

namespace {

QString keyOf(const QVariant& record) {
    return dict::getString(record.toMap(), connkeys::key);
}

} // namespace

VXSettings_ServerConnectionsDataSource::VXSettings_ServerConnectionsDataSource(
    VXCoreDataService& store, Keyring& keyring, UserDefaults& plain, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_keyring(keyring)
    , m_plain(plain)
    , m_selectedKey(plain.stringForKey(kSelectionKey)) {
    std::weak_ptr<bool> alive = m_alive;
    m_reloadObserver = std::make_unique<ScopedObserver>(notes::ReloadConnectionsTable,
                                                        [this, alive](const Notification&) {
                                                            dispatch::main([this, alive] {
                                                                if (alive.lock())
                                                                    reloadData();
                                                            });
                                                        });
}

VXSettings_ServerConnectionsDataSource::~VXSettings_ServerConnectionsDataSource() {
    *m_alive = false;
    // Kept for the next opening; written once, as every write stores the whole defaults file.
    const QString key = selectedKey();
    if (key != m_plain.stringForKey(kSelectionKey)) {
        if (key.isEmpty())
            m_plain.remove(kSelectionKey);
        else
            m_plain.setString(kSelectionKey, key);
    }
}

std::optional<QString> VXSettings_ServerConnectionsDataSource::typeForTag(int tag) {
    switch (tag) {
    case 1:
        return QStringLiteral("scp");
    case 2:
        return QStringLiteral("s3");
    case 3:
        return QStringLiteral("rackspace");
    case 4:
        return QStringLiteral("drive");
    case 5:
        return QStringLiteral("b2");
    case 6:
        return QStringLiteral("customs3");
    case 7:
        return std::nullopt;
    case 8:
        return QStringLiteral("azure");
    default:
        return QStringLiteral("svcloud");
    }
}

List VXSettings_ServerConnectionsDataSource::sortedConnections() const {
    return m_store.getConnectionsDictionaryCorrectlySorted();
}

int VXSettings_ServerConnectionsDataSource::numberOfRows() const {
    const int n = int(m_store.getConnections().size());
    return n > 0 ? n : 1;
}

bool VXSettings_ServerConnectionsDataSource::noConnections() const {
    return m_store.getConnections().isEmpty();
}

QList<QVariantMap> VXSettings_ServerConnectionsDataSource::rows() const {
    const QString active = m_store.activeConnectionKey();
    QList<QVariantMap> out;
    for (const QVariant& v : sortedConnections()) {
        const Dict e = v.toMap();
        const QString key = keyOf(v);
        const QString name = dict::getString(e, connkeys::name);
        const bool isDefault = !key.isEmpty() && key == active;
        out << QVariantMap{
            {QStringLiteral("title"), isDefault ? legacytexts::defaultRowTitle(name) : name},
            {QStringLiteral("key"), key},
            {QStringLiteral("name"), dict::getString(e, connkeys::name)},
            {QStringLiteral("uploadMethod"), dict::getString(e, connkeys::uploadMethod)},
            {QStringLiteral("imageName"), popoverlook::bigImageNameForConnection(e)},
            {QStringLiteral("isDefault"), isDefault},
            {QStringLiteral("selected"), !key.isEmpty() && key == m_selectedKey}};
    }
    return out;
}

QString VXSettings_ServerConnectionsDataSource::placeholderText() const {
    return legacytexts::noConnectionsRow();
}

QString VXSettings_ServerConnectionsDataSource::defaultLabel() const {
    return legacytexts::defaultLabel();
}

Dict VXSettings_ServerConnectionsDataSource::selectedConnection() const {
    if (m_selectedKey.isEmpty())
        return {};
    Dict record = m_store.getConnectionWithKey(m_selectedKey);
    if (!record.isEmpty())
        record.insert(connkeys::key, m_selectedKey);
    return record;
}

int VXSettings_ServerConnectionsDataSource::selectedRow() const {
    if (m_selectedKey.isEmpty())
        return -1;
    const List list = sortedConnections();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (keyOf(list.at(i)) == m_selectedKey)
            return int(i);
    return -1;
}

QString VXSettings_ServerConnectionsDataSource::selectedKey() const {
    return m_store.hasConnectionWithKey(m_selectedKey) ? m_selectedKey : QString();
}

void VXSettings_ServerConnectionsDataSource::setSelection(const QString& key, bool notify) {
    m_selectedKey = key;
    Q_EMIT selectionChanged();
    if (notify)
        NotificationCenter::defaultCenter().post(notes::reloadSettings);
}

void VXSettings_ServerConnectionsDataSource::selectRow(int row) {
    const List list = sortedConnections();
    setSelection(row >= 0 && row < list.size() ? keyOf(list.at(row)) : QString(), true);
}

void VXSettings_ServerConnectionsDataSource::selectKey(const QString& key) {
    setSelection(m_store.hasConnectionWithKey(key) ? key : QString(), true);
}

void VXSettings_ServerConnectionsDataSource::reloadData() {
    // A selected connection that went leaves no selection behind.
    if (!m_selectedKey.isEmpty() && !m_store.hasConnectionWithKey(m_selectedKey))
        setSelection(QString(), true);
    Q_EMIT rowsChanged();
}

void VXSettings_ServerConnectionsDataSource::addConnectionBtn(int tag) {
    if (const auto type = typeForTag(tag))
        addConnection(*type);
}

QString VXSettings_ServerConnectionsDataSource::addConnection(const QString& type) {
    const QString key = UUIDString();
    const Dict record{{connkeys::name, legacytexts::newConnectionName()},
                      {connkeys::created, QDateTime::currentDateTimeUtc()},
                      {connkeys::key, key},
                      {connkeys::uploadMethod, type}};
    const Status saved = m_store.updateConnections([&](Dict& all, QString& active) -> Status {
        // The very first connection is the default one.
        if (all.isEmpty())
            active = key;
        all.insert(key, record);
        return {};
    });
    if (!saved) {
        SV_LOG_ERROR(
            QStringLiteral("A new connection could not be stored: %1").arg(saved.error().message));
        return {};
    }
    // The new record has no sort index, so the store does not list it last: it is selected by
    // its key, not as the last row.
    Q_EMIT rowsChanged();
    setSelection(key, true);
    NotificationCenter::defaultCenter().post(notes::openSheetAfterCreatedConnection,
                                             {{QStringLiteral("connection"), key}});
    return key;
}

void VXSettings_ServerConnectionsDataSource::deleteConnection(int row, bool force) {
    if (row >= 0)
        selectRow(row);
    const int r = selectedRow();
    const List list = sortedConnections();
    if (r < 0 || r >= list.size()) {
        showWarning(QStringLiteral("legacy-connections-no-row"), legacytexts::noMoreConnections());
        return;
    }
    const Dict record = list.at(r).toMap();
    const qsizetype countBefore = list.size();
    if (force)
        return remove(record, r, countBefore);
    Alert alert;
    alert.identifier = QStringLiteral("legacy-connections-delete");
    alert.title = legacytexts::deleteQuestion(dict::getString(record, connkeys::name));
    alert.buttons = {legacytexts::cancel(), legacytexts::deleteButton()};
    alert.defaultButton = 0;
    alert.window = QStringLiteral("legacy-connections");
    std::weak_ptr<bool> alive = m_alive;
    AlertService::shared()->show(alert,
                                 [this, alive, record, r, countBefore](const AlertResponse& a) {
                                     if (alive.lock() && a.buttonIndex == 1)
                                         remove(record, r, countBefore);
                                 });
}

void VXSettings_ServerConnectionsDataSource::remove(const Dict& record, int r,
                                                    qsizetype countBefore) {
    const QString key = dict::getString(record, connkeys::key);
    if (const auto& f = legacyconnectionhooks::hooks().unregisterShortcut)
        f(key);
    // Every keyring item of the connection goes with it, whatever its type.
    auto removal = ConnectionEditor(m_store, m_keyring).remove(key);
    if (!removal) {
        showWarning(QStringLiteral("legacy-connections-delete-failed"), legacytexts::deleteFailed(),
                    removal.error().message);
        return;
    }
    if (removal->wasActive && countBefore >= 2)
        showWarning(QStringLiteral("legacy-connections-promoted"), legacytexts::promotedTitle(),
                    legacytexts::promotedText());
    Q_EMIT rowsChanged();
    const List after = sortedConnections();
    setSelection(r > 0 && r - 1 < after.size() ? keyOf(after.at(r - 1)) : QString(), true);
}

} // namespace sv
