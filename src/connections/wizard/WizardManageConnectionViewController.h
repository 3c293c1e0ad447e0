#pragma once

// The base of every connection page. A page loads a record into its form (initWithConnection),
// checks its form (validateInput), writes its form (save) into `connection` and into its staged
// secrets, and names its help article; the base runs the rest: the test sheet, the connection
// test with the staged secrets read before the keyring, and on success the commit (the keyring
// items first, written or deleted, then the record among the stored connections), then 0.75 s
// later the page closes (an editing sheet) or the wizard advances (`kWizardSegueSuccess`).
//
// Typed secrets stay staged until a test succeeds: a failed, cancelled or abandoned test leaves
// keyring and store as they were. A page acts only on the reports of the test it started.

#include "connections/wizard/WizardTestViewController.h"
#include "deletion/connectiontest/ConnectionTestRun.h"
#include "platform/Dict.h"
#include "store/ConnectionSecrets.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <memory>

namespace sv {

class ScopedObserver;

class WizardManageConnectionViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString pageIdentifier READ pageIdentifier CONSTANT)
    Q_PROPERTY(QString providerName READ providerName CONSTANT)
    Q_PROPERTY(bool dismiss READ dismiss NOTIFY stateChanged)
    Q_PROPERTY(bool wizardOrNoWizard READ wizardOrNoWizard NOTIFY stateChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY stateChanged)
    Q_PROPERTY(bool testButtonEnabled READ testButtonEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool activityVisible READ activityVisible NOTIFY stateChanged)
    Q_PROPERTY(bool cancelButtonVisible READ cancelButtonVisible NOTIFY stateChanged)
    Q_PROPERTY(bool backButtonHasImage READ backButtonHasImage NOTIFY stateChanged)
    Q_PROPERTY(QString backButtonTitle READ backButtonTitle NOTIFY stateChanged)
    Q_PROPERTY(QString testButtonTitle READ testButtonTitle CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString helpTitle READ helpTitle CONSTANT)
public:
    WizardManageConnectionViewController(QString pageIdentifier, QString uploadMethod,
                                         QObject* parent = nullptr);
    ~WizardManageConnectionViewController() override;

    QString pageIdentifier() const { return m_pageIdentifier; }
    QString uploadMethod() const { return m_uploadMethod; }
    virtual QString providerName() const = 0;

    bool dismiss() const { return m_dismiss; }
    bool wizardOrNoWizard() const { return m_wizardOrNoWizard; }
    bool cancelTest() const { return m_guard->cancelTest.load(); }
    bool testing() const { return m_testing; }
    bool testButtonEnabled() const { return m_testButtonEnabled; }
    bool activityVisible() const { return m_activityVisible; }
    bool cancelButtonVisible() const { return m_cancelButtonVisible; }
    bool backButtonHasImage() const { return !m_dismiss; }
    QString backButtonTitle() const;
    QString testButtonTitle() const;
    QString cancelTitle() const;
    QString helpTitle() const;

    const Dict& connection() const { return m_connection; }
    const Dict& originalConnection() const { return m_originalConnection; }
    // Keyring account → secret written by the last save (empty: the item is deleted).
    const SecretOverlay& stagedSecrets() const { return m_staged; }
    WizardTestViewController* testViewController() const { return m_testViewController; }
    QString testId() const { return m_testId; }

    // Loads a stored record for editing: the base's part (a copy becomes `connection`, the
    // Cancel button shows, `dismiss` on), then the page's showConnection().
    void initWithConnection(const Dict& record);
    // YES when the form can be saved; otherwise the page has told the user. The base says NO.
    virtual bool validateInput();
    // Writes the form into `connection` (a new record when there is none) and stages the
    // secrets. The base does nothing.
    virtual void save();
    // The page's help article.
    virtual QString helpUrl() const;

    Q_INVOKABLE void helpAction();
    // Validates, saves and tests (the main button).
    Q_INVOKABLE void testConnection();
    Q_INVOKABLE virtual void backButtonAction();
    // Escape: back to the chooser in the wizard; a page on its own (an editing sheet) closes as
    // its Cancel does.
    Q_INVOKABLE void cancelOperation() {
        if (m_dismiss)
            cancelAction();
        else
            backButtonAction();
    }
    // The page's Cancel: an editing sheet closes, nothing stored.
    Q_INVOKABLE void cancelAction() { Q_EMIT closeRequested(); }
    // The sheet's Cancel: the test is abandoned and every running upload aborts.
    Q_INVOKABLE void cancel();

    // An article of the knowledge base (the setting knowledgeBaseUrl): its address for `path`.
    static QString knowledgeBaseArticle(const QString& path);
    // The standard validation alert ("Required credentials are missing.").
    static void showMissingCredentials();
    // The same alert naming the empty fields (their labels, in the form's order); the first
    // of them (its control's name) takes the focus.
    struct MissingField {
        QString control;
        QString label;
    };
    void showMissingFields(const QList<MissingField>& missing);

Q_SIGNALS:
    void stateChanged();
    // The form's values changed (a record was loaded).
    void formChanged();
    // The widget shows the sheet as a sheet of the page.
    void testSheetRequested(sv::WizardTestViewController* sheet);
    // The page goes away (an editing sheet).
    void closeRequested();
    // After the commit of a successful test (the record is stored).
    void testSucceeded(const QString& key);
    // A final failure, or a success that could not be committed; the text the sheet shows.
    void testFailed(const QString& text);
    // The control of that name takes the keyboard focus (the first empty required field).
    void focusRequested(const QString& control);

protected:
    // The page's part of initWithConnection: fill the form from `connection()`.
    virtual void showConnection() {}
    // `connection` when there is one, else a new record with the five common fields.
    Dict& recordForSave(const QString& defaultName);
    void setConnection(const Dict& record) { m_connection = record; }
    // A page that shows or hides the Cancel button by its own state.
    void setCancelButtonVisible(bool visible);
    // The look of a page opened on its own (an editing sheet): Cancel shown, `dismiss` set, the
    // back button without its image and titled after the provider.
    void useStandAloneLook();
    // Stages the secret of this page's type (empty: the item is deleted at the commit).
    void stageSecret(const QString& text, SecretKind kind = SecretKind::Primary);
    // The stored secret of the record being edited; empty when there is none.
    QString storedSecret(SecretKind kind = SecretKind::Primary) const;

private:
    struct Guard {
        std::atomic<bool> cancelTest{false};
        QPointer<WizardManageConnectionViewController> page;
    };
    void handleReport(const Dict& userInfo);
    void succeeded();
    void endFailed(const QString& text);
    Status commit();
    void setState(bool testing, bool testButtonEnabled, bool activityVisible);

    QString m_pageIdentifier;
    QString m_uploadMethod;
    bool m_dismiss = false;
    bool m_wizardOrNoWizard = true;
    bool m_testing = false;
    bool m_testButtonEnabled = true;
    bool m_activityVisible = false;
    bool m_cancelButtonVisible = false;
    Dict m_connection;
    Dict m_originalConnection;
    SecretOverlay m_staged;
    QString m_testId;
    QPointer<WizardTestViewController> m_testViewController;
    std::shared_ptr<Guard> m_guard;
    std::unique_ptr<ScopedObserver> m_observer;
};

} // namespace sv
