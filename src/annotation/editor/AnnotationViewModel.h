#pragma once

// The view model of one annotation editor window: it owns the editor's state and everything the
// window shows of it (the tool, the zoom, the tool bar, whether the picture has loaded, whether
// Upload can run), takes the canvas's pointer input in canvas points and routes it (the crop
// overlay while the crop tool is on, else the items front to back by their hit shapes, else the
// drawing drag or the text and marker taps), and tells the canvas which box to repaint. The
// widget only forwards events and paints what this says. Main thread only.

#include "annotation/editor/EditorState.h"
#include "annotation/items/AnnotationItemController.h"
#include "platform/WindowModel.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

class CropOverlayView;

class AnnotationViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString tool READ toolName NOTIFY toolChanged)
    Q_PROPERTY(bool inspectorShown READ inspectorShown NOTIFY toolChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY zoomChanged)
    Q_PROPERTY(QString zoomOption READ zoomOptionName NOTIFY zoomChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool uploadEnabled READ uploadEnabled NOTIFY uploadEnabledChanged)

public:
    // Hands the rendering on; `done(true)` once the upload started (the window then closes),
    // `done(false)` when it did not (the window stays, Upload can run again). `done` may come on
    // a later turn of the event loop; it is ignored once the editor has gone.
    using Upload =
        std::function<void(const QImage& rendered, std::function<void(bool started)> done)>;

    // Without an upload, Upload stays disabled (a window opened for a look only).
    AnnotationViewModel(QImage image, Upload upload, QString filename, bool prettyPreselected,
                        UserDefaults* defaults = nullptr, QObject* parent = nullptr);
    // Takes an editor built elsewhere (a scene).
    AnnotationViewModel(std::unique_ptr<EditorState> editor, Upload upload,
                        QObject* parent = nullptr);
    ~AnnotationViewModel() override;

    EditorState& editor() { return *m_editor; }
    const EditorState& editor() const { return *m_editor; }

    QString toolName() const { return rawValue(m_editor->selectedTool); }
    bool inspectorShown() const { return m_editor->selectedTool != Tool::pointer; }
    double zoom() const { return m_editor->zoomScale; }
    QString zoomOptionName() const { return rawValue(m_editor->selectedZoomOption); }
    bool busy() const { return m_editor->autoRedactBusy; }
    bool loaded() const { return m_editor->viewHasLoaded; }
    bool uploadEnabled() const { return m_upload && !m_uploading; }

    // The window's content size for an image of `pixels` on a primary screen of `screen` points
    // and `scale` pixels per point (no screen: scale 1, no cap): the image in points and room for
    // the bars and the inspector, at most 90 % of the screen, never below the minimum.
    static QSize windowContentSize(QSize pixels, double scale, std::optional<QSize> screen);
    static constexpr QSize kMinimumSize{1100, 700};
    // The window's first size from the primary screen (windowContentSize).
    void setScreen(double scale, std::optional<QSize> screen) {
        setInitialSize(windowContentSize(m_editor->nsImage.size(), scale, screen));
    }

    // One place of the tool bar, left to right.
    struct ToolbarEntry {
        enum class Kind { tool, divider };
        Kind kind = Kind::tool;
        Tool tool = Tool::pointer;
        QString symbol{}; // the icon's symbol name
        int side = 16;    // the icon's square, in points
        QString help{};
        bool enabled = true;
        bool selected = false;
    };
    QList<ToolbarEntry> toolbar() const;

    // The inspector's reserved width while it shows, and the two bars' height.
    static constexpr double kInspectorWidth = 253;
    static constexpr double kBarsHeight = 100;
    static constexpr double kMinZoom = 0.15;
    static constexpr double kMaxZoom = 2.5;

    // The editor appeared with the size of its whole content: the crop rectangle becomes the
    // middle half, the custom backdrop colour and the last tool come back, and the first zoom is
    // chosen on the next turn of the event loop.
    Q_INVOKABLE void appear(QSizeF editorSize);
    // The first zoom (run by appear a turn later; direct for tests).
    void prepareInitialView(QSizeF editorSize);
    // The editor's content changed size (a fitted zoom follows it).
    void resize(QSizeF editorSize);
    // The view goes: the undo history and the drawing in progress are dropped.
    Q_INVOKABLE void disappear();

    Q_INVOKABLE void chooseTool(const QString& name);
    void chooseTool(Tool tool);
    void chooseZoomOption(ZoomOption option);
    // A zoom set by the user (wheel, pinch): bounded, option custom.
    Q_INVOKABLE void setZoom(double zoom);
    void zoomBy(double factor);
    // A pinch: `magnification` relative to the zoom when it began (1: unchanged).
    void pinch(double magnification);
    void pinchEnded();
    void setPadding(double padding);

    // Canvas input, in canvas points.
    void press(QPointF point, GestureModifiers modifiers = {});
    void move(QPointF point, GestureModifiers modifiers = {});
    void release(QPointF point, GestureModifiers modifiers = {});
    // The pointer gesture ended without a release (the grab was lost, the window deactivated).
    void cancel();
    bool pointerDown() const { return m_gesture.kind != Gesture::Kind::none; }
    // The pointer over the canvas without a button (none: it left): the crop overlay's or the
    // front item's area under it registers its cursor.
    void hover(std::optional<QPointF> point);
    // A double click: the front item under the point acts on it (a selected text starts editing).
    void doubleClick(QPointF point);
    // The inline editor's text of the item being edited.
    void editText(const QUuid& id, const QString& text);
    // Whether the canvas shows the crosshair now.
    bool showsCanvasCrosshair() const;

    // Renders the picture and hands it to the upload; Upload is disabled until its answer.
    Q_INVOKABLE void upload();

    // A change of the editor's state made outside the canvas (the inspector's edits): the canvas
    // and everything shown follow it. Records no undo entry of its own.
    void edit(const std::function<void(EditorState&)>& change);
    // The image tool's two sources of a new picture item.
    Q_INVOKABLE void chooseImageForAnnotation();
    Q_INVOKABLE void pasteImageAnnotation();

    // The item views in drawing order (back to front), rebuilt after every change.
    const std::vector<std::unique_ptr<AnnotationItemController>>& itemViews();
    CropOverlayView* cropOverlay() const { return m_crop.get(); }

    // The box an item covers on the canvas, with its stroke, shadow and selection glow.
    static QRectF itemBox(const ShapeAnnotation& item);

Q_SIGNALS:
    void toolChanged();
    void zoomChanged();
    void busyChanged();
    void loadedChanged();
    void uploadEnabledChanged();
    void toolbarChanged();
    // Canvas points to repaint.
    void dirty(QRectF canvasRect);
    // Anything shown changed (the probe writes a line).
    void changed();
    void scrollToCentreRequested();

private:
    struct Gesture {
        enum class Kind { none, crop, item, drawing, textTap, markerTap, background };
        Kind kind = Kind::none;
        QPointF start;
        QPointF last;
        bool started = false;
        AnnotationItemController* item = nullptr;
        std::optional<QUuid> clicked{}; // the item under a canvas gesture's press
    };
    struct Shown;

    void init();
    void drawingChanged(QPointF point, GestureModifiers modifiers);
    void drawingEnded(GestureModifiers modifiers);
    void textTap(QPointF point);
    void markerTap(QPointF point);
    ShapeAnnotation newAnnotation(Tool shape) const;
    void computeFitZoom();
    void setZoomScale(double zoom, ZoomOption option, bool asInitial);
    Shown shown() const;
    void afterChange(const Shown& before);

    std::unique_ptr<EditorState> m_editor;
    Upload m_upload;
    bool m_uploading = false;
    QSizeF m_editorSize;
    Gesture m_gesture;
    std::unique_ptr<CropOverlayView> m_crop;
    std::vector<std::unique_ptr<AnnotationItemController>> m_views;
    bool m_viewsStale = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sv
