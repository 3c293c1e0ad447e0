#pragma once

// A floating capture window: a frameless, always-on-top tool window with the preview and the
// name; on hover a dark layer with copy, save, rename, discard, upload and annotate (crop for a
// video). The capture can be dragged out as a file, double-clicked open and swiped away. Its
// rules are FloatingCaptureViewModel's. On X11 its class is "skyvessel-floating".

#include "capture/FloatingCaptureViewModel.h"
#include "capture/FloatingCaptures.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sv {

class FloatingCaptureWidget;

class FloatingCaptureWindow final : public FloatingWindow {
public:
    FloatingCaptureWindow(const FloatingCaptures::Request& request, bool large);
    ~FloatingCaptureWindow() override;

    FloatingCaptureViewModel& model();
    QWidget* widget() const;

    QString path() const override;
    int height() const override;
    int maximumWidth() const override;
    QString screenName() const override;
    void moveTo(const QPoint& topLeft) override;
    void present() override;
    void closeWindow() override;

private:
    QPointer<FloatingCaptureWidget> m_widget;
};

} // namespace sv
