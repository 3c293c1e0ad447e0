#include "app/settings/SettingsShortcutsViewController.h"

#include "app/settings/SettingsPagesTexts.h"
#include "platform/ShortcutRecorderModel.h"

namespace sv {

const QList<SettingsShortcutsViewController::Row>& SettingsShortcutsViewController::rows() {
    static const QList<Row> table = {
        {QStringLiteral("shortcut_clipboard"), QStringLiteral("Upload from clipboard:"),
         QStringLiteral("Shortcut for Uploading from Clipboard"),
         QStringLiteral("pasteboardUploadShortcut")},
        {QStringLiteral("shortcut_finder"), QStringLiteral("Upload selected files:"),
         QStringLiteral("Upload files copied in the file manager"),
         QStringLiteral("finderUploadShortcut")},
        {QStringLiteral("shortcut_screenrecording"), QStringLiteral("Screen recording:"),
         QStringLiteral("Shortcut for Screen Recording"),
         QStringLiteral("screenRecordingShortcut")},
        {QStringLiteral("shortcut_note"), QStringLiteral("Compose note:"),
         QStringLiteral("Shortcut for Compose Note"), QStringLiteral("composeNoteShortcut")},
        {QStringLiteral("shortcut_device"), QStringLiteral("Import from device:"),
         QStringLiteral("Shortcut for Import from iOS Device"),
         QStringLiteral("importFromDeviceShortcut")},
        {QStringLiteral("shortcut_fullscreen"), QStringLiteral("Capture full screen:"),
         QStringLiteral("Capture fullscreen screenshot shortcut"),
         QStringLiteral("captureScreenShortcut")},
        {QStringLiteral("shortcut_selection"), QStringLiteral("Capture selection:"),
         QStringLiteral("Capture selection screenshot shortcut"),
         QStringLiteral("captureSelectionShortcut")},
        {QStringLiteral("shortcut_window"), QStringLiteral("Capture window:"),
         QStringLiteral("Capture window screenshot shortcut"),
         QStringLiteral("captureWindowShortcut")},
        {QStringLiteral("shortcut_countdown"), QStringLiteral("Capture after countdown:"),
         QStringLiteral("Capture selection screenshot after 3 sec countdown shortcut"),
         QStringLiteral("captureCountdownShortcut")},
        {QStringLiteral("shortcut_annotate"), QStringLiteral("Capture and annotate:"),
         QStringLiteral("Capture selection screenshot and annotate shortcut"),
         QStringLiteral("captureAnnotateShortcut")},
        {QStringLiteral("shortcut_bg_selection"), QStringLiteral("Framed capture:"),
         QStringLiteral("Capture selection screenshot with gradient background shortcut"),
         QStringLiteral("capturePrettyShortcut")},
        {QStringLiteral("shortcut_qrcode"), QStringLiteral("Read QR code from clipboard:"),
         QString(), QStringLiteral("readQrcodeFromClipboardShortcut")},
        {QStringLiteral("shortcut_history"), QStringLiteral("Show upload history:"),
         QStringLiteral("Show upload history window"), QStringLiteral("showHistoryWindowShortcut")},
    };
    return table;
}

SettingsShortcutsViewController::SettingsShortcutsViewController(QObject* parent)
    : WindowModel(settingspagetexts::shortcutsTitle(), QSize(620, kDesignHeight), parent) {
    for (const Row& row : rows()) {
        auto* recorder = new ShortcutRecorderModel(row.key, row.toolTip, this);
        recorder->setObjectName(row.name);
        m_recorders << recorder;
    }
}

ShortcutRecorderModel* SettingsShortcutsViewController::recorder(const QString& name) const {
    for (ShortcutRecorderModel* r : m_recorders)
        if (r->objectName() == name)
            return r;
    return nullptr;
}

} // namespace sv
