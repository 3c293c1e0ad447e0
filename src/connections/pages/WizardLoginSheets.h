#pragma once

// The small sheets of a browser sign-in whose page takes the authorization code itself (Box,
// OneDrive): "Please continue in browser…" with Cancel while the user signs in in the default
// browser. loadUrl() registers the sign-in with a fresh `state` (added to the address) and
// opens the address; the provider's redirect reaches skyvessel5:///box or /onedrive through
// the redirect page of the setting boxRedirectUrl or onedriveRedirectUrl, and only a redirect
// with that state is taken. Its code (or the provider's error text) goes to the delegate:
// successWithToken, failureWithMessage, dismiss.

#include "platform/Dict.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace sv {

class WizardLoginSheetDelegate {
public:
    virtual ~WizardLoginSheetDelegate() = default;
    virtual void successWithToken(const QString& code) = 0;
    // nullopt: the redirect carried neither a code nor an error text.
    virtual void failureWithMessage(const std::optional<QString>& message) = 0;
    virtual void dismiss() = 0;
};

struct CapturedRedirect {
    QString code;
    std::optional<QString> message;
};

class WizardLoginSheet : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
public:
    ~WizardLoginSheet() override;

    void setDelegate(WizardLoginSheetDelegate* delegate) { m_delegate = delegate; }
    QString message() const;
    QString cancelTitle() const;
    bool waiting() const { return !m_state.isEmpty(); }
    QString provider() const { return m_provider; }
    // The redirect page the authorization address names (redirect_uri).
    QString redirectUrl() const;

    // Registers the sign-in and opens `address` (with its state) in the browser; false when
    // the browser could not be asked.
    bool loadUrl(const QString& address);
    // The sheet's Cancel: the waiting sign-in is dropped and the delegate closes the sheet.
    Q_INVOKABLE void dismissAction();

    // The redirect of the route (skyvessel5:///box?… or /onedrive?…): handed to the sheet that
    // waits with its state; false when none does.
    static bool redirect(const QString& provider, const QUrl& url);

Q_SIGNALS:
    void waitingChanged();

protected:
    WizardLoginSheet(QString provider, QString redirectSetting, QObject* parent);
    // The code and the error text of a redirect address.
    virtual CapturedRedirect capture(const QUrl& url) const = 0;

private:
    void deliver(const QUrl& url);

    QString m_provider;
    QString m_redirectSetting;
    QString m_state;
    WizardLoginSheetDelegate* m_delegate = nullptr;
};

class WizardBoxLoginViewController : public WizardLoginSheet {
    Q_OBJECT
public:
    explicit WizardBoxLoginViewController(QObject* parent = nullptr);
    // The fragment's items, or the query's when there is no fragment; the text kept as it came.
    static CapturedRedirect captureBox(const QUrl& url);

protected:
    CapturedRedirect capture(const QUrl& url) const override { return captureBox(url); }
};

class WizardOneDriveLoginViewController : public WizardLoginSheet {
    Q_OBJECT
public:
    explicit WizardOneDriveLoginViewController(QObject* parent = nullptr);
    // The fragment's items (the query split by hand when they are none), or the query's when
    // there is no fragment; "+" in the text is a space and its escapes are decoded.
    static CapturedRedirect captureOneDrive(const QUrl& url);

protected:
    CapturedRedirect capture(const QUrl& url) const override { return captureOneDrive(url); }
};

} // namespace sv
