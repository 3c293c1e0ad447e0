#pragma once

// The Screen Capture page's widget: its controls in a scroll view whose height the model gives,
// bound by control name to SettingsScreenshotsViewController, and the sheets the model asks for
// (pretty screenshot, text and image watermark, OpenAI key) as window-modal dialogs.

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace sv {

class SettingsScreenshotsViewController;
class DialogWindow;

class SettingsScreenshotsPage : public QWidget {
    Q_OBJECT
public:
    SettingsScreenshotsPage(SettingsScreenshotsViewController* model, QWidget* parent = nullptr);
    ~SettingsScreenshotsPage() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildContent();
    void showSheet();
    DialogWindow* prettySheet();
    DialogWindow* watermarkTextSheet();
    DialogWindow* watermarkImageSheet();
    DialogWindow* openAISheet();
    void layOut();

    QPointer<SettingsScreenshotsViewController> m_model;
    QScrollArea* m_scroll = nullptr;
    QPointer<DialogWindow> m_sheet;
    QString m_sheetName;
};

} // namespace sv
