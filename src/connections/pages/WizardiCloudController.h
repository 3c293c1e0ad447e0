#pragma once

// The iCloud Drive page: no credentials and no test. Save stores a new record at once; it is
// disabled and retitled while the document container is not available (no folder chosen, or
// the folder is gone), and hidden when the page edits a stored connection. Here the user
// chooses the container's folder (the setting icloudDriveFolder) through the file panel; the
// page also takes the folder's public web address, under which links are made (without one a
// link is the file's file:// address).

#include "connections/wizard/WizardManageConnectionViewController.h"

namespace sv {

class WizardiCloudController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(bool saveVisible READ saveVisible NOTIFY stateChanged)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY stateChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY formChanged)
    Q_PROPERTY(QString folderTitle READ folderTitle NOTIFY formChanged)
    Q_PROPERTY(QString publicBase READ publicBase WRITE setPublicBase NOTIFY formChanged)
    Q_PROPERTY(bool choosing READ choosing NOTIFY formChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardiCloud");

    explicit WizardiCloudController(QObject* parent = nullptr);

    QString providerName() const override;
    QString helpUrl() const override;
    // Stores the record (a new one when the page has none) among the connections at once.
    void save() override;

    bool saveVisible() const { return m_saveVisible; }
    bool saveEnabled() const { return m_saveEnabled; }
    QString saveTitle() const;
    QString folder() const;
    QString folderTitle() const;
    // The folder's public web address (the setting icloudDrivePublicBase), empty when none;
    // set from the page at once, as the folder is, trimmed of white space.
    QString publicBase() const;
    void setPublicBase(const QString& base);
    bool choosing() const { return m_choosing; }
    QString lastError() const { return m_lastError; }

    // Checks the container again: Save hides on an edited connection and is disabled while
    // the container is not available (it stays so for this page, unless the user chooses a
    // folder here).
    void updateView();
    Q_INVOKABLE void chooseFolder();
    // Save: stores the record, then the wizard moves on and the page closes.
    Q_INVOKABLE void saveAndDismiss();

protected:
    void showConnection() override { updateView(); }

private:
    bool m_saveVisible = true;
    bool m_saveEnabled = true;
    bool m_choosing = false;
    QString m_lastError;
};

} // namespace sv
