#pragma once

// The cloud service's account pane of the older connection editor. The service's own pages
// open in the user's browser (sign-up, and the signed-in account page through a one-time
// token); Save signs the record in again through the service's API (performApiLogin), which
// stores its storage fields, then asks its owner to close. Stored files are deleted from the
// history window, not here.

#include "platform/Dict.h"

#include <QObject>
#include <functional>
#include <memory>

namespace sv {

class VXSVCloudManager;

class VXSettings_ServerCloudViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
public:
    explicit VXSettings_ServerCloudViewController(QObject* parent = nullptr);
    ~VXSettings_ServerCloudViewController() override;

    // The record: Save is enabled when it holds a token and an e-mail address.
    void setConnection(const Dict& record);
    QString email() const { return m_email; }
    bool saveEnabled() const { return !m_token.isEmpty() && !m_email.isEmpty() && !m_saving; }
    bool saving() const { return m_saving; }
    QString errorText() const { return m_errorText; }

    Q_INVOKABLE void loadSignupUrl();
    // The signed-in account page, through a one-time token.
    Q_INVOKABLE void loadLoggedInUrl();
    Q_INVOKABLE void saveAndClose();
    Q_INVOKABLE void dismiss() { Q_EMIT dismissRequested(); }

Q_SIGNALS:
    void changed();
    // The owner closes the pane (after a save, or its close control).
    void dismissRequested();

private:
    Dict m_connection;
    QString m_token;
    QString m_email;
    QString m_errorText;
    bool m_saving = false;
    std::shared_ptr<VXSVCloudManager> m_client;
};

} // namespace sv
