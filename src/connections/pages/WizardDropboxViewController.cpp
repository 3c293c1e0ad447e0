#include "connections/pages/WizardDropboxViewController.h"

#include "connections/pages/ClientCredentialsForm.h"
#include "connections/pages/PageTexts.h"
#include "connections/pages/SignInTexts.h"
#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxSignIn.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"

#include <QPointer>

namespace sv {

namespace {

const QString kUid = QStringLiteral("dropbox_uid");
const QString kDirectLink = QStringLiteral("dropbox_directlink");

} // namespace

WizardDropboxViewController::WizardDropboxViewController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, dropboxsignin::kProvider, parent)
    , m_credentials(new ClientCredentialsForm(QStringLiteral("dropbox"), this)) {
    connect(m_credentials, &ClientCredentialsForm::changed, this,
            &WizardDropboxViewController::stateChanged);
    QPointer<WizardDropboxViewController> page(this);
    m_observer =
        std::make_unique<ScopedObserver>(notes::DropboxStatusUpdate, [page](const Notification& n) {
            const Dict info = n.userInfo;
            dispatch::mainOrNow([page, info] {
                if (page)
                    page->updateNotification(info);
            });
        });
}

WizardDropboxViewController::~WizardDropboxViewController() = default;

QString WizardDropboxViewController::providerName() const {
    return QStringLiteral("Dropbox");
}

QString WizardDropboxViewController::helpUrl() const {
    return knowledgeBaseArticle(QStringLiteral("/set-up-an-upload-connection/dropbox.html"));
}

bool WizardDropboxViewController::signedIn() const {
    return !m_uid.isEmpty() && DropboxAccounts::shared().clientWithToken(m_uid) != nullptr;
}

QString WizardDropboxViewController::saveButtonTitle() const {
    return m_uid.isEmpty() ? cancelTitle() : pagetexts::save();
}

void WizardDropboxViewController::setDirectLink(bool on) {
    if (m_directLink == on)
        return;
    m_directLink = on;
    Q_EMIT formChanged();
}

void WizardDropboxViewController::showConnection() {
    m_uid = dict::getString(connection(), kUid);
    m_directLink = dict::getBool(connection(), kDirectLink);
    Q_EMIT formChanged();
    Q_EMIT stateChanged();
    const auto client = DropboxAccounts::shared().clientWithToken(m_uid);
    if (!client)
        return;
    QPointer<WizardDropboxViewController> page(this);
    dispatch::global(dispatch::QoS::Default, [page, client] {
        const auto account = client->currentAccount();
        dispatch::main([page, account] {
            if (!page)
                return;
            if (!account) {
                SV_LOG_ERROR(QStringLiteral("Error while getting current Dropbox account: %1")
                                 .arg(account.error().message));
                return;
            }
            page->m_email = account->email;
            Q_EMIT page->stateChanged();
        });
    });
}

namespace {

void showFailure(const QString& text) {
    Alert alert;
    alert.identifier = QStringLiteral("dropbox.signInFailed");
    alert.title = QStringLiteral("Failed to sign in to Dropbox");
    alert.text = text;
    alert.buttons = {QStringLiteral("Dismiss")};
    alert.window = QStringLiteral("wizard");
    AlertService::shared()->show(alert);
}

} // namespace

bool WizardDropboxViewController::signinEnabled() const {
    return !m_credentials->needed() || m_credentials->complete();
}

void WizardDropboxViewController::signinAction() {
    if (!signinEnabled() || !m_credentials->storeForSignIn())
        return;
    if (const Result<QString> opened = dropboxsignin::start(); !opened) {
        // Nothing reached Dropbox: the reason is ours, not an answer of Dropbox.
        SV_LOG_ERROR(QStringLiteral("Dropbox: %1").arg(opened.error().message));
        showFailure(opened.error().message);
    }
}

void WizardDropboxViewController::updateNotification(const Dict& info) {
    if (info.isEmpty())
        return;
    switch (dict::getInt(info, QStringLiteral("kind"))) {
    case dropboxsignin::Failure: {
        const QString error = dict::getString(info, QStringLiteral("error"));
        showFailure(dict::getBool(info, QStringLiteral("fromDropbox"))
                        ? QStringLiteral("Error from Dropbox: %1").arg(error)
                        : error);
        return;
    }
    case dropboxsignin::Success: {
        m_uid = dict::getString(info, QStringLiteral("uid"));
        const QString email = dict::getString(info, QStringLiteral("email"));
        if (!email.isEmpty())
            m_email = email;
        save();
        Q_EMIT stateChanged();
        Q_EMIT testSucceeded(dict::getString(connection(), connkeys::key));
        if (!dismiss())
            NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
        return;
    }
    default:
        return; // cancelled on Dropbox's page
    }
}

void WizardDropboxViewController::save() {
    Dict& record = recordForSave(m_email.isEmpty() ? providerName() : m_email);
    record.insert(kUid, m_uid);
    record.insert(kDirectLink, m_directLink);
    const QString key = dict::getString(record, connkeys::key);
    const Dict copy = record;
    const Status stored =
        VXCoreDataService::sharedInstance().updateConnections([&](Dict& connections, QString&) {
            Dict merged = connections.value(key).toMap();
            for (auto it = copy.cbegin(); it != copy.cend(); ++it)
                merged.insert(it.key(), it.value());
            if (!merged.contains(connkeys::sortIndex))
                merged.insert(connkeys::sortIndex, static_cast<qint64>(connections.size()));
            connections.insert(key, merged);
            return Status();
        });
    if (!stored)
        SV_LOG_ERROR(QStringLiteral("Could not store the Dropbox connection: %1")
                         .arg(stored.error().message));
}

void WizardDropboxViewController::signoutAction() {
    if (m_uid.isEmpty())
        return;
    if (Status s = DropboxAccounts::shared().remove(m_uid); !s)
        SV_LOG_ERROR(
            QStringLiteral("Dropbox: the account could not be removed: %1").arg(s.error().message));
    Q_EMIT stateChanged();
}

void WizardDropboxViewController::saveAction() {
    if (!m_uid.isEmpty())
        save();
    cancelAction();
}

} // namespace sv
