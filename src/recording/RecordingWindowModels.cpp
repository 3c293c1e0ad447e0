#include "recording/RecordingWindowModels.h"

namespace sv {

QString ScreenChooserModel::tileName(int i) const {
    const QString name = m_screens.value(i).name;
    return name.isEmpty() ? recordingControlTexts::displayName.arg(i + 1) : name;
}

QString StopHelpModel::shortcutText() const {
    const QString s = m_shortcut ? m_shortcut() : QString();
    return s.isEmpty() ? recordingControlTexts::stopHelpNoShortcut : s;
}

} // namespace sv
