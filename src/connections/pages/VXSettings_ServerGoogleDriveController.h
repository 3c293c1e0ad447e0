#pragma once

// The controller of the first Google Drive connection kind ("drive"), kept for the connections
// of that kind still in users' lists: the older editor shows it, the connection test and the
// deletion ask it. It is never signed in, and its transfer operations answer at once with the
// failure "Google Drive (legacy) connections are no longer supported." rather than waiting for
// an answer that cannot come.

#include "connections/wizard/WizardManageConnectionViewController.h"

#include <functional>

namespace sv {

class VXSettings_ServerGoogleDriveController : public WizardManageConnectionViewController {
    Q_OBJECT
    Q_PROPERTY(bool signinVisible READ signinVisible NOTIFY stateChanged)
    Q_PROPERTY(bool signoutVisible READ signoutVisible NOTIFY stateChanged)
    Q_PROPERTY(bool emailLabelVisible READ emailLabelVisible NOTIFY stateChanged)
    Q_PROPERTY(QString emailLabel READ signedInUsername NOTIFY stateChanged)
public:
    static inline const QString kIdentifier = QStringLiteral("WizardDrive");

    // (success, the failure's text)
    using UploadCallback = std::function<void(bool success, const QString& message)>;
    using ProgressCallback = std::function<void(double fraction)>;
    using FolderCallback = std::function<void(bool success, const QString& folderIdentifier)>;
    using DeleteCallback = std::function<void(bool success, const QString& message)>;

    explicit VXSettings_ServerGoogleDriveController(QObject* parent = nullptr);
    // The controller of a stored record (the connection test and the deletion make one so).
    static std::unique_ptr<VXSettings_ServerGoogleDriveController>
    withConnection(const Dict& record);

    QString providerName() const override;

    QString signedInUsername() const { return {}; }
    bool isSignedIn() const { return !signedInUsername().isEmpty(); }
    bool signinVisible() const { return !isSignedIn(); }
    bool signoutVisible() const { return isSignedIn(); }
    bool emailLabelVisible() const { return isSignedIn(); }
    QString keychainItem() const;
    static QString publicUrlWithFileId(const QString& fileId);
    static QString MIMETypeFileName(const QString& fileName, const QString& defaultMimeType);

    // A record in memory only (never stored) when there is none.
    Q_INVOKABLE void signInAction();
    Q_INVOKABLE void signOutAction() { Q_EMIT stateChanged(); }

    // Each answers at once with the failure.
    void uploadFileAtPath(const QString& path, const UploadCallback& success,
                          const ProgressCallback& progress = {});
    void createSkyvesselFolderIfNeccessaryWithCallback(const FolderCallback& callback);
    void deleteFileWithIdentifier(const QString& identifier, const DeleteCallback& callback);

protected:
    void showConnection() override { Q_EMIT stateChanged(); }
};

} // namespace sv
