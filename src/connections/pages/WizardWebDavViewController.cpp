#include "connections/pages/WizardWebDavViewController.h"

#include "connections/pages/PageTexts.h"

namespace sv {

WizardWebDavViewController::WizardWebDavViewController(WebDavPageModel::Kind kind, QObject* parent)
    : WizardManageConnectionViewController(WebDavPageModel(kind).pageName(),
                                           WebDavPageModel(kind).uploadMethod(), parent)
    , m_model(kind) {}

QString WizardWebDavViewController::providerName() const {
    switch (m_model.kind()) {
    case WebDavPageModel::Kind::Fastmail:
        return pagetexts::fastmailTitle();
    case WebDavPageModel::Kind::Nextcloud:
        return pagetexts::nextcloudTitle();
    case WebDavPageModel::Kind::WebDav:
        break;
    }
    return pagetexts::webdavTitle();
}

QString WizardWebDavViewController::serverLabel() const {
    return m_model.kind() == WebDavPageModel::Kind::Fastmail ? pagetexts::fastmailFolder()
                                                             : pagetexts::server();
}

QString WizardWebDavViewController::subtitle() const {
    switch (m_model.kind()) {
    case WebDavPageModel::Kind::Fastmail:
        return pagetexts::fastmailSubtitle();
    case WebDavPageModel::Kind::Nextcloud:
        return pagetexts::nextcloudSubtitle();
    case WebDavPageModel::Kind::WebDav:
        break;
    }
    return pagetexts::webdavSubtitle();
}

void WizardWebDavViewController::change(QString& field, const QString& value) {
    if (field == value)
        return;
    field = value;
    Q_EMIT formChanged();
}

void WizardWebDavViewController::setServer(const QString& v) {
    change(m_model.server, v);
}
void WizardWebDavViewController::setUsername(const QString& v) {
    change(m_model.username, v);
}
void WizardWebDavViewController::setPassword(const QString& v) {
    change(m_model.password, v);
}
void WizardWebDavViewController::setUrl(const QString& v) {
    change(m_model.url, v);
}
void WizardWebDavViewController::setFolder(const QString& v) {
    change(m_model.folder, v);
}

void WizardWebDavViewController::setChunked(bool v) {
    if (m_model.chunked == v)
        return;
    m_model.chunked = v;
    Q_EMIT formChanged();
}

void WizardWebDavViewController::showConnection() {
    m_model.initWithConnection(connection());
}

bool WizardWebDavViewController::validateInput() {
    return m_model.validateInput();
}

void WizardWebDavViewController::save() {
    // The model keeps its own copy of the record: a second test reuses its key.
    m_model.save();
    setConnection(m_model.connection());
    stageSecret(m_model.password);
}

QString WizardWebDavViewController::helpUrl() const {
    return m_model.helpUrl();
}

} // namespace sv
