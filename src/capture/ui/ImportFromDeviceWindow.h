#pragma once

// The import-from-device window on the kit's dialog: the preview (or the hint while empty) and
// Import, Clear, Save and Upload; a picture or a PDF dropped onto it is taken like an import.

#include "platform/ui/DialogWindow.h"

class QLabel;

namespace sv {

class ImportFromDeviceViewModel;

class ImportFromDeviceWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit ImportFromDeviceWindow(ImportFromDeviceViewModel* model, QWidget* parent = nullptr);
    ImportFromDeviceViewModel* model() const { return m_model; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPreview();
    void askWhereToSave(const QString& title, const QString& proposedName);

    ImportFromDeviceViewModel* m_model;
    QLabel* m_preview;
};

} // namespace sv
