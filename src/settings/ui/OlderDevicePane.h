#pragma once

// The device pane of the older settings window (VXSettings_AndroidScreenshotViewController) and
// the settings window's Mirror page (SettingsMirrorViewController): the two device-screenshot
// shortcut recorders and their help links.

#include <QWidget>

namespace sv {

class SettingsMirrorViewController;
class VXSettings_AndroidScreenshotViewController;

class OlderDevicePane : public QWidget {
    Q_OBJECT
public:
    explicit OlderDevicePane(VXSettings_AndroidScreenshotViewController* model,
                             QWidget* parent = nullptr);
};

class SettingsMirrorPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsMirrorPage(SettingsMirrorViewController* model, QWidget* parent = nullptr);
};

// Registers the widgets of the older window's uploads, screenshots and device panes and of the
// Mirror page under their models' identifiers.
void registerOlderMediaPaneWidgets();

} // namespace sv
