// The older connection pane's key files, shortcut sheet and test sheet.
#include "connections/legacy/LegacyConnectionHooks.h"
#include "connections/legacy/LegacyConnectionTexts.h"
#include "connections/legacy/VXSettings_ServerConnectionsDataSource.h"
#include "connections/legacy/VXSettings_ServerViewController.h"
#include "deletion/connectiontest/ConnectionTest.h"
#include "platform/AlertService.h"
#include "platform/FilePanel.h"
#include "platform/Log.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QDir>
#include <QFileInfo>

namespace sv {

namespace {

const QString kPrivatePath = QStringLiteral("privateKeyBookmarkUrl");
const QString kPublicPath = QStringLiteral("publicKeyBookmarkUrl");

} // namespace

// ---- key files

void VXSettings_ServerViewController::privatKey() {
    chooseKeyFile(true);
}
void VXSettings_ServerViewController::publicKey() {
    chooseKeyFile(false);
}
void VXSettings_ServerViewController::clearPrivateKey() {
    clearKeyFile(true);
}
void VXSettings_ServerViewController::clearPublicKey() {
    clearKeyFile(false);
}

void VXSettings_ServerViewController::chooseKeyFile(bool isPrivate) {
    const Dict record = getSelectedConnection();
    if (record.isEmpty())
        return;
    const QString key = dict::getString(record, connkeys::key);
    FilePanelRequest request;
    request.mode = FilePanelMode::Open;
    request.title = isPrivate ? legacytexts::selectPrivateKey() : legacytexts::selectPublicKey();
    request.message =
        isPrivate ? legacytexts::selectPrivateKeyMessage() : legacytexts::selectPublicKeyMessage();
    request.startFolder = QStringLiteral("%1/.ssh/").arg(QDir::homePath());
    request.showHidden = true;
    request.window = kWindowName;
    std::weak_ptr<bool> alive = m_alive;
    FilePanel::shared()->present(request, [this, alive, key, isPrivate](const QString& path) {
        if (!alive.lock() || path.isEmpty())
            return;
        SV_LOG_INFO(QStringLiteral("URL: %1").arg(path));
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            SV_LOG_ERROR(QStringLiteral("%1 Key Bookmark Error: %2, %3")
                             .arg(isPrivate ? QStringLiteral("Private") : QStringLiteral("Public"),
                                  QStringLiteral("unreadable file"), path));
            showWarning(QStringLiteral("legacy-connections-key-file"),
                        isPrivate ? legacytexts::privateKeyUnreadable()
                                  : legacytexts::publicKeyUnreadable(),
                        legacytexts::keyFileUnreadable(path));
            return;
        }
        // The transfers read the key files from these paths.
        Dict stored = m_store.getConnectionWithKey(key);
        if (stored.isEmpty())
            return;
        stored.insert(connkeys::key, key);
        stored.insert(isPrivate ? kPrivatePath : kPublicPath, info.absoluteFilePath());
        saveConnection(stored);
        if (isPrivate)
            SV_LOG_INFO(QStringLiteral("Private key file: %1").arg(info.fileName()));
        setField(isPrivate ? QStringLiteral("privateKey") : QStringLiteral("publicKey"),
                 info.fileName());
    });
}

void VXSettings_ServerViewController::clearKeyFile(bool isPrivate) {
    Dict record = getSelectedConnection();
    if (record.isEmpty())
        return;
    record.remove(isPrivate ? kPrivatePath : kPublicPath);
    record.remove(isPrivate ? QStringLiteral("privateKeyBookmark")
                            : QStringLiteral("publicKeyBookmark"));
    saveConnection(record);
    setField(isPrivate ? QStringLiteral("privateKey") : QStringLiteral("publicKey"),
             isPrivate ? legacytexts::privateKeyPlaceholder()
                       : legacytexts::publicKeyPlaceholder());
}

// ---- shortcut

void VXSettings_ServerViewController::shortcut() {
    const Dict record = getSelectedConnection();
    if (record.isEmpty())
        return;
    const QByteArray data = record.value(connkeys::shortcutData).toByteArray();
    // An unreadable archive gives an empty recorder.
    m_shortcutData = !data.isEmpty() && Shortcut::unarchive(data) ? data : QByteArray();
    Q_EMIT sheetChanged();
    setSheet(QStringLiteral("shortcut"));
}

void VXSettings_ServerViewController::editShortcut(int row) {
    if (sheetUp({"edit", "test"}))
        return;
    if (isUploading()) {
        showWarning(QStringLiteral("legacy-connections-uploading-provider"),
                    legacytexts::uploadingProviderTitle(), legacytexts::uploadingProviderText());
        return;
    }
    if (row >= 0)
        m_table->selectRow(row);
    shortcut();
}

void VXSettings_ServerViewController::closeShortcut(const std::optional<Shortcut>& recorded) {
    Dict record = getSelectedConnection();
    if (!record.isEmpty()) {
        const QByteArray data =
            recorded && recorded->isValid() ? recorded->archive() : QByteArray();
        if (data.isEmpty())
            record.remove(connkeys::shortcutData);
        else
            record.insert(connkeys::shortcutData, data);
        saveConnection(record);
    }
    if (const auto& f = legacyconnectionhooks::hooks().registerShortcuts)
        f();
    m_shortcutData.clear();
    endSheets();
}

void VXSettings_ServerViewController::closeShortcutData(const QByteArray& archived) {
    std::optional<Shortcut> recorded;
    if (!archived.isEmpty())
        if (auto s = Shortcut::unarchive(archived))
            recorded = *s;
    closeShortcut(recorded);
}

// ---- test

void VXSettings_ServerViewController::testConnection() {
    const Dict record = getSelectedConnection();
    if (record.isEmpty() || !validatePreferences())
        return;
    save();
    // After the save the record holds more than its first four fields: cancelling keeps it.
    cancelEditConnection();
    m_testRunning = true;
    m_progressText = legacytexts::testStarting();
    m_originalError.clear();
    m_statusImage.clear();
    Q_EMIT testChanged();
    setSheet(QStringLiteral("test"));
    // The test runs on the record as just stored; only its own reports reach the sheet.
    m_testId = ConnectionTest::testConnectionWith(dict::getString(record, connkeys::key));
}

void VXSettings_ServerViewController::testReport(const Dict& info) {
    if (m_testId.isEmpty() || dict::getString(info, QStringLiteral("testId")) != m_testId)
        return;
    const bool failure = dict::getBool(info, QStringLiteral("failure"));
    const bool success = dict::getBool(info, QStringLiteral("success"));
    if (failure || success) {
        m_testRunning = false;
        m_statusImage = failure ? QStringLiteral("failure") : QStringLiteral("success");
    }
    if (info.contains(QStringLiteral("originalError")))
        m_originalError = dict::getString(info, QStringLiteral("originalError"));
    m_progressText = dict::getString(info, QStringLiteral("progressText"));
    Q_EMIT testChanged();
}

void VXSettings_ServerViewController::endTestConnection() {
    m_testRunning = false;
    m_progressText.clear();
    Q_EMIT testChanged();
}

void VXSettings_ServerViewController::closeTestConnection() {
    // Reports of a test that has not ended go nowhere from now on.
    m_testId.clear();
    m_testRunning = false;
    Q_EMIT testChanged();
    endSheets();
    editConnection();
}

} // namespace sv
