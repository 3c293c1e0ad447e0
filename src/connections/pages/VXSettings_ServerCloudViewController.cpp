#include "connections/pages/VXSettings_ServerCloudViewController.h"

#include "connections/pages/CloudTexts.h"
#include "links/VXSVCloudManager.h"
#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QPointer>

namespace sv {

VXSettings_ServerCloudViewController::VXSettings_ServerCloudViewController(QObject* parent)
    : QObject(parent) {}

VXSettings_ServerCloudViewController::~VXSettings_ServerCloudViewController() = default;

void VXSettings_ServerCloudViewController::setConnection(const Dict& record) {
    m_connection = record;
    m_token = dict::getString(record, QStringLiteral("token"));
    m_email = dict::getString(record, QStringLiteral("email"));
    if (m_token.isEmpty() || m_email.isEmpty()) {
        m_token.clear();
        m_email.clear();
    }
    m_client = record.isEmpty() ? nullptr : VXSVCloudManager::initWithConnection(record);
    Q_EMIT changed();
}

void VXSettings_ServerCloudViewController::loadSignupUrl() {
    if (Status opened =
            browser::openUrl(VXSVCloudManager::origin() + QStringLiteral("/users/sign_up"));
        !opened)
        SV_LOG_ERROR(opened.error().message);
}

void VXSettings_ServerCloudViewController::loadLoggedInUrl() {
    if (!m_client || m_token.isEmpty())
        return loadSignupUrl();
    QPointer<VXSettings_ServerCloudViewController> pane(this);
    m_client->getTemporaryToken([pane](const std::optional<Error>& error, const QString& token) {
        dispatch::main([pane, error, token] {
            if (!pane)
                return;
            if (error || token.isEmpty()) {
                pane->m_errorText = error ? error->message : cloudtexts::loginFailed();
                Q_EMIT pane->changed();
                return;
            }
            const QString url = QStringLiteral("%1/%2").arg(
                VXSVCloudManager::origin() + QStringLiteral("/temporary_login"), token);
            if (Status opened = browser::openUrl(url); !opened)
                SV_LOG_ERROR(opened.error().message);
        });
    });
}

void VXSettings_ServerCloudViewController::saveAndClose() {
    if (!saveEnabled() || !m_client)
        return;
    m_saving = true;
    m_errorText.clear();
    Q_EMIT changed();
    QPointer<VXSettings_ServerCloudViewController> pane(this);
    auto client = m_client;
    client->performApiLogin([pane, client](const std::optional<Error>& error) {
        dispatch::mainOrNow([pane, client, error] {
            if (!pane)
                return;
            pane->m_saving = false;
            if (error) {
                pane->m_errorText =
                    error->message.isEmpty() ? cloudtexts::loginFailed() : error->message;
                Q_EMIT pane->changed();
                return;
            }
            pane->m_connection = client->connection();
            Q_EMIT pane->changed();
            Q_EMIT pane->dismissRequested();
        });
    });
}

} // namespace sv
