#pragma once

// What the two sync-service account panes share: the sign-in form, the signed-in account with
// the service's last status, the polling interval and the two switches of what travels with the
// service (custom landing pages, their preview images). The panes differ only in their interval
// menus and their sign-in texts (SettingsSyncViewController, VXSettings_SyncViewController).
//
// The panes talk to the service only through a SyncServiceClient. This system has none (the
// service's client is switched off), so every request ends at once as a failed one: a sign-in
// shows its failure text and stores nothing, the account request shows the pane signed out.

#include "platform/Dict.h"
#include "platform/UserDefaults.h"
#include "platform/WindowModel.h"
#include "store/services/ManageFilenameHelper.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

class Keyring;
class ScopedObserver;
class UrlOpener;

// The account side of the sync service. Completions come back on the main thread; `error` is
// empty on success.
class SyncServiceClient {
public:
    using Handler = std::function<void(const Dict& response, const QString& error)>;
    virtual ~SyncServiceClient() = default;
    virtual void authenticate(const QString& email, const QString& password, Handler completion) = 0;
    // Keeps the token and stores it as `sync_token` (empty: signed out).
    virtual void setToken(const QString& token) = 0;
    virtual void getUser(Handler completion) = 0;
    // Tells the service and clears the token whatever the answer.
    virtual void logout() = 0;
};

struct SyncServicePaneServices {
    ManageFilenameHelper::Stores stores = ManageFilenameHelper::Stores::standard();
    // Null: the application's keyring.
    Keyring* keyring = nullptr;
    std::shared_ptr<UrlOpener> urls;
    // Null while the service has no client (always, in this system).
    std::shared_ptr<SyncServiceClient> client;
    // The delegate's last status ({"message", "date"}); never set in this system.
    std::function<Dict()> syncStatus;
    // The delegate's hooks after a sign-in and an interval change; empty here.
    std::function<void()> sendInitialData;
    std::function<void()> setUpSync;
    std::function<QDateTime()> now;

    static SyncServicePaneServices standard();
};

class SyncServicePane : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString emailAddress READ emailAddress WRITE setEmailAddress NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(bool fieldsEnabled READ fieldsEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool signInBtnEnabled READ signInBtnEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool loadingIndicator READ loadingIndicator NOTIFY stateChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY stateChanged)
    Q_PROPERTY(bool loginView READ loginView NOTIFY stateChanged)
    Q_PROPERTY(bool loggedInView READ loggedInView NOTIFY stateChanged)
    Q_PROPERTY(QString loggedInEmailAddress READ loggedInEmailAddress NOTIFY stateChanged)
    Q_PROPERTY(QString syncStatus READ syncStatus NOTIFY statusChanged)
    Q_PROPERTY(QString syncStatusDate READ syncStatusDate NOTIFY statusChanged)
    Q_PROPERTY(int syncInterval READ syncInterval WRITE setSyncInterval NOTIFY intervalChanged)
    Q_PROPERTY(QStringList syncIntervalItems READ syncIntervalItems CONSTANT)
    Q_PROPERTY(bool syncLandingPage READ syncLandingPage WRITE setSyncLandingPage NOTIFY optionsChanged)
    Q_PROPERTY(bool syncPreviewImages READ syncPreviewImages WRITE setSyncPreviewImages NOTIFY optionsChanged)
public:
    static inline const QString kTokenKey = QStringLiteral("sync_token");
    static inline const QString kIntervalKey = QStringLiteral("sync_interval");
    static inline const QString kKeyringAccount = QStringLiteral("sync");
    static inline const QString kStatusNotification = QStringLiteral("syncStatusUpdate");

    ~SyncServicePane() override;

    // The sync passphrase of an account: Base64 of the SHA-512 digest of the UTF-8 address
    // followed by the password (88 characters).
    static QString passphrase(const QString& email, const QString& password);

    QString emailAddress() const { return m_emailAddress; }
    void setEmailAddress(const QString& text);
    QString password() const { return m_password; }
    void setPassword(const QString& text);
    bool fieldsEnabled() const { return m_fieldsEnabled; }
    bool signInBtnEnabled() const { return m_signInEnabled; }
    bool loadingIndicator() const { return m_loading; }
    QString statusMessage() const { return m_statusMessage; }
    bool loginView() const { return m_loginView; }
    bool loggedInView() const { return m_loggedInView; }
    QString loggedInEmailAddress() const { return m_loggedInEmail; }
    QString syncStatus() const { return m_syncStatus; }
    QString syncStatusDate() const { return m_syncStatusDate; }
    int syncInterval() const { return m_intervalIndex; }
    // Choosing an item stores it (syncIntervalChanged).
    void setSyncInterval(int index);
    QStringList syncIntervalItems() const;
    bool syncLandingPage() const { return m_syncLandingPage; }
    // Each switch stores itself (save, savePreviewImages).
    void setSyncLandingPage(bool on);
    bool syncPreviewImages() const { return m_syncPreviewImages; }
    void setSyncPreviewImages(bool on);

    Q_INVOKABLE void signInBtn();
    Q_INVOKABLE void signOutBtn();
    Q_INVOKABLE void signUpBtn();
    Q_INVOKABLE void learnMoreBtn();
    Q_INVOKABLE void syncIntervalChanged();
    Q_INVOKABLE void save();
    Q_INVOKABLE void savePreviewImages();
    Q_INVOKABLE void reloadUserData();
    // A status notice's user info: shown (on the main thread) only when it has a "message".
    Q_INVOKABLE void syncStatusUpdate(const QVariantMap& userInfo);

    // Where the sign-up and the guide buttons go (settings, the maker's pages by default).
    static QString signUpAddress(const UserDefaults& defaults);
    static QString guideAddress(const UserDefaults& defaults);

Q_SIGNALS:
    void formChanged();
    void stateChanged();
    void statusChanged();
    void intervalChanged();
    void optionsChanged();

protected:
    SyncServicePane(SyncServicePaneServices services, QObject* parent);

    // The pane is made (the subclass's constructor calls it once its tables are in place).
    void showPane();

    // The menu, index → seconds.
    virtual QList<int> intervalSeconds() const = 0;
    // The item the menu has before the stored value picks one.
    virtual int resourceIntervalIndex() const = 0;
    // The item a stored interval selects; -1 leaves the menu as it is.
    virtual int indexForInterval(qint64 seconds) const = 0;
    // What choosing an item stores.
    virtual qint64 intervalForIndex(int index) const = 0;
    // The sign-in failure texts.
    virtual QString failureText(bool unavailable) const = 0;
    // Whether a pane shown signed out hides the signed-in group (the other keeps its layout's).
    virtual bool resetsViewsWhenSignedOut() const = 0;

private:
    void signInEnded(const Dict& response, const QString& error, const QString& email,
                     const QString& password);
    void showSignedOut();
    void showStatus(const QVariantMap& userInfo);

    SyncServicePaneServices m_services;
    QString m_emailAddress;
    QString m_password;
    bool m_fieldsEnabled = true;
    bool m_signInEnabled = true;
    bool m_loading = false;
    QString m_statusMessage;
    bool m_loginView = true;
    bool m_loggedInView = false;
    QString m_loggedInEmail;
    QString m_syncStatus;
    QString m_syncStatusDate;
    int m_intervalIndex = 0;
    bool m_syncLandingPage = false;
    bool m_syncPreviewImages = false;
    std::unique_ptr<ScopedObserver> m_observer;
};

// Registers both panes' models: the older window's "VXSettings_SyncViewController" (tag 5) and
// the settings window's scene "VC_SyncService".
void registerSyncServicePanes();

} // namespace sv
