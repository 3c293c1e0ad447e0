#pragma once

// The general pane of the older settings window, bound to VXSettings_SettingsViewController: the
// three check boxes, the three switches, the three shortcut recorders and the tool's button.

#include <QWidget>

namespace sv {

class VXSettings_SettingsViewController;

class OlderGeneralPane : public QWidget {
    Q_OBJECT
public:
    explicit OlderGeneralPane(VXSettings_SettingsViewController* model, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    VXSettings_SettingsViewController* m_model;
};

// Registers the pane's widget under the pane's class name.
void registerOlderGeneralPaneWidget();

} // namespace sv
