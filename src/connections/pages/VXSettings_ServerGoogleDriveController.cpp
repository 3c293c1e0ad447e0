#include "connections/pages/VXSettings_ServerGoogleDriveController.h"

#include "providers/drives/LegacyDrive.h"
#include "store/ConnectionKeys.h"

#include <QDateTime>
#include <QUuid>

namespace sv {

VXSettings_ServerGoogleDriveController::VXSettings_ServerGoogleDriveController(QObject* parent)
    : WizardManageConnectionViewController(kIdentifier, legacydrive::kUploadMethod, parent) {}

std::unique_ptr<VXSettings_ServerGoogleDriveController>
VXSettings_ServerGoogleDriveController::withConnection(const Dict& record) {
    auto controller = std::make_unique<VXSettings_ServerGoogleDriveController>();
    controller->setConnection(record);
    return controller;
}

QString VXSettings_ServerGoogleDriveController::providerName() const {
    return QStringLiteral("Google Drive");
}

QString VXSettings_ServerGoogleDriveController::keychainItem() const {
    return legacydrive::keychainItem(dict::getString(connection(), connkeys::key));
}

QString VXSettings_ServerGoogleDriveController::publicUrlWithFileId(const QString& fileId) {
    return legacydrive::publicUrlWithFileId(fileId);
}

QString VXSettings_ServerGoogleDriveController::MIMETypeFileName(const QString& fileName,
                                                                 const QString& defaultMimeType) {
    return legacydrive::mimeTypeFileName(fileName, defaultMimeType);
}

void VXSettings_ServerGoogleDriveController::signInAction() {
    if (!connection().isEmpty())
        return;
    setConnection({{connkeys::name, providerName()},
                   {connkeys::created, QDateTime::currentDateTimeUtc()},
                   {connkeys::key, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                   {connkeys::uploadMethod, legacydrive::kUploadMethod}});
    Q_EMIT stateChanged();
}

void VXSettings_ServerGoogleDriveController::uploadFileAtPath(const QString&,
                                                              const UploadCallback& success,
                                                              const ProgressCallback&) {
    createSkyvesselFolderIfNeccessaryWithCallback([success](bool ok, const QString&) {
        if (success && !ok)
            success(false, legacydrive::unsupportedText());
    });
}

void VXSettings_ServerGoogleDriveController::createSkyvesselFolderIfNeccessaryWithCallback(
    const FolderCallback& callback) {
    if (callback)
        callback(false, QString());
}

void VXSettings_ServerGoogleDriveController::deleteFileWithIdentifier(
    const QString&, const DeleteCallback& callback) {
    if (callback)
        callback(false, legacydrive::unsupportedText());
}

} // namespace sv
