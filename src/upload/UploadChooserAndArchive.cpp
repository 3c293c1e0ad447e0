// The roads of the upload operation that leave the calling thread: the connection chooser's
// answer and the archive of a folder.
#include "upload/VXSSHUpload.h"
#include "upload/VXSSHUploadPrep.h"

#include "platform/AlertService.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/services/ZipArchive.h"
#include "upload/UploadAlerts.h"
#include "upload/UploadEnvironment.h"
#include "upload/UploadFileFacts.h"
#include "upload/UploadKeys.h"
#include "upload/UploadNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace sv {

void VXSSHUpload::showNoConnectionAlert() {
    // The caller hears failure at once; the alert only offers the settings.
    const Alert alert = uploadalerts::noConnection();
    noteFailureReason(failureReason(alert.title, alert.text));
    reportFailureToCaller();
    auto environment = UploadEnvironment::shared();
    AlertService::shared()->show(alert, [environment](const AlertResponse& r) {
        if (r.buttonIndex == 1)
            environment->openConnectionSettings();
    });
}

void VXSSHUpload::chooserSelected(const Prep& first, const ConnectionChooserSelection& choice) {
    if (choice.connectionKey.isEmpty()) {
        // Dismissed: the chooser posted `uploadQueue`; the caller hears that nothing was uploaded.
        noteFailureReason(QStringLiteral("No connection was chosen."));
        reportFailureToCaller();
        return;
    }
    QString current = first.currentPath;
    const QString chosenBase = fileBaseNameOf(choice.filename);
    if (!choice.filename.isEmpty() && chosenBase != first.N) {
        // The renamed copy is this upload's own, like every staged copy.
        auto staging = paths::stagingFolder();
        const QString folder = (staging ? *staging : QString()) + genRandStringLength(10);
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
        const QString target = QDir(folder).filePath(QFileInfo(choice.filename).fileName());
        if (QFileInfo::exists(target)) {
            SV_LOG_INFO(QStringLiteral("Removing %1 because it was a temporary file already existing").arg(target));
            QFile::remove(target);
        }
        SV_LOG_INFO(QStringLiteral("copying %1 to %2").arg(current, target));
        QFile source(current);
        if (!source.copy(target))
            SV_LOG_ERROR(QStringLiteral("Error while renaming file: %1").arg(source.errorString()));
        else
            current = target;
        m_ignoreFilenamePreference = true;
    }
    m_forceLandingPage = choice.forceLandingPage;
    m_forceUrlShortener = choice.forceUrlShortener;
    m_forceAutomaticDeletion = choice.forceAutomaticDeletion;
    m_forceExpiryDate = choice.forceExpiryDate;
    m_forceEncryption = choice.forceEncryption;

    UserDefaults& defaults = UserDefaults::standard();
    const auto store = [&defaults](const QString& key, const std::optional<bool>& value) {
        if (value)
            defaults.setBool(key, *value);
        else
            defaults.remove(key);
    };
    store(uploadkeys::sessionForceLandingPage, choice.forceLandingPage);
    store(uploadkeys::sessionForceUrlShortener, choice.forceUrlShortener);
    store(uploadkeys::sessionForceAutomaticDeletion, choice.forceAutomaticDeletion);
    if (choice.forceAutomaticDeletion.value_or(false)) {
        if (choice.forceExpiryDate)
            defaults.setObject(uploadkeys::sessionForceExpiryDate, choice.forceExpiryDate->toUTC());
        else
            defaults.remove(uploadkeys::sessionForceExpiryDate);
    }

    upload(current, choice.connectionKey, false, false, first.completion, first.skipClop,
           first.skipMarkitdown, first.forceMarkdown, false, false);
}

void VXSSHUpload::startArchive(const Prep& p) {
    auto self = shared_from_this();
    auto environment = UploadEnvironment::shared();
    const QString folder = p.currentPath;
    const QString name = p.N.isEmpty() ? QFileInfo(folder).fileName() : p.N;
    const Prep first = p;
    // The clean-up of the folder itself hands the caller's callback and the slot to the archive;
    // it runs before the archive work starts so that the two never overlap.
    {
        std::lock_guard lock(m_mutex);
        m_folderHandOver = true;
    }
    cleanup();
    dispatch::global(dispatch::QoS::Default, [self, environment, folder, name, first] {
        SV_LOG_INFO(QStringLiteral("[ZIP] Detected 10.10.0 or later, using zipTo"));
        auto support = paths::applicationFolder();
        const QString random = genRandStringLength(32);
        const QString archiveFolder = (support ? *support : QString()) + random;
        const QString archive = archiveFolder + QLatin1Char('/') + name + QStringLiteral(".zip");
        QDir().mkdir(archiveFolder);
        SV_LOG_INFO(QStringLiteral("[ZIP] Zipping %1 to %2").arg(folder, archive));
        dispatch::main([environment] { environment->setZippingStatus(QStringLiteral("Creating Archive...")); });
        Status zipped = zipTo(folder, archive);
        dispatch::main([environment] { environment->setZippingStatus(QString()); });
        if (zipped) {
            self->upload(archive, first.connection, first.skipLandingPage, first.skipURLShortener,
                         first.completion);
            return;
        }
        SV_LOG_ERROR(QStringLiteral("Could not archive %1: %2").arg(folder, zipped.error().message));
        self->cleanup();
        dispatch::main([] {
            AlertService::shared()->show(uploadalerts::archiveFailed(), [](const AlertResponse&) {
                NotificationCenter::defaultCenter().post(notes::updateMenuBarIcon);
            });
        });
    });
}

} // namespace sv
