#include "app/entry/VXServicesProvider.h"

#include "app/VXAppController.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "upload/UploadNaming.h"
#include "upload/VXSSHUpload.h"

#include <QSaveFile>

namespace sv {

void VXServicesProvider::uploadTextFromServicesMenu(const QString& text) {
    if (text.isEmpty())
        return;
    auto folder = paths::applicationFolder();
    if (!folder) {
        SV_LOG_ERROR(
            QStringLiteral("No support folder for the text: %1").arg(folder.error().message));
        return;
    }
    // "%@pb-%@.%@": the support folder, ten random letters and digits, "txt".
    const QString path = QStringLiteral("%1pb-%2.txt").arg(*folder, genRandStringLength(10));
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        SV_LOG_ERROR(QStringLiteral("The text could not be written to %1: %2")
                         .arg(path, file.errorString()));
        return;
    }
    VXSSHUpload::create()->upload(path);
}

void VXServicesProvider::uploadFileFromServicesMenu(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    if (paths.size() > 1 &&
        UserDefaults::standard().boolForKey(QStringLiteral("zipMultipleFiles"))) {
        VXAppController::uploadZipped(paths, false);
        return;
    }
    VXAppController::uploadFiles(paths, true);
}

} // namespace sv
