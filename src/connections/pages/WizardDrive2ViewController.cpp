#include "connections/pages/WizardDrive2ViewController.h"

#include "connections/pages/ClientCredentialsForm.h"
#include "connections/pages/Drive2PermissionsSheet.h"
#include "connections/pages/PageTexts.h"
#include "platform/AlertService.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "providers/drives/GoogleDriveSignIn.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QPointer>
#include <utility>

namespace sv {

WizardDrive2ViewController::WizardDrive2ViewController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, QStringLiteral("drive2"), parent)
    , m_credentials(new ClientCredentialsForm(QStringLiteral("drive2"), this)) {
    connect(m_credentials, &ClientCredentialsForm::changed, this,
            &WizardDrive2ViewController::stateChanged);
}

bool WizardDrive2ViewController::signinEnabled() const {
    return !m_waiting && (!m_credentials->needed() || m_credentials->complete());
}

WizardDrive2ViewController::~WizardDrive2ViewController() {
    cancelSignIn();
}

QString WizardDrive2ViewController::providerName() const {
    return pagetexts::googleDriveTitle();
}

QString WizardDrive2ViewController::helpUrl() const {
    return knowledgeBaseArticle(QStringLiteral(
        "/set-up-an-upload-connection/how-to-set-up-a-google-drive-connection.html"));
}

QString WizardDrive2ViewController::permissionsTitle() const {
    return pagetexts::googleDrivePermissions();
}

QString WizardDrive2ViewController::status() const {
    return m_waiting ? pagetexts::googleDriveWaiting() : QString();
}

void WizardDrive2ViewController::showConnection() {
    m_signedIn = !storedSecret().isEmpty();
    m_justSignedIn = false;
    Q_EMIT stateChanged();
}

void WizardDrive2ViewController::signinAction() {
    if (!signinEnabled() || !m_credentials->storeForSignIn())
        return;
    QPointer<WizardDrive2ViewController> page(this);
    const QString key = dict::getString(connection(), connkeys::key);
    const auto opened = googledrivesignin::start(key, [page](const Result<QString>& result) {
        if (page)
            page->finished(result);
    });
    if (!opened)
        return finished(opened.error());
    m_waiting = true;
    m_cancelBeforeWait = cancelButtonVisible();
    setCancelButtonVisible(false);
    Q_EMIT stateChanged();
}

void WizardDrive2ViewController::finished(const Result<QString>& result) {
    const bool waited = m_waiting;
    m_waiting = false;
    if (!result) {
        if (waited)
            setCancelButtonVisible(m_cancelBeforeWait);
        Q_EMIT stateChanged();
        Alert alert;
        alert.identifier = QStringLiteral("drive2.signInFailed");
        if (result.error().code == googledrivesignin::kTimedOutCode) {
            alert.title = pagetexts::googleDriveTimedOutTitle();
            alert.text = pagetexts::googleDriveTimedOutText();
        } else {
            alert.title = pagetexts::googleDriveSignInFailed();
            alert.text = result.error().message;
        }
        alert.buttons = {pagetexts::ok()};
        alert.style = AlertStyle::Warning;
        AlertService::shared()->show(alert);
        return;
    }
    Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(*result);
    record.insert(connkeys::key, *result);
    setConnection(record);
    m_signedIn = true;
    m_justSignedIn = true;
    if (waited)
        setCancelButtonVisible(m_cancelBeforeWait);
    Q_EMIT stateChanged();
    Q_EMIT testSucceeded(*result);
    // An editing sheet closes; the wizard shows its success page.
    if (dismiss()) {
        NotificationCenter::defaultCenter().post(notes::ReloadConnectionsTable);
        Q_EMIT closeRequested();
    } else {
        NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
    }
}

void WizardDrive2ViewController::cancelSignIn() {
    if (!m_waiting)
        return;
    m_waiting = false;
    googledrivesignin::cancel();
    setCancelButtonVisible(m_cancelBeforeWait);
    Q_EMIT stateChanged();
}

void WizardDrive2ViewController::backButtonAction() {
    cancelSignIn();
    WizardManageConnectionViewController::backButtonAction();
}

void WizardDrive2ViewController::signoutAction() {
    const QString key = dict::getString(connection(), connkeys::key);
    if (!key.isEmpty())
        if (const Status removed = ConnectionSecrets::standard().removeAll(connection()); !removed)
            SV_LOG_ERROR(QStringLiteral("Google Drive: signing out left a keyring item: %1")
                             .arg(removed.error().message));
    m_signedIn = false;
    m_justSignedIn = false;
    if (m_sheet)
        m_sheet->close();
    // Signed out, the page stands on its own whichever way it was opened.
    useStandAloneLook();
}

Drive2PermissionsSheet* WizardDrive2ViewController::makeSheet() {
    if (m_sheet)
        return m_sheet;
    Dict record = connection();
    const QString key = dict::getString(record, connkeys::key);
    if (!key.isEmpty()) {
        // The sheet starts from what is stored now.
        const Dict stored = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
        if (!stored.isEmpty()) {
            record = stored;
            record.insert(connkeys::key, key);
        }
    }
    m_sheet = new Drive2PermissionsSheet(record, this);
    connect(m_sheet, &Drive2PermissionsSheet::saved, this,
            [this](const Dict& saved) { setConnection(saved); });
    connect(m_sheet, &WindowModel::closeRequested, this, [this] {
        if (m_sheet)
            m_sheet->deleteLater();
        m_sheet = nullptr;
    });
    return m_sheet;
}

void WizardDrive2ViewController::openPermissionsPanel() {
    if (!permissionsVisible() && !m_sheet)
        return;
    Q_EMIT permissionsSheetRequested(makeSheet());
}

bool WizardDrive2ViewController::setField(const QString& name, const QVariant& value) {
    if (!m_signedIn)
        return false;
    Drive2PermissionsSheet* sheet = makeSheet();
    if (name == QLatin1String("permissionType"))
        return sheet->setPermissionType(value.toString());
    // The fields come in any order: the address is applied once the kind is known.
    if (name == QLatin1String("permissionAddress")) {
        m_formAddress = value.toString();
        return true;
    }
    return false;
}

void WizardDrive2ViewController::submit() {
    if (!m_sheet) {
        Q_EMIT testFailed(m_signedIn ? QStringLiteral("The form names no sharing field.")
                                     : QStringLiteral("The connection is not signed in."));
        return;
    }
    if (const std::optional<QString> address = std::exchange(m_formAddress, std::nullopt)) {
        if (!m_sheet->addressEnabled() && !address->isEmpty()) {
            Q_EMIT testFailed(QStringLiteral("Files shared with anyone take no address."));
            return;
        }
        m_sheet->setAddress(*address);
    }
    QPointer<Drive2PermissionsSheet> sheet = m_sheet;
    const QString key = dict::getString(m_sheet->record(), connkeys::key);
    if (sheet->saveAction())
        Q_EMIT testSucceeded(key);
    else
        Q_EMIT testFailed(sheet->refusal());
}

} // namespace sv
