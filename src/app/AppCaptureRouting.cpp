#include "app/AppCaptureRouting.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "upload/VXSSHUpload.h"

namespace sv {

void AppCaptureRouting::openEditor(const QString& path, const QImage& image, bool pretty) {
    if (m_hooks.openEditor)
        m_hooks.openEditor(path, image, pretty);
    else
        SV_LOG_WARNING(QStringLiteral("No editor to open %1 in").arg(path));
}

void AppCaptureRouting::annotate(const QString& path, const QImage& image) {
    if (m_hooks.annotate)
        m_hooks.annotate(path, image);
    else
        SV_LOG_WARNING(QStringLiteral("No annotation application to open %1 in").arg(path));
}

void AppCaptureRouting::openFloating(const QString& path, const QString& overrideName) {
    if (m_hooks.openFloating)
        m_hooks.openFloating(path, overrideName);
    else
        uploadScreenshot(path, !overrideName.isEmpty());
}

void AppCaptureRouting::upload(const QString& path, bool ignoreFilenamePreference) {
    uploadScreenshot(path, ignoreFilenamePreference);
}

void AppCaptureRouting::uploadScreenshot(const QString& path, bool ignoreFilenamePreference) {
    auto upload = VXSSHUpload::create();
    upload->setScreenshot(true);
    if (ignoreFilenamePreference)
        upload->setIgnoreFilenamePreference(true);
    upload->upload(path);
}

void AppCaptureRouting::closePopover() {
    NotificationCenter::defaultCenter().post(notes::closePopover);
}

} // namespace sv
