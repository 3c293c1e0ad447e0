#include "connections/legacy/VXSettings_ServerViewController.h"

#include "connections/legacy/LegacyConnectionForm.h"
#include "connections/legacy/LegacyConnectionHooks.h"
#include "connections/legacy/LegacyConnectionNotes.h"
#include "connections/legacy/LegacyConnectionTexts.h"
#include "connections/legacy/VXSettings_ServerConnectionsDataSource.h"
#include "connections/pages/VXSettings_ServerCloudViewController.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QHash>

namespace sv {

namespace {

QString methodOf(const Dict& record) {
    return dict::getString(record, connkeys::uploadMethod);
}

QSize sheetSize(const QString& sheet) {
    if (sheet == QLatin1String("edit"))
        return {520, 440};
    if (sheet == QLatin1String("test"))
        return {480, 240};
    if (sheet == QLatin1String("export") || sheet == QLatin1String("import"))
        return {440, 200};
    return {440, 180};
}

} // namespace

VXSettings_ServerViewController::VXSettings_ServerViewController(VXCoreDataService& store,
                                                                 Keyring& keyring,
                                                                 UserDefaults& plain,
                                                                 QObject* parent)
    : WindowModel(legacytexts::paneTitle(), QSize(640, 440), parent)
    , m_store(store)
    , m_keyring(keyring)
    , m_plain(plain)
    , m_table(new VXSettings_ServerConnectionsDataSource(store, keyring, plain, this))
    , m_cloud(new VXSettings_ServerCloudViewController(this))
    , m_sheetWindow(new LegacySheetWindowModel(this)) {
    // The cloud account pane closes the sheet once it stored its record.
    connect(m_cloud, &VXSettings_ServerCloudViewController::dismissRequested, this,
            &VXSettings_ServerViewController::closeEditConnection);
    // The sheet's window closed by the user (Escape, its close button) cancels the sheet.
    connect(m_sheetWindow, &WindowModel::closeRequested, this,
            &VXSettings_ServerViewController::cancelSheet);
    observe();
    reloadSettings();
}

VXSettings_ServerViewController::VXSettings_ServerViewController(QObject* parent)
    : VXSettings_ServerViewController(VXCoreDataService::sharedInstance(), Keyring::shared(),
                                      UserDefaults::standard(), parent) {}

VXSettings_ServerViewController::~VXSettings_ServerViewController() {
    *m_alive = false;
    m_observers.clear();
}

void VXSettings_ServerViewController::observe() {
    std::weak_ptr<bool> alive = m_alive;
    // Runs at once on the main thread, else queued to it.
    auto onMain = [alive](std::function<void()> work) {
        if (dispatch::isMainThread())
            return work();
        dispatch::main([alive, work] {
            if (alive.lock())
                work();
        });
    };
    auto add = [this](const QString& name, NotificationCenter::Handler handler) {
        m_observers.push_back(std::make_unique<ScopedObserver>(name, std::move(handler)));
    };
    add(notes::reloadSettings,
        [onMain, this](const Notification&) { onMain([this] { reloadSettings(); }); });
    add(notes::createNewCloudConnection, [onMain, this](const Notification&) {
        onMain([this] { m_table->addConnection(QStringLiteral("svcloud")); });
    });
    add(notes::openSheetAfterCreatedConnection, [onMain, this](const Notification&) {
        onMain([this] {
            m_initiallyCreated = true;
            editConnection();
        });
    });
    add(notes::updateS3RegionForCurrentConnection, [onMain, this](const Notification& n) {
        const Dict info = n.userInfo;
        onMain([this, info] { regionReported(info); });
    });
    // Test reports come from any thread and are handled in the order they reach the main queue.
    add(notes::testProgressNotification, [this, alive](const Notification& n) {
        const Dict info = n.userInfo;
        dispatch::main([this, alive, info] {
            if (alive.lock())
                testReport(info);
        });
    });
    add(notes::endTestConnection,
        [onMain, this](const Notification&) { onMain([this] { endTestConnection(); }); });
}

// ---- state

QObject* VXSettings_ServerViewController::connectionDelegateObject() const {
    return m_table;
}

QObject* VXSettings_ServerViewController::cloudControllerObject() const {
    return m_cloud;
}

Dict VXSettings_ServerViewController::getSelectedConnection() const {
    // The selected row's record (the table keeps its selection by key).
    if (Dict selected = m_table->selectedConnection(); !selected.isEmpty())
        return selected;
    const Dict all = m_store.getConnections();
    if (all.isEmpty())
        return {};
    SV_LOG_INFO(QStringLiteral("No connection available yet."));
    Dict first = dict::toDict(all.constBegin().value());
    first.insert(connkeys::key, all.constBegin().key());
    return first;
}

bool VXSettings_ServerViewController::hasSelection() const {
    return dict::getBool(m_form, QStringLiteral("enabled"));
}

void VXSettings_ServerViewController::saveConnection(const Dict& record) {
    const QString key = dict::getString(record, connkeys::key);
    if (key.isEmpty())
        return;
    const Status saved = m_store.updateConnections([&](Dict& all, QString&) -> Status {
        all.insert(key, record);
        return {};
    });
    if (!saved)
        SV_LOG_ERROR(
            QStringLiteral("A connection could not be stored: %1").arg(saved.error().message));
}

void VXSettings_ServerViewController::setField(const QString& name, const QVariant& value) {
    if (m_form.value(name) == value)
        return;
    m_form.insert(name, value);
    Q_EMIT formChanged();
}

QVariantList VXSettings_ServerViewController::fields(const QString& form) const {
    QVariantList out;
    for (const legacyform::Field& f : legacyform::fields(form)) {
        static const char* const kinds[] = {
            "text", "secure", "check", "region", "rackspaceRegion", "privateKey", "publicKey"};
        out << QVariantMap{{QStringLiteral("name"), f.name},
                           {QStringLiteral("label"), f.label},
                           {QStringLiteral("kind"), QLatin1String(kinds[int(f.kind)])},
                           {QStringLiteral("toolTip"), f.toolTip}};
    }
    return out;
}

QStringList VXSettings_ServerViewController::regionNames() const {
    QStringList out;
    for (const LegacyRegionRow& r : legacyform::s3Regions())
        out << r.name;
    return out;
}

QStringList VXSettings_ServerViewController::rackspaceRegionNames() const {
    QStringList out;
    for (const LegacyRegionRow& r : legacyform::rackspaceRegions())
        out << r.name;
    return out;
}

QStringList VXSettings_ServerViewController::tabTitles() const {
    return {QStringLiteral("SCP"), QStringLiteral("Amazon S3"), QStringLiteral("Rackspace")};
}

QVariantMap VXSettings_ServerViewController::labels() const {
    QVariantList create;
    for (const auto& e : legacytexts::kCreateEntries)
        create << QVariantMap{
            {QStringLiteral("tag"), e.tag},
            {QStringLiteral("title"), QString::fromUtf8(e.title)},
            {QStringLiteral("accessibleName"), QString::fromUtf8(e.accessibleName)}};
    return {
        {QStringLiteral("create"), create},
        {QStringLiteral("createMenu"), QStringLiteral("Create new connection")},
        {QStringLiteral("addSymbol"), QStringLiteral("+")},
        {QStringLiteral("removeSymbol"), QStringLiteral("\u2212")},
        {QStringLiteral("delete"), QStringLiteral("Delete selected connection")},
        {QStringLiteral("import"), QStringLiteral("Import…")},
        {QStringLiteral("importAccessible"), QStringLiteral("Import connection from another computer")},
        {QStringLiteral("edit"), QStringLiteral("Edit…")},
        {QStringLiteral("rename"), QStringLiteral("Rename…")},
        {QStringLiteral("makeDefault"), QStringLiteral("Make Default")},
        {QStringLiteral("shortcut"), QStringLiteral("Shortcut…")},
        {QStringLiteral("export"), QStringLiteral("Export…")},
        {QStringLiteral("help"), QStringLiteral("Help")},
        {QStringLiteral("helpText"), legacytexts::helpText()},
        {QStringLiteral("save"), legacytexts::save()},
        {QStringLiteral("done"), legacytexts::done()},
        {QStringLiteral("cancel"), legacytexts::cancel()},
        {QStringLiteral("close"), legacytexts::close()},
        {QStringLiteral("test"), QStringLiteral("Test Connection")},
        {QStringLiteral("clear"), QStringLiteral("Clear")},
        {QStringLiteral("driveHint"), legacytexts::driveHint()},
        {QStringLiteral("driveSignIn"), QStringLiteral("Sign In")},
        {QStringLiteral("cloudSignUp"), QStringLiteral("Sign Up…")},
        {QStringLiteral("cloudSignIn"), QStringLiteral("Account…")},
        {QStringLiteral("renameLabel"), QStringLiteral("Name")},
        {QStringLiteral("shortcutLabel"), QStringLiteral("Shortcut")},
        {QStringLiteral("exportPrompt"), legacytexts::exportPassphrasePrompt()},
        {QStringLiteral("importPrompt"), legacytexts::importPassphrasePrompt()},
        {QStringLiteral("passphrase"), legacytexts::passphrasePlaceholder()},
        {QStringLiteral("passphraseAgain"), legacytexts::passphraseAgainPlaceholder()},
        {QStringLiteral("exportButton"), legacytexts::exportButton()},
        {QStringLiteral("importButton"), legacytexts::importButton()}};
}

void VXSettings_ServerViewController::setConnectionName(const QString& text) {
    if (text == m_connectionName)
        return;
    m_connectionName = text;
    Q_EMIT textsChanged();
}
void VXSettings_ServerViewController::setExportPassphrase(const QString& text) {
    if (text == m_exportPassphrase)
        return;
    m_exportPassphrase = text;
    Q_EMIT textsChanged();
}
void VXSettings_ServerViewController::setExportPassphraseAgain(const QString& text) {
    if (text == m_exportPassphraseAgain)
        return;
    m_exportPassphraseAgain = text;
    Q_EMIT textsChanged();
}
void VXSettings_ServerViewController::setImportPassphrase(const QString& text) {
    if (text == m_importPassphrase)
        return;
    m_importPassphrase = text;
    Q_EMIT textsChanged();
}

void VXSettings_ServerViewController::setSheet(const QString& sheet) {
    if (!sheet.isEmpty())
        m_sheetWindow->show(legacytexts::sheetTitle(sheet), sheetSize(sheet));
    if (sheet == m_sheet)
        return;
    m_sheet = sheet;
    Q_EMIT sheetChanged();
}

bool VXSettings_ServerViewController::sheetUp(std::initializer_list<const char*> sheets) const {
    for (const char* s : sheets)
        if (m_sheet == QLatin1String(s))
            return true;
    return false;
}

bool VXSettings_ServerViewController::isUploading() const {
    return m_plain.boolForKey(QStringLiteral("isUploading"));
}

// ---- loading, checking, saving

void VXSettings_ServerViewController::reloadSettings() {
    const Dict record = getSelectedConnection();
    m_form = legacyform::load(record, m_keyring, m_form);
    Q_EMIT formChanged();
}

bool VXSettings_ServerViewController::checkForm(bool rename) {
    Dict record = getSelectedConnection();
    if (record.isEmpty())
        return false;
    const QString m = methodOf(record);
    const char* verb = rename ? "Validating" : "Saving";
    if (legacyform::isScpType(m))
        SV_LOG_INFO(QStringLiteral("%1 for scp...").arg(QLatin1String(verb)));
    else if (m == QLatin1String("azure"))
        SV_LOG_INFO(QStringLiteral("Saving for Azure..."));
    else if (!legacyform::formForType(m).isEmpty())
        SV_LOG_INFO(QStringLiteral("%1 for %2...").arg(QLatin1String(verb), m));
    const legacyform::Check check = legacyform::validate(record, m_form, rename);
    if (!check.ok) {
        Alert alert;
        alert.identifier = QStringLiteral("legacy-connections-invalid");
        alert.title = check.title;
        alert.text = check.text;
        alert.window = kWindowName;
        AlertService::shared()->show(alert);
        return false;
    }
    if (!check.newName.isEmpty()) {
        record.insert(connkeys::name, check.newName);
        saveConnection(record);
        m_table->reloadData();
    }
    return true;
}

bool VXSettings_ServerViewController::validatePreferences() {
    return checkForm(true);
}

void VXSettings_ServerViewController::saveBtn() {
    const Dict record = getSelectedConnection();
    if (record.isEmpty())
        return;
    const QString m = methodOf(record);
    if (legacyform::formForType(m).isEmpty() && m != QLatin1String("azure"))
        return; // the cloud and Drive sheets have nothing to save here
    if (checkForm(false))
        save();
}

void VXSettings_ServerViewController::save() {
    Dict record = getSelectedConnection();
    if (record.isEmpty())
        return;
    legacyform::apply(record, m_form, m_keyring);
    saveConnection(record);
    Q_EMIT formChanged();
    m_table->reloadData();
}

void VXSettings_ServerViewController::regionReported(const Dict& info) {
    const QString region = dict::getString(info, QStringLiteral("region"));
    Dict record;
    if (info.contains(QStringLiteral("connectionKey"))) {
        // The connection whose upload got the redirect, whichever is selected.
        const QString key = dict::getString(info, QStringLiteral("connectionKey"));
        record = m_store.getConnectionWithKey(key);
        if (record.isEmpty())
            return;
        record.insert(connkeys::key, key);
    } else {
        record = getSelectedConnection();
        if (record.isEmpty())
            return;
    }
    record.insert(QStringLiteral("s3_region"), region);
    saveConnection(record);
    reloadSettings();
}

// ---- sheets

void VXSettings_ServerViewController::editConnection(int row) {
    if (sheetUp({"shortcut", "test"}))
        return;
    if (row >= 0)
        m_table->selectRow(row);
    reloadSettings();
    const Dict record = getSelectedConnection();
    if (record.isEmpty())
        return;
    const QString m = methodOf(record);
    if (m == QLatin1String("drive"))
        return setSheet(QStringLiteral("drive"));
    if (m == QLatin1String("azure"))
        return setSheet(QStringLiteral("azure"));
    if (m == QLatin1String("svcloud")) {
        m_cloud->setConnection(record);
        return setSheet(QStringLiteral("cloud"));
    }
    showEditView(m);
    setSheet(QStringLiteral("edit"));
}

void VXSettings_ServerViewController::showEditView(const QString& m) {
    static const QHash<QString, QString> images{
        {QStringLiteral("scp"), QStringLiteral("SCP")},
        {QStringLiteral("s3"), QStringLiteral("S3")},
        {QStringLiteral("rackspace"), QStringLiteral("Rackspace")},
        {QStringLiteral("b2"), QStringLiteral("logo-backblaze-big")},
        {QStringLiteral("customs3"), QStringLiteral("upload")}};
    // The empty type keeps the header image it had.
    if (images.contains(m))
        m_headerImage = images.value(m);
    m_editView = legacyform::formForType(m);
    // A sheet already up shows the new form.
    Q_EMIT sheetChanged();
}

void VXSettings_ServerViewController::cancelSheet() {
    const QString s = m_sheet;
    if (s == QLatin1String("edit") || s == QLatin1String("azure") || s == QLatin1String("drive") ||
        s == QLatin1String("cloud"))
        cancelEditConnection();
    else if (s == QLatin1String("test"))
        closeTestConnection();
    else if (s == QLatin1String("export"))
        closeExportConnection();
    else if (s == QLatin1String("import"))
        closeImportConnection();
    else
        endSheets();
}

void VXSettings_ServerViewController::endSheets() {
    setSheet(QString());
}

void VXSettings_ServerViewController::closeEditConnection() {
    m_initiallyCreated = false;
    if (!validatePreferences())
        return;
    save();
    endSheets();
}

void VXSettings_ServerViewController::cancelEditConnection() {
    const Dict record = getSelectedConnection();
    // A record the table just made and nobody saved goes again.
    if (!record.isEmpty() && m_initiallyCreated &&
        dict::getString(record, connkeys::name) == legacytexts::newConnectionName() &&
        record.size() == 4) {
        m_table->selectKey(dict::getString(record, connkeys::key));
        m_table->deleteConnection(-1, true);
    }
    m_initiallyCreated = false;
    endSheets();
}

void VXSettings_ServerViewController::renameConnection(int row) {
    if (row >= 0)
        m_table->selectRow(row);
    const Dict record = getSelectedConnection();
    if (record.isEmpty())
        return;
    setConnectionName(dict::getString(record, connkeys::name));
    setSheet(QStringLiteral("rename"));
}

void VXSettings_ServerViewController::closeRenameConnection() {
    Dict record = getSelectedConnection();
    if (!record.isEmpty()) {
        // An empty name is never stored; blanks are.
        if (m_connectionName.isEmpty())
            setConnectionName(dict::getString(record, connkeys::name));
        record.insert(connkeys::name, m_connectionName);
        saveConnection(record);
        m_table->reloadData();
    }
    endSheets();
}

void VXSettings_ServerViewController::cancelRenameConnection() {
    endSheets();
}

void VXSettings_ServerViewController::makeDefault(int row) {
    if (sheetUp({"edit", "test"}))
        return;
    if (isUploading()) {
        showWarning(QStringLiteral("legacy-connections-uploading"),
                    legacytexts::uploadingDefaultTitle(), legacytexts::uploadingDefaultText());
        return;
    }
    if (row >= 0)
        m_table->selectRow(row);
    const Dict record = getSelectedConnection();
    if (!record.isEmpty())
        if (Status s = m_store.setActiveConnection(dict::getString(record, connkeys::key)); !s)
            SV_LOG_INFO(
                QStringLiteral("Failed to update active connection: %1").arg(s.error().message));
    m_table->reloadData();
}

void VXSettings_ServerViewController::deleteShortcut(int row) {
    if (sheetUp({"edit", "shortcut", "test"}))
        return;
    m_table->deleteConnection(row);
}

void VXSettings_ServerViewController::selectTab(int index) {
    static const char* const ids[] = {"scp", "s3", "rackspace"};
    if (index < 0 || index > 2)
        return;
    Dict record = getSelectedConnection();
    if (record.isEmpty())
        return;
    if (isUploading()) {
        showWarning(QStringLiteral("legacy-connections-uploading-provider"),
                    legacytexts::uploadingProviderTitle(), legacytexts::uploadingProviderText());
        // The tab goes back to the one shown before.
        Q_EMIT formChanged();
        return;
    }
    record.insert(connkeys::uploadMethod, QLatin1String(ids[index]));
    saveConnection(record);
    m_form.insert(QStringLiteral("tabIndex"), index);
    Q_EMIT formChanged();
    if (m_sheet == QLatin1String("edit"))
        showEditView(QLatin1String(ids[index]));
}

void VXSettings_ServerViewController::helpAction() {
    if (const auto& f = legacyconnectionhooks::hooks().openHelp)
        f(legacytexts::helpArticlePath());
}

} // namespace sv
