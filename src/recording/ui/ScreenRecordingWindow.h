#pragma once

// The recording control window and what it opens: one dimming overlay per screen carrying the
// area rubber band, the screen chooser, the windows menu and the first-run stop help. Everything
// binds to the controller (VXScreenCapture); nothing here decides.

#include "platform/ui/DialogWindow.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScreen;

namespace sv {

class MouseBoxSelection;
class ScreenChooserModel;
class StopHelpModel;
class VXScreenCapture;
class WindowTranslucency;
struct RecordingScreen;

// One screen's overlay: dims everything but the chosen area, which its mask cuts out, so the
// grab never records the dimming (with or without a compositor). Where nothing blends, the
// dimming is drawn over the picture of the screen taken before the overlay maps.
class RecordingSelectionOverlay : public QWidget {
    Q_OBJECT
public:
    RecordingSelectionOverlay(VXScreenCapture* controller, int screenIndex, QScreen* screen);
    ~RecordingSelectionOverlay() override;
    MouseBoxSelection& selection() { return *m_selection; }
    void freeze();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateMask();
    void updateCursor(const QPointF& point);
    QPointer<VXScreenCapture> m_controller;
    int m_screenIndex;
    WindowTranslucency* m_look;
    std::unique_ptr<MouseBoxSelection> m_selection;
    QLabel* m_help = nullptr;
};

class ScreenChooserDialog : public DialogWindow {
    Q_OBJECT
public:
    explicit ScreenChooserDialog(ScreenChooserModel* model, QWidget* parent = nullptr);
};

class StopHelpWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit StopHelpWindow(StopHelpModel* model, QWidget* parent = nullptr);
};

class ScreenRecordingWindow : public QWidget {
    Q_OBJECT
public:
    // Takes the controller (its parent becomes this window).
    explicit ScreenRecordingWindow(VXScreenCapture* controller, QWidget* parent = nullptr);
    ~ScreenRecordingWindow() override;
    VXScreenCapture* controller() const { return m_controller; }
    // The screens as the controller sees them (primary first).
    static QList<RecordingScreen> currentScreens();
    const std::vector<QPointer<RecordingSelectionOverlay>>& overlays() const { return m_overlays; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openOverlays();
    void closeOverlays();
    void openChooser(int preselected);
    void openWindowsMenu();
    void openStopHelp();
    void openPixelationHelp();
    void applyWindowState();

    VXScreenCapture* m_controller;
    std::vector<QPointer<RecordingSelectionOverlay>> m_overlays;
    QPointer<QWidget> m_stopHelp;
    QPointer<QWidget> m_pixelationHelp;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_preparing = false;
    bool m_applying = false; // the controller's own show, not an opening
    QPushButton* m_windowButton = nullptr;
};

} // namespace sv
