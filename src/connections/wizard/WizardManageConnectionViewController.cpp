#include "connections/wizard/WizardManageConnectionViewController.h"

#include "connections/wizard/WizardHooks.h"
#include "connections/wizard/WizardTestViewController.h"
#include "connections/wizard/WizardTexts.h"
#include "deletion/connectiontest/ConnectionTest.h"
#include "links/ShortenerSettings.h"
#include "platform/AlertService.h"
#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"
#include "upload/UploadNaming.h"

#include <QDateTime>

namespace sv {

namespace {

constexpr int kCloseDelayMs = 750;

QString knowledgeBase() {
    QString base =
        UserDefaults::standard().stringForKey(QLatin1String(shortener::kKnowledgeBase.key));
    if (base.isEmpty())
        base = QLatin1String(shortener::kKnowledgeBase.fallback);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace

WizardManageConnectionViewController::WizardManageConnectionViewController(QString pageIdentifier,
                                                                           QString uploadMethod,
                                                                           QObject* parent)
    : QObject(parent)
    , m_pageIdentifier(std::move(pageIdentifier))
    , m_uploadMethod(std::move(uploadMethod))
    , m_guard(std::make_shared<Guard>()) {
    m_guard->page = this;
    // Reports come from any thread; the cancel flag is read there, the rest runs on the main
    // queue (and only while the page lives).
    m_observer = std::make_unique<ScopedObserver>(
        notes::testProgressNotification, [guard = m_guard](const Notification& n) {
            if (guard->cancelTest.load())
                return;
            QPointer<WizardManageConnectionViewController> page = guard->page;
            dispatch::main([page, info = n.userInfo] {
                if (page)
                    page->handleReport(info);
            });
        });
}

WizardManageConnectionViewController::~WizardManageConnectionViewController() = default;

QString WizardManageConnectionViewController::backButtonTitle() const {
    return m_dismiss ? providerName() : wizardtexts::back();
}

QString WizardManageConnectionViewController::testButtonTitle() const {
    return wizardtexts::testAndSave();
}

QString WizardManageConnectionViewController::cancelTitle() const {
    return wizardtexts::cancel();
}

QString WizardManageConnectionViewController::helpTitle() const {
    return wizardtexts::help();
}

void WizardManageConnectionViewController::initWithConnection(const Dict& record) {
    m_connection = record;
    m_originalConnection = record;
    m_cancelButtonVisible = true;
    m_dismiss = true;
    m_wizardOrNoWizard = false;
    showConnection();
    Q_EMIT stateChanged();
    Q_EMIT formChanged();
}

void WizardManageConnectionViewController::setCancelButtonVisible(bool visible) {
    if (m_cancelButtonVisible == visible)
        return;
    m_cancelButtonVisible = visible;
    Q_EMIT stateChanged();
}

void WizardManageConnectionViewController::useStandAloneLook() {
    m_cancelButtonVisible = true;
    m_dismiss = true;
    Q_EMIT stateChanged();
}

bool WizardManageConnectionViewController::validateInput() {
    return false;
}

void WizardManageConnectionViewController::save() {}

QString WizardManageConnectionViewController::helpUrl() const {
    return knowledgeBaseArticle(QStringLiteral("/set-up-an-upload-connection/quick-start.html"));
}

QString WizardManageConnectionViewController::knowledgeBaseArticle(const QString& path) {
    return knowledgeBase() + path;
}

void WizardManageConnectionViewController::helpAction() {
    const QString url = helpUrl();
    if (const Status opened = browser::openUrl(url); !opened)
        SV_LOG_WARNING(QStringLiteral("Could not open %1: %2").arg(url, opened.error().message));
}

void WizardManageConnectionViewController::showMissingCredentials() {
    showWarning(QStringLiteral("wizard.missingCredentials"), wizardtexts::missingCredentials(), {},
                {wizardtexts::ok()});
}

void WizardManageConnectionViewController::showMissingFields(const QList<MissingField>& missing) {
    QStringList labels;
    for (const MissingField& f : missing)
        if (!f.label.isEmpty())
            labels << f.label;
    showWarning(QStringLiteral("wizard.missingCredentials"), wizardtexts::missingCredentials(),
                labels.isEmpty() ? QString() : wizardtexts::fillIn(labels), {wizardtexts::ok()});
    if (!missing.isEmpty() && !missing.first().control.isEmpty())
        Q_EMIT focusRequested(missing.first().control);
}

Dict& WizardManageConnectionViewController::recordForSave(const QString& defaultName) {
    if (m_connection.isEmpty()) {
        m_connection =
            Dict{{connkeys::name, defaultName},
                 {connkeys::created, QDateTime::currentDateTimeUtc()},
                 {connkeys::key, UUIDString()},
                 {connkeys::uploadMethod, m_uploadMethod},
                 {connkeys::sortIndex,
                  VXCoreDataService::sharedInstance().getNextSortIndexForNewConnection()}};
    }
    return m_connection;
}

void WizardManageConnectionViewController::stageSecret(const QString& text, SecretKind kind) {
    const QString account = ConnectionSecrets::account(dict::getString(m_connection, connkeys::key),
                                                       m_uploadMethod, kind);
    if (!account.isEmpty())
        m_staged.insert(account, text);
}

QString WizardManageConnectionViewController::storedSecret(SecretKind kind) const {
    Dict record = m_connection;
    if (dict::getString(record, connkeys::uploadMethod).isEmpty())
        record.insert(connkeys::uploadMethod, m_uploadMethod);
    const auto secret = ConnectionSecrets::standard().read(record, kind);
    if (!secret) {
        SV_LOG_WARNING(QStringLiteral("Could not read the connection's secret: %1")
                           .arg(secret.error().message));
        return {};
    }
    return secret->value_or(QString());
}

void WizardManageConnectionViewController::setState(bool testing, bool testButtonEnabled,
                                                    bool activityVisible) {
    m_testing = testing;
    m_testButtonEnabled = testButtonEnabled;
    m_activityVisible = activityVisible;
    Q_EMIT stateChanged();
}

void WizardManageConnectionViewController::testConnection() {
    if (m_testing || !validateInput())
        return;
    m_guard->cancelTest = false;
    if (m_dismiss)
        m_cancelButtonVisible = true;
    setState(true, false, true);

    m_staged.clear();
    save();

    if (m_testViewController)
        m_testViewController->deleteLater();
    m_testViewController = new WizardTestViewController(this);
    m_testViewController->setDelegate([this] { cancel(); });
    m_testViewController->setTitle(wizardtexts::testingConnection());
    m_testViewController->setSubtitle(wizardtexts::startingTest());
    m_testViewController->setActivityVisible(true);
    m_testViewController->setSuccessImageVisible(false);
    Q_EMIT testSheetRequested(m_testViewController);

    // The reports reach handleReport() through the main queue, so the id is known by then.
    m_testId = ConnectionTest::testConnection(m_connection, m_staged);
}

void WizardManageConnectionViewController::handleReport(const Dict& info) {
    if (!m_testing || m_guard->cancelTest.load() || m_testId.isEmpty() ||
        dict::getString(info, QStringLiteral("testId")) != m_testId)
        return;
    QString text = dict::getString(info, QStringLiteral("progressText"));
    if (info.contains(QStringLiteral("originalError")))
        text = wizardtexts::withError(text, dict::getString(info, QStringLiteral("originalError")));
    if (m_testViewController)
        m_testViewController->setSubtitle(text);

    if (dict::getBool(info, QStringLiteral("failure"))) {
        endFailed(text);
    } else if (dict::getBool(info, QStringLiteral("success"))) {
        succeeded();
    }
}

void WizardManageConnectionViewController::endFailed(const QString& text) {
    if (m_testViewController) {
        m_testViewController->setSuccessImageVisible(false);
        m_testViewController->setTitle(wizardtexts::failedToConnect());
        m_testViewController->setSubtitle(text);
        m_testViewController->setActivityVisible(false);
    }
    setState(false, true, false);
    Q_EMIT testFailed(text);
}

Status WizardManageConnectionViewController::commit() {
    const QString key = dict::getString(m_connection, connkeys::key);
    if (key.isEmpty()) {
        SV_LOG_ERROR(QStringLiteral("Connection key for saving was nil: %1 (%2)")
                         .arg(dict::getString(m_connection, connkeys::name), m_uploadMethod));
        return makeError(QStringLiteral("Wizard"), 1, wizardtexts::noKeyForSaving());
    }
    // The keyring first; what was written is put back when a later item is refused, so a
    // refusal leaves the keyring as it was.
    Keyring& keyring = Keyring::shared();
    QList<std::pair<QString, std::optional<QString>>> before;
    for (auto it = m_staged.cbegin(); it != m_staged.cend(); ++it) {
        const auto old = keyring.read(kKeyringService, it.key());
        const Status written = it.value().isEmpty()
                                   ? keyring.remove(kKeyringService, it.key())
                                   : keyring.write(kKeyringService, it.key(), it.value());
        if (!written || !old) {
            for (const auto& [account, value] : std::as_const(before)) {
                if (value)
                    (void)keyring.write(kKeyringService, account, *value);
                else
                    (void)keyring.remove(kKeyringService, account);
            }
            const Error error = !written ? written.error() : old.error();
            SV_LOG_ERROR(QStringLiteral("The keyring refused the connection's secret: %1")
                             .arg(error.message));
            return makeError(error.domain, error.code, wizardtexts::keyringRefused(error.message));
        }
        before.append({it.key(), old.value()});
    }
    const Dict record = m_connection;
    const Status stored =
        VXCoreDataService::sharedInstance().updateConnections([&](Dict& connections, QString&) {
            connections.insert(key, record);
            return Status();
        });
    if (!stored) {
        for (const auto& [account, value] : std::as_const(before)) {
            if (value)
                (void)keyring.write(kKeyringService, account, *value);
            else
                (void)keyring.remove(kKeyringService, account);
        }
        return makeError(stored.error().domain, stored.error().code,
                         wizardtexts::storeRefused(stored.error().message));
    }
    return {};
}

void WizardManageConnectionViewController::succeeded() {
    if (const Status committed = commit(); !committed) {
        endFailed(committed.error().message);
        return;
    }
    m_staged.clear();
    if (m_testViewController) {
        m_testViewController->setSuccessImageVisible(true);
        m_testViewController->setActivityVisible(false);
        m_testViewController->setTitle(wizardtexts::successfullyTested());
        m_testViewController->setSubtitle(wizardtexts::willBeSaved());
        m_testViewController->setCancelVisible(false);
    }
    setState(false, true, false);
    const QString key = dict::getString(m_connection, connkeys::key);
    Q_EMIT testSucceeded(key);

    const bool closes = m_dismiss;
    QPointer<WizardManageConnectionViewController> page = this;
    QPointer<WizardTestViewController> sheet = m_testViewController;
    wizardhooks::schedule(kCloseDelayMs, [page, sheet, closes] {
        if (sheet)
            sheet->dismiss();
        if (closes) {
            if (page)
                Q_EMIT page->closeRequested();
        } else {
            NotificationCenter::defaultCenter().post(notes::kWizardSegueSuccess);
        }
    });
}

void WizardManageConnectionViewController::cancel() {
    m_guard->cancelTest = true;
    if (m_testViewController)
        m_testViewController->dismiss();
    NotificationCenter::defaultCenter().post(notes::abortUpload);
    if (m_testViewController)
        m_testViewController->setActivityVisible(false);
    setState(false, true, false);
}

void WizardManageConnectionViewController::backButtonAction() {
    NotificationCenter::defaultCenter().post(notes::kWizardSegueCustomCloudSelection);
}

} // namespace sv
