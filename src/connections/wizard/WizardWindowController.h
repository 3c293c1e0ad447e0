#pragma once

// The connection wizard's window model: one window whose content is a page named by its
// identifier, swapped in answer to the wizard's notifications (posted by the pages; the window
// knows no page class). The chooser ("CustomCloudSelection") leads to a provider page by its
// provider tag, the page's successful test to the success page ("WizardSuccess") or, with
// `skipSuccess`, straight to closing. "import" imports a connection file and closes.
//
// Notifications observed for as long as the model lives: kWizardSegueCloudLogin,
// kWizardSegueCustomCloudSelection, kWizardSegueIntro, kWizardSegueSuccess, kWizardClose,
// kWizardSegueCustomCloudSelectionPerform (user info "tag"), kWizardSegueCreateConnection
// (user info "id"). They are expected on the main thread and handled inside the post.

#include "connections/wizard/WizardChooserModel.h"
#include "connections/wizard/WizardManageConnectionViewController.h"
#include "platform/WindowModel.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

class ScopedObserver;

namespace wizardpages {
inline const QString chooser = QStringLiteral("CustomCloudSelection");
inline const QString success = QStringLiteral("WizardSuccess");
inline const QString cloudLogin = QStringLiteral("WizardCloudLogin");
inline const QString api = QStringLiteral("WizardAPI");
} // namespace wizardpages

class WizardWindowController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString pageIdentifier READ pageIdentifier NOTIFY pageChanged)
public:
    explicit WizardWindowController(QObject* parent = nullptr);
    ~WizardWindowController() override;

    // The page of a provider tag (compared case-sensitively, in table order); none for
    // "import" and for any other tag.
    static std::optional<QString> pageForTag(const QString& tag);
    static QStringList tags();

    QString pageIdentifier() const { return m_pageIdentifier; }
    // The content's model: a provider page, the chooser or the success page (the others null).
    WizardManageConnectionViewController* page() const { return m_page; }
    WizardChooserModel* chooser() const { return m_chooser; }
    WizardSuccessViewController* success() const { return m_success; }

    // The chooser again (every opening).
    Q_INVOKABLE void reset();
    // Shows a page by identifier as kWizardSegueCreateConnection would.
    Q_INVOKABLE void showPage(const QString& identifier);

Q_SIGNALS:
    void pageChanged();
    // The widget centres the window.
    void centreRequested();

private:
    void showChooser(bool centre);
    void setContent(const QString& identifier, QObject* model);
    void perform(const QString& tag);
    void finish();
    void closeWizard();

    QString m_pageIdentifier;
    QPointer<WizardManageConnectionViewController> m_page;
    QPointer<WizardChooserModel> m_chooser;
    QPointer<WizardSuccessViewController> m_success;
    QPointer<QObject> m_content;
    std::vector<std::unique_ptr<ScopedObserver>> m_observers;
};

} // namespace sv
