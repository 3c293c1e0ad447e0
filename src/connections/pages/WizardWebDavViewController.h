#pragma once

// The WebDAV-family pages on the page base: "WizardWebdav" (type "webdav"), "WizardFastmail"
// ("fastmail", the server field names a folder on the Fastmail Files host) and
// "WizardNextcloud" ("nextcloud", a folder and chunked uploads instead of a public URL). The
// fields and their rules are WebDavPageModel's; the password is staged for the account
// "connection-KEY-<type>".

#include "connections/wizard/WizardManageConnectionViewController.h"
#include "providers/drives/WebDavPageModel.h"

namespace sv {

class WizardWebDavViewController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(QString server READ server WRITE setServer NOTIFY formChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY formChanged)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY formChanged)
    Q_PROPERTY(bool chunked READ chunked WRITE setChunked NOTIFY formChanged)
    Q_PROPERTY(bool hasPublicUrl READ hasPublicUrl CONSTANT)
    Q_PROPERTY(bool hasFolder READ hasFolder CONSTANT)
    Q_PROPERTY(QString serverLabel READ serverLabel CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
public:
    explicit WizardWebDavViewController(QObject* parent = nullptr)
        : WizardWebDavViewController(WebDavPageModel::Kind::WebDav, parent) {}

    QString providerName() const override;
    bool validateInput() override;
    void save() override;
    QString helpUrl() const override;

    QString server() const { return m_model.server; }
    QString username() const { return m_model.username; }
    QString password() const { return m_model.password; }
    QString url() const { return m_model.url; }
    QString folder() const { return m_model.folder; }
    bool chunked() const { return m_model.chunked; }
    bool hasPublicUrl() const { return m_model.kind() != WebDavPageModel::Kind::Nextcloud; }
    bool hasFolder() const { return m_model.kind() == WebDavPageModel::Kind::Nextcloud; }
    QString serverLabel() const;
    QString subtitle() const;

    void setServer(const QString& v);
    void setUsername(const QString& v);
    void setPassword(const QString& v);
    void setUrl(const QString& v);
    void setFolder(const QString& v);
    void setChunked(bool v);

protected:
    WizardWebDavViewController(WebDavPageModel::Kind kind, QObject* parent);
    void showConnection() override;

private:
    void change(QString& field, const QString& value);
    WebDavPageModel m_model;
};

class WizardFastmailViewController : public WizardWebDavViewController {
    Q_OBJECT
public:
    explicit WizardFastmailViewController(QObject* parent = nullptr)
        : WizardWebDavViewController(WebDavPageModel::Kind::Fastmail, parent) {}
};

class WizardNextcloudViewController : public WizardWebDavViewController {
    Q_OBJECT
public:
    explicit WizardNextcloudViewController(QObject* parent = nullptr)
        : WizardWebDavViewController(WebDavPageModel::Kind::Nextcloud, parent) {}
};

} // namespace sv
