#include "connections/pages/ClientCredentialsForm.h"

#include "connections/pages/ClientCredentialsTexts.h"
#include "connections/pages/PageTexts.h"
#include "platform/AlertService.h"
#include "platform/BrowserService.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "providers/ClientCredentials.h"

namespace sv {

namespace {

using clientcredentials::SecretNeed;

const clientcredentials::Provider& providerOf(const QString& id) {
    static const clientcredentials::Provider none;
    const clientcredentials::Provider* p = clientcredentials::find(id);
    return p ? *p : none;
}

} // namespace

ClientCredentialsForm::ClientCredentialsForm(QString provider, QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider)) {
    refresh();
}

void ClientCredentialsForm::refresh() {
    m_needed = !clientcredentials::isComplete(m_provider);
    m_clientId = clientcredentials::clientId(m_provider);
    m_redirect = clientcredentials::redirectAddress(m_provider);
    Q_EMIT changed();
}

bool ClientCredentialsForm::complete() const {
    if (m_clientId.trimmed().isEmpty())
        return false;
    const auto& p = providerOf(m_provider);
    if (p.secret == SecretNeed::Required && m_secret.isEmpty() &&
        clientcredentials::clientSecret(m_provider).isEmpty())
        return false;
    return !redirectEditable() || !m_redirect.trimmed().isEmpty();
}

QString ClientCredentialsForm::explanation() const {
    const bool dropbox = m_provider == QLatin1String("dropbox");
    return credentialtexts::explanation(
        providerOf(m_provider).displayName,
        dropbox ? credentialtexts::appKeyName() : credentialtexts::clientIdName(), secretVisible(),
        redirectEditable());
}

QString ClientCredentialsForm::consoleTitle() const {
    return credentialtexts::openConsole(providerOf(m_provider).displayName);
}

QString ClientCredentialsForm::consoleAddress() const {
    return clientcredentials::consoleAddress(m_provider);
}

QString ClientCredentialsForm::clientIdLabel() const {
    return m_provider == QLatin1String("dropbox") ? credentialtexts::appKey()
                                                  : credentialtexts::clientId();
}

bool ClientCredentialsForm::secretVisible() const {
    return providerOf(m_provider).secret != SecretNeed::None;
}

bool ClientCredentialsForm::redirectEditable() const {
    return !providerOf(m_provider).redirectSetting.isEmpty();
}

void ClientCredentialsForm::setRedirect(const QString& value) {
    if (m_redirect == value || !redirectEditable())
        return;
    m_redirect = value;
    Q_EMIT changed();
}

void ClientCredentialsForm::setClientId(const QString& value) {
    if (m_clientId == value)
        return;
    m_clientId = value;
    Q_EMIT changed();
}

void ClientCredentialsForm::setSecret(const QString& value) {
    if (m_secret == value)
        return;
    m_secret = value;
    Q_EMIT changed();
}

void ClientCredentialsForm::openConsole() {
    if (Status opened = browser::openUrl(consoleAddress()); !opened)
        SV_LOG_ERROR(QStringLiteral("The developer console could not be opened: %1")
                         .arg(opened.error().message));
}

void ClientCredentialsForm::copyRedirect() {
    const QString address = m_redirect.trimmed();
    if (address.isEmpty())
        return;
    if (auto clipboard = Clipboard::shared())
        clipboard->setText(address);
}

Status ClientCredentialsForm::storeForSignIn() {
    if (!m_needed)
        return {};
    if (!complete())
        return makeError(kAppErrorDomain, -1, QStringLiteral("The application is not complete."));
    const Status stored = clientcredentials::store(m_provider, m_clientId, m_secret, m_redirect);
    if (!stored) {
        Alert alert;
        alert.identifier = QStringLiteral("signIn.credentialsNotStored");
        alert.title = credentialtexts::notStoredTitle();
        alert.text = stored.error().message;
        alert.buttons = {pagetexts::ok()};
        alert.style = AlertStyle::Warning;
        alert.window = QStringLiteral("wizard");
        AlertService::shared()->show(alert);
        return stored;
    }
    m_secret.clear();
    refresh();
    return {};
}

} // namespace sv
