#pragma once

// The pages of the providers whose credentials come from signing in to an account in the
// browser (Zoho WorkDrive, pCloud, Flickr, Imgur, Box). Sign In starts the provider's browser
// sign-in and the page waits ("Please continue in browser…"); the sign-in's completion, taken
// on the main queue, stores the connection (the flow writes the tokens, then the record) and
// the wizard moves on. A failed sign-in, a Cancel and a sign-in left unanswered until its
// pending entry expires (the setting signInTimeoutSeconds, 900 s) end in "Login request did
// fail." with nothing stored. Sign Out deletes only the access-token item. The pages have no
// connection test. Box and Imgur sign in as an application of the user's: while none is set up
// the page asks for it first (ClientCredentialsForm) and Sign In stores it, then signs in; their
// failures are alerts with the provider's reason.

#include "connections/pages/ClientCredentialsForm.h"
#include "connections/wizard/WizardManageConnectionViewController.h"
#include "platform/Error.h"

#include <QTimer>
#include <functional>

namespace sv {

class WizardSignInController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(QString signInState READ signInState NOTIFY stateChanged)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY stateChanged)
    Q_PROPERTY(bool accountLineVisible READ accountLineVisible NOTIFY stateChanged)
    Q_PROPERTY(bool signinVisible READ signinVisible NOTIFY stateChanged)
    Q_PROPERTY(bool signoutVisible READ signoutVisible NOTIFY stateChanged)
    Q_PROPERTY(bool signinEnabled READ signinEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool indicatorVisible READ indicatorVisible NOTIFY stateChanged)
    Q_PROPERTY(bool pageCancelVisible READ pageCancelVisible NOTIFY stateChanged)
    Q_PROPERTY(QString account READ account NOTIFY stateChanged)
    Q_PROPERTY(QString signinTitle READ signinTitle CONSTANT)
    Q_PROPERTY(QString signoutTitle READ signoutTitle CONSTANT)
    Q_PROPERTY(sv::ClientCredentialsForm* credentials READ credentials CONSTANT)
public:
    enum class State { SignedOut, Waiting, SignedIn, Failed };

    using Completion = std::function<void(const Result<QString>& connectionKey)>;
    // Starts the browser sign-in for the connection (empty: a new one); a failure to start is
    // returned, every later outcome reaches the completion (on any thread).
    using Starter = std::function<Status(const QString& connectionKey, Completion completion)>;

    static constexpr const char* kTimeoutSetting = "signInTimeoutSeconds";

    QString providerName() const override { return m_providerName; }
    QString helpUrl() const override;
    // Writes the page's option fields into the stored record at once (no keyring change).
    void save() override;

    State state() const { return m_state; }
    QString signInState() const;
    QString accountLine() const { return m_accountLine; }
    bool accountLineVisible() const { return m_accountLineVisible; }
    bool signinVisible() const { return m_token.isEmpty(); }
    bool signoutVisible() const { return !m_token.isEmpty() && m_state != State::Waiting; }
    // Not while waiting, nor while the application the sign-in needs is incomplete.
    bool signinEnabled() const;
    bool indicatorVisible() const { return m_state == State::Waiting; }
    bool pageCancelVisible() const {
        return cancelButtonVisible() && m_state != State::Waiting && m_state != State::Failed;
    }
    QString account() const { return m_account; }
    QString signinTitle() const;
    QString signoutTitle() const;
    // The provider's application to sign in as, for the pages whose provider needs one of the
    // user's (Box, Imgur); null on the others.
    ClientCredentialsForm* credentials() const { return m_credentials; }

    // Replaces the provider's flow (tests).
    void setStarter(Starter starter) { m_starter = std::move(starter); }

    Q_INVOKABLE void signinAction();
    // Deletes the access-token item of the stored connection; nothing without an account.
    Q_INVOKABLE void signoutAction();
    // Cancels the waiting sign-in.
    Q_INVOKABLE void cancelSignIn();

Q_SIGNALS:
    // After a sign-in stored its connection.
    void signedIn(const QString& key);

protected:
    WizardSignInController(QString identifier, QString uploadMethod, QString providerName,
                           QString accountField, QString helpPath, Starter starter,
                           QObject* parent);
    void showConnection() override;
    // A sign-in that ended in an error; the page may tell more than its account line does.
    virtual void signInFailed(const Error& error) { Q_UNUSED(error); }
    // The page's record fields that save() writes (Imgur's check box).
    virtual Dict optionFields() const { return {}; }
    // The page asks for the provider's application (ClientCredentials) while none is set up.
    void useCredentials(const QString& provider);
    // The record as stored now under the page's key.
    Dict storedRecord() const;
    void loadFromStore(const QString& key);

private:
    void finished(const Result<QString>& result, quint64 attempt);
    void fail();
    void updateView();

    QString m_providerName;
    QString m_accountField;
    QString m_helpPath;
    Starter m_starter;
    State m_state = State::SignedOut;
    QString m_token;
    QString m_account;
    QString m_accountLine;
    bool m_accountLineVisible = false;
    quint64 m_attempt = 0;
    QTimer m_expiry;
    ClientCredentialsForm* m_credentials = nullptr;
};

class WizardZohoController : public WizardSignInController {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("WizardZoho");
    explicit WizardZohoController(QObject* parent = nullptr);
};

class WizardPcloudController : public WizardSignInController {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("WizardPcloud");
    explicit WizardPcloudController(QObject* parent = nullptr);
};

class WizardFlickrController : public WizardSignInController {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("WizardFlickr");
    explicit WizardFlickrController(QObject* parent = nullptr);
};

class WizardBoxViewController : public WizardSignInController {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("WizardBox");
    explicit WizardBoxViewController(QObject* parent = nullptr);

protected:
    // The Box alert: Box's own text for a refusal on its page, else the fixed message.
    void signInFailed(const Error& error) override;
};

class WizardImgurController : public WizardSignInController {
    Q_OBJECT
    Q_PROPERTY(bool copyImage READ copyImage WRITE setCopyImage NOTIFY formChanged)
    Q_PROPERTY(bool copyImageVisible READ copyImageVisible NOTIFY stateChanged)
    Q_PROPERTY(QString copyImageTitle READ copyImageTitle CONSTANT)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardImgur");
    explicit WizardImgurController(QObject* parent = nullptr);

    bool copyImage() const { return m_copyImage; }
    // The check box: stored into the connection at once.
    void setCopyImage(bool on);
    bool copyImageVisible() const { return signinVisible() == false; }
    QString copyImageTitle() const;

protected:
    void showConnection() override;
    Dict optionFields() const override;
    // The alert names Imgur's reason.
    void signInFailed(const Error& error) override;

private:
    bool m_copyImage = false;
};

} // namespace sv
