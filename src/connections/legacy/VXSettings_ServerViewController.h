#pragma once

// The older connection pane: the connection table and one connection edited at a time in
// sheets. The forms are one dictionary of control values (`form`, see LegacyConnectionForm.h)
// that always shows the connection selected in the table; every action reads the selected
// connection afresh and stores a changed record at once.
//
// At most one sheet is up at a time (`sheet`): "edit" (the SCP, S3, Rackspace, custom S3 and
// B2 forms, `editView` naming the one shown), "azure", "drive", "cloud", "test", "shortcut",
// "rename", "export" and "import"; "" for none. The widget shows the sheet the model names and
// ends it through the model's actions.
//
// Observes "reloadSettings", "createNewCloudConnection", "openSheetAfterCreatedConnection",
// "updateS3RegionForCurrentConnection" (the region goes to the connection named by
// "connectionKey", or to the selected one when the notice names none), "testProgressNotification"
// (only the reports of the test this pane started) and "endTestConnection".

#include "platform/Dict.h"
#include "platform/Shortcut.h"
#include "platform/WindowModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

class Keyring;
class ScopedObserver;
class UserDefaults;
class VXCoreDataService;
class VXSettings_ServerCloudViewController;
class VXSettings_ServerConnectionsDataSource;

// The model of a sheet's window: its title and size follow the sheet shown.
class LegacySheetWindowModel : public WindowModel {
    Q_OBJECT
public:
    using WindowModel::WindowModel;
    void show(const QString& title, QSize size) {
        setWindowTitle(title);
        setInitialSize(size);
    }
};

class VXSettings_ServerViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QObject* connectionDelegate READ connectionDelegateObject CONSTANT)
    Q_PROPERTY(QObject* cloudController READ cloudControllerObject CONSTANT)
    Q_PROPERTY(QObject* sheetWindow READ sheetWindowObject CONSTANT)
    Q_PROPERTY(QVariantMap form READ form NOTIFY formChanged)
    Q_PROPERTY(bool helpVisible READ helpVisible NOTIFY formChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY formChanged)
    Q_PROPERTY(QString sheet READ sheet NOTIFY sheetChanged)
    Q_PROPERTY(QString editView READ editView NOTIFY sheetChanged)
    Q_PROPERTY(QString headerImage READ headerImage NOTIFY sheetChanged)
    Q_PROPERTY(bool testRunning READ testRunning NOTIFY testChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY testChanged)
    Q_PROPERTY(QString originalError READ originalError NOTIFY testChanged)
    Q_PROPERTY(QString statusImage READ statusImage NOTIFY testChanged)
    Q_PROPERTY(bool testButtonEnabled READ testButtonEnabled NOTIFY testChanged)
    Q_PROPERTY(
        QString connectionName READ connectionName WRITE setConnectionName NOTIFY textsChanged)
    Q_PROPERTY(QString exportPassphrase READ exportPassphrase WRITE setExportPassphrase NOTIFY
                   textsChanged)
    Q_PROPERTY(QString exportPassphraseAgain READ exportPassphraseAgain WRITE
                   setExportPassphraseAgain NOTIFY textsChanged)
    Q_PROPERTY(QString importPassphrase READ importPassphrase WRITE setImportPassphrase NOTIFY
                   textsChanged)
    Q_PROPERTY(QByteArray shortcutData READ shortcutData NOTIFY sheetChanged)
    Q_PROPERTY(QStringList regionNames READ regionNames CONSTANT)
    Q_PROPERTY(QStringList rackspaceRegionNames READ rackspaceRegionNames CONSTANT)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
    Q_PROPERTY(QVariantMap labels READ labels CONSTANT)
public:
    static inline const QString kIdentifier = QStringLiteral("VXSettings_ServerViewController");
    static inline const QString kWindowName = QStringLiteral("legacy-connections");

    VXSettings_ServerViewController(VXCoreDataService& store, Keyring& keyring, UserDefaults& plain,
                                    QObject* parent = nullptr);
    // Over the shared store, keyring and defaults.
    explicit VXSettings_ServerViewController(QObject* parent = nullptr);
    ~VXSettings_ServerViewController() override;

    VXSettings_ServerConnectionsDataSource* connectionDelegate() const { return m_table; }
    VXSettings_ServerCloudViewController* cloudController() const { return m_cloud; }
    LegacySheetWindowModel* sheetWindow() const { return m_sheetWindow; }
    QObject* connectionDelegateObject() const;
    QObject* cloudControllerObject() const;
    QObject* sheetWindowObject() const { return m_sheetWindow; }

    // The record being edited: the selected row's, else the first of the connections
    // dictionary; empty without connections.
    Dict getSelectedConnection() const;
    // Puts the record under its key into the connections and stores them.
    void saveConnection(const Dict& record);

    QVariantMap form() const { return m_form; }
    // Two-way: the widget sets every edit of a control here.
    Q_INVOKABLE void setField(const QString& name, const QVariant& value);
    // The controls of a form ("scp", "s3", "rackspace", "customs3", "b2", "azure"): a list of
    // {"name", "label", "kind", "toolTip"}; kind is "text", "secure", "check", "region",
    // "rackspaceRegion", "privateKey" or "publicKey".
    Q_INVOKABLE QVariantList fields(const QString& form) const;
    bool helpVisible() const { return !hasSelection(); }
    bool hasSelection() const;

    QString sheet() const { return m_sheet; }
    QString editView() const { return m_editView; }
    QString headerImage() const { return m_headerImage; }
    bool testRunning() const { return m_testRunning; }
    QString progressText() const { return m_progressText; }
    QString originalError() const { return m_originalError; }
    QString statusImage() const { return m_statusImage; }
    bool testButtonEnabled() const { return !m_testRunning; }
    QString connectionName() const { return m_connectionName; }
    void setConnectionName(const QString& text);
    QString exportPassphrase() const { return m_exportPassphrase; }
    void setExportPassphrase(const QString& text);
    QString exportPassphraseAgain() const { return m_exportPassphraseAgain; }
    void setExportPassphraseAgain(const QString& text);
    QString importPassphrase() const { return m_importPassphrase; }
    void setImportPassphrase(const QString& text);
    QByteArray shortcutData() const { return m_shortcutData; }
    QString importUrl() const { return m_importUrl; }
    QStringList regionNames() const;
    QStringList rackspaceRegionNames() const;
    QStringList tabTitles() const;
    QVariantMap labels() const;

    // Loading and saving.
    Q_INVOKABLE void reloadSettings();
    Q_INVOKABLE bool validatePreferences();
    Q_INVOKABLE void saveBtn();
    Q_INVOKABLE void save();

    // Sheets of one connection.
    Q_INVOKABLE void editConnection(int row = -1);
    Q_INVOKABLE void closeEditConnection();
    Q_INVOKABLE void cancelEditConnection();
    Q_INVOKABLE void renameConnection(int row = -1);
    Q_INVOKABLE void closeRenameConnection();
    Q_INVOKABLE void cancelRenameConnection();
    Q_INVOKABLE void makeDefault(int row = -1);
    Q_INVOKABLE void deleteShortcut(int row = -1);
    // The provider tabs (SCP, S3, Rackspace): refused while uploading, else the type changes.
    Q_INVOKABLE void selectTab(int index);

    // Key files (chosen in the file panel, starting in ~/.ssh/).
    Q_INVOKABLE void privatKey();
    Q_INVOKABLE void publicKey();
    Q_INVOKABLE void clearPrivateKey();
    Q_INVOKABLE void clearPublicKey();

    // The shortcut sheet.
    Q_INVOKABLE void shortcut();
    Q_INVOKABLE void editShortcut(int row = -1);
    void closeShortcut(const std::optional<Shortcut>& recorded);
    Q_INVOKABLE void closeShortcutData(const QByteArray& archivedShortcut);

    // The test sheet. Its close control always works, also while a test has not ended.
    Q_INVOKABLE void testConnection();
    Q_INVOKABLE void endTestConnection();
    Q_INVOKABLE void closeTestConnection();
    QString runningTestId() const { return m_testId; }

    // Export and import of one connection.
    Q_INVOKABLE void exportConnection();
    Q_INVOKABLE void exportAction();
    Q_INVOKABLE void closeExportConnection();
    Q_INVOKABLE void importConnection();
    Q_INVOKABLE void importAction();
    Q_INVOKABLE void closeImportConnection();

    // The sheet shown goes as its Cancel (or Close) would end it.
    Q_INVOKABLE void cancelSheet();

    Q_INVOKABLE void helpAction();
    Q_INVOKABLE void closeCloudSheet() { closeEditConnection(); }

Q_SIGNALS:
    void formChanged();
    void sheetChanged();
    void testChanged();
    void textsChanged();
    // The import ended: the key of the stored connection.
    void imported(const QString& key);
    // The export ended: the file written.
    void exported(const QString& path);

private:
    void observe();
    void setSheet(const QString& sheet);
    void endSheets();
    void showEditView(const QString& uploadMethod);
    bool isUploading() const;
    bool sheetUp(std::initializer_list<const char*> sheets) const;
    bool checkForm(bool rename);
    void chooseKeyFile(bool privateKey);
    void clearKeyFile(bool privateKey);
    void testReport(const Dict& info);
    void regionReported(const Dict& info);
    void writeExport(const Dict& record, const QString& passphrase, const QString& path);
    void storeImport(const Dict& payload);

    VXCoreDataService& m_store;
    Keyring& m_keyring;
    UserDefaults& m_plain;
    VXSettings_ServerConnectionsDataSource* m_table;
    VXSettings_ServerCloudViewController* m_cloud;
    LegacySheetWindowModel* m_sheetWindow;
    QVariantMap m_form;
    QString m_sheet;
    QString m_editView;
    QString m_headerImage;
    bool m_initiallyCreated = false;
    bool m_testRunning = false;
    QString m_testId;
    QString m_progressText;
    QString m_originalError;
    QString m_statusImage;
    QString m_connectionName;
    QString m_exportPassphrase;
    QString m_exportPassphraseAgain;
    QString m_importPassphrase;
    QString m_importUrl;
    QByteArray m_shortcutData;
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The export's save panel is open (one at a time).
    bool m_exportPanelOpen = false;
};

} // namespace sv
