#pragma once

// The screenshots pane of the older settings window, bound to
// VXSettings_ScreenshotsViewController: three shortcut recorders, the annotation and format
// pop-ups, the downscale switch, and the legacy-mode sheet with its folder.

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace sv {

class VXSettings_ScreenshotsViewController;

class OlderScreenshotsPane : public QWidget {
    Q_OBJECT
public:
    explicit OlderScreenshotsPane(VXSettings_ScreenshotsViewController* model,
                                  QWidget* parent = nullptr);
    ~OlderScreenshotsPane() override;

    QDialog* sheet() const { return m_sheet; }

private:
    QDialog* legacyModePanel();

    VXSettings_ScreenshotsViewController* m_model;
    QPointer<QDialog> m_sheet;
};

} // namespace sv
