#pragma once

// The older annotation window: a tool bar with Upload, Crop and the tool control, the image view,
// and below it the one accessory control the chosen tool shows. Its keys (Control-W, -U, -S, -C
// and Return in crop mode) belong to this window only. At most one such window exists: opening
// another picture shows it in the same window.

#include "annotation/model/legacy/LegacyAnnotationViewModel.h"
#include "platform/ui/DocumentWindow.h"

#include <QPointer>

class QButtonGroup;

namespace sv {

class VonnOverlayView;

class VXScreenshotAnnotationWindowController final : public DocumentWindow {
    Q_OBJECT
public:
    // The one window, made with `services` when there is none, showing `image` of `path`.
    static VXScreenshotAnnotationWindowController*
    open(const QImage& image, const QString& path, LegacyAnnotationViewModel::Services services);
    // The open window, if any.
    static VXScreenshotAnnotationWindowController* current();

    LegacyAnnotationViewModel* model() const { return m_model; }
    VonnOverlayView* imageView() const { return m_imageView; }

    // Shows a picture (also a new one in the open window), sized to it after a moment.
    void initWithImageRep(const QImage& image, const QString& path);
    // Sizes the window to the picture within the screen (see the model's zoomImageToFit).
    void zoomImageToFit(bool zoom);
    void cleanup();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    VXScreenshotAnnotationWindowController(LegacyAnnotationViewModel* model, QWidget* parent);

    LegacyAnnotationViewModel* m_model;
    VonnOverlayView* m_imageView = nullptr;
    QButtonGroup* m_tools = nullptr;
    static QPointer<VXScreenshotAnnotationWindowController> s_current;
};

} // namespace sv
