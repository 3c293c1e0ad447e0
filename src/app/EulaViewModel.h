#pragma once

// The licence agreement shown at the first start. Agree stores the acceptance and goes on with
// the welcome; Disagree, the window's close button and Escape ask whether to quit (the question
// belongs to the agreement's window). Shown for reading only (from the About window), it has no
// buttons but Close.

#include "app/ShellServices.h"
#include "platform/WindowModel.h"

#include <QString>

namespace sv {

class EulaViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString document READ document CONSTANT)
    Q_PROPERTY(QString agreeTitle READ agreeTitle CONSTANT)
    Q_PROPERTY(QString disagreeTitle READ disagreeTitle CONSTANT)
    Q_PROPERTY(bool agreed READ agreed NOTIFY agreedChanged)
public:
    explicit EulaViewModel(bool readOnly = false, ShellServices services = ShellServices::standard(),
                           QObject* parent = nullptr);

    bool readOnly() const { return m_readOnly; }
    // The agreement as HTML, or the text saying it could not be loaded.
    QString document() const;
    bool closeButtonEnabled() const { return m_readOnly; }
    QString agreeTitle() const;
    QString disagreeTitle() const;
    QString closeTitle() const;
    QString privacyPolicyTitle() const;
    // True once the user agreed: the window may go.
    bool agreed() const { return m_agreed; }

    Q_INVOKABLE void agree();
    // Asks whether to quit; "Quit" ends the application, "Cancel" leaves the window open.
    Q_INVOKABLE void disagree();
    // The maker's privacy policy in the browser.
    Q_INVOKABLE void privacyPolicy();

Q_SIGNALS:
    void agreedChanged();

private:
    bool m_readOnly;
    ShellServices m_services;
    bool m_agreed = false;
};

} // namespace sv
