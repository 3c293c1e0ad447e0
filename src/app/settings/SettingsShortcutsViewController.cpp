#include "app/settings/SettingsShortcutsViewController.h"

#include "app/settings/SettingsPagesTexts.h"
#include "platform/Clipboard.h"
#include "platform/DesktopSession.h"
#include "platform/ShortcutRecorderModel.h"

namespace sv {

const QList<SettingsShortcutsViewController::Row>& SettingsShortcutsViewController::rows() {
    static const QList<Row> table = {
        {QStringLiteral("shortcut_clipboard"), QStringLiteral("Upload from clipboard:"),
         QStringLiteral("Shortcut for Uploading from Clipboard"),
         QStringLiteral("pasteboardUploadShortcut"),
         QStringLiteral("upload-clipboard")},
        {QStringLiteral("shortcut_finder"), QStringLiteral("Upload selected files:"),
         QStringLiteral("Upload files copied in the file manager"),
         QStringLiteral("finderUploadShortcut"),
         QStringLiteral("upload-selection")},
        {QStringLiteral("shortcut_screenrecording"), QStringLiteral("Screen recording:"),
         QStringLiteral("Shortcut for Screen Recording"),
         QStringLiteral("screenRecordingShortcut"),
         QStringLiteral("capture-recording")},
        {QStringLiteral("shortcut_note"), QStringLiteral("Compose note:"),
         QStringLiteral("Shortcut for Compose Note"), QStringLiteral("composeNoteShortcut"),
         QStringLiteral("compose-note")},
        {QStringLiteral("shortcut_device"), QStringLiteral("Import from device:"),
         QStringLiteral("Shortcut for Import from iOS Device"),
         QStringLiteral("importFromDeviceShortcut"),
         QStringLiteral("import-device")},
        {QStringLiteral("shortcut_fullscreen"), QStringLiteral("Capture full screen:"),
         QStringLiteral("Capture fullscreen screenshot shortcut"),
         QStringLiteral("captureScreenShortcut"),
         QStringLiteral("capture-fullscreen")},
        {QStringLiteral("shortcut_selection"), QStringLiteral("Capture selection:"),
         QStringLiteral("Capture selection screenshot shortcut"),
         QStringLiteral("captureSelectionShortcut"),
         QStringLiteral("capture-selection")},
        {QStringLiteral("shortcut_window"), QStringLiteral("Capture window:"),
         QStringLiteral("Capture window screenshot shortcut"),
         QStringLiteral("captureWindowShortcut"),
         QStringLiteral("capture-window")},
        {QStringLiteral("shortcut_countdown"), QStringLiteral("Capture after countdown:"),
         QStringLiteral("Capture selection screenshot after 3 sec countdown shortcut"),
         QStringLiteral("captureCountdownShortcut"),
         QStringLiteral("capture-countdown")},
        {QStringLiteral("shortcut_annotate"), QStringLiteral("Capture and annotate:"),
         QStringLiteral("Capture selection screenshot and annotate shortcut"),
         QStringLiteral("captureAnnotateShortcut"),
         QStringLiteral("capture-annotate")},
        {QStringLiteral("shortcut_bg_selection"), QStringLiteral("Framed capture:"),
         QStringLiteral("Capture selection screenshot with gradient background shortcut"),
         QStringLiteral("capturePrettyShortcut"),
         QStringLiteral("capture-pretty")},
        {QStringLiteral("shortcut_qrcode"), QStringLiteral("Read QR code from clipboard:"),
         QString(), QStringLiteral("readQrcodeFromClipboardShortcut"),
         QStringLiteral("read-qr")},
        {QStringLiteral("shortcut_history"), QStringLiteral("Show upload history:"),
         QStringLiteral("Show upload history window"), QStringLiteral("showHistoryWindowShortcut"),
         QStringLiteral("history")},
    };
    return table;
}

SettingsShortcutsViewController::Binding SettingsShortcutsViewController::sessionBinding() {
    if (!DesktopSession::isWayland())
        return Binding::KeyGrabs;
    return DesktopSession::portals().globalShortcuts > 0 ? Binding::DesktopPortal
                                                          : Binding::DesktopSettings;
}

SettingsShortcutsViewController::SettingsShortcutsViewController(QObject* parent)
    : SettingsShortcutsViewController(sessionBinding(), Clipboard::shared(), parent) {}

SettingsShortcutsViewController::SettingsShortcutsViewController(
    Binding binding, std::shared_ptr<Clipboard> clipboard, QObject* parent)
    : WindowModel(settingspagetexts::shortcutsTitle(), QSize(620, kDesignHeight), parent)
    , m_binding(binding)
    , m_clipboard(std::move(clipboard)) {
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

QString SettingsShortcutsViewController::desktopNote() const {
    switch (m_binding) {
    case Binding::DesktopPortal:
        return settingspagetexts::shortcutsDesktopNote();
    case Binding::DesktopSettings:
        return settingspagetexts::shortcutsCommandsNote();
    case Binding::KeyGrabs:
        break;
    }
    return {};
}

QString SettingsShortcutsViewController::command(int row) const {
    if (row < 0 || row >= rows().size())
        return {};
    return QStringLiteral("skyvessel --action ") + rows().at(row).action;
}

void SettingsShortcutsViewController::copyCommand(int row) {
    const QString text = command(row);
    if (!text.isEmpty() && m_clipboard)
        m_clipboard->setText(text);
}

} // namespace sv
