#include "recording/RecordingWindowModels.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ShortcutRecorderModel.h"
#include "recording/VXScreenCapture.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sv {

QString ScreenChooserModel::tileName(int i) const {
    const QString name = m_screens.value(i).name;
    return name.isEmpty() ? recordingControlTexts::displayName.arg(i + 1) : name;
}

StopHelpModel::StopHelpModel(std::function<QString()> shortcut, QObject* parent)
    : WindowModel(recordingControlTexts::stopHelpTitle, QSize(520, 340), parent)
    , m_shortcut(std::move(shortcut))
    , m_recorder(new ShortcutRecorderModel(kScreenRecordingShortcutKey,
                                           recordingControlTexts::stopHelpShortcutLabel, this)) {
    setKeepsGeometry(false);
    m_recorder->setObjectName(QStringLiteral("shortcut"));
    connect(m_recorder, &ShortcutRecorderModel::shortcutChanged, this,
            &StopHelpModel::shortcutChanged);
}

QString StopHelpModel::shortcutText() const {
    const QString s = m_shortcut ? m_shortcut() : QString();
    return s.isEmpty() ? recordingControlTexts::stopHelpNoShortcut : s;
}

QString StopHelpModel::moviePath() {
    const Result<QString> folder = paths::temporaryFolder();
    if (!folder)
        return {};
    const QString path = *folder + QStringLiteral("stoprecording.mp4");
    QFile resource(QStringLiteral(":/recording/stoprecording.mp4"));
    if (QFileInfo(path).size() == resource.size() && resource.size() > 0)
        return path;
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(resource.readAll()) != resource.size() ||
        !file.commit()) {
        SV_LOG_WARNING(QStringLiteral("The stop help's movie cannot be written to %1").arg(path));
        return {};
    }
    return path;
}

} // namespace sv
