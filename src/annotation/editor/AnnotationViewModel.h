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

#include <QKeySequence>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

class Clipboard;
class CropOverlayView;
class FilePanel;

class AnnotationViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString tool READ toolName NOTIFY toolChanged)
    Q_PROPERTY(bool inspectorShown READ inspectorShown NOTIFY toolChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY zoomChanged)
    Q_PROPERTY(QString zoomOption READ zoomOptionName NOTIFY zoomChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool uploadEnabled READ uploadEnabled NOTIFY uploadEnabledChanged)
    Q_PROPERTY(QString zoomLabel READ zoomLabel NOTIFY zoomChanged)
    Q_PROPERTY(bool snappingEnabled READ snappingEnabled NOTIFY snappingChanged)
    Q_PROPERTY(QString snappingHelp READ snappingHelp NOTIFY snappingChanged)
    Q_PROPERTY(bool editingText READ editingText NOTIFY changed)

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

    // What the editor reaches outside itself; an empty pointer means the shared one.
    struct Services {
        std::shared_ptr<Clipboard> clipboard;
        std::shared_ptr<FilePanel> filePanel;
    };
    void setServices(Services services) { m_services = std::move(services); }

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

    // The inspector's reserved width while it shows, and the room kept for the two bars while
    // the tool bar is one row high.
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
    // How much taller than one row the tool bar is, with the canvas alone in its column and
    // with the inspector beside it (it wraps onto more rows in a narrower column): the fit keeps
    // that much more room for the bars.
    void setToolBarWrapping(double alone, double besideInspector);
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
    // A step of a pinch by `factor` of the zoom now (the platform's incremental gestures).
    void pinchBy(double factor);
    void pinchEnded();
    void setPadding(double padding);
    // The window came to the front: a custom wallpaper removed meanwhile in another editor goes
    // from this one too (its cell is gone from the inspector, and the picture has no backdrop).
    void followStoredBackdrop();

    // The zoom bar. The menu lists the presets and, while the zoom is one of the user's own, that
    // zoom as a whole per cent (cut towards zero: 1.15 reached from 1 by a step reads 114%).
    struct ZoomMenuItem {
        ZoomOption option;
        QString text;
    };
    QList<ZoomMenuItem> zoomMenu() const;
    // The text of the menu's current item.
    QString zoomLabel() const;
    static constexpr double kZoomStep = 0.15;
    Q_INVOKABLE void fitToCanvas() { chooseZoomOption(ZoomOption::fit); }
    Q_INVOKABLE void zoomToActualSize();
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    bool snappingEnabled() const { return m_editor->snappingEnabled(); }
    QString snappingHelp() const;
    Q_INVOKABLE void toggleSnapping();
    // The fit zoom for the editor's size, the inspector's reserve and `padding`; not bounded.
    double fitZoom(double padding) const;

    // Editing commands, as the keys run them.
    // Escape: ends the text editing, else selects the pointer (the selection goes only when the
    // tool changed).
    Q_INVOKABLE void handleEscape();
    Q_INVOKABLE void deleteSelectedAnnotation();
    // A selected item (not while a text is edited) is kept for paste inside the editor and the
    // system clipboard is left alone; otherwise the finished picture goes to the clipboard.
    Q_INVOKABLE void copySelectionOrImage();
    // A copy of the kept item 10 points right and down of the last one, selected.
    Q_INVOKABLE void pasteClipboardAnnotation();
    // Undo and redo do nothing while a text is edited.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // The save panel for the finished picture.
    Q_INVOKABLE void save();
    // An arrow key (Qt::Key_Up, _Down, _Left, _Right) on the canvas: the selected shape item
    // moves 10 points (50 with Shift), one undo step. False when nothing moved: no shape item
    // selected, a text being edited, a drag under way.
    bool nudgeSelection(int key, GestureModifiers modifiers = {});

    // The editor's keys in the order they are attached; Escape and Delete are the exit and the
    // delete command. The window makes one shortcut of each; runShortcut runs the same code.
    struct Shortcut {
        QKeySequence keys;
        std::function<void(AnnotationViewModel&)> action;
    };
    static const QList<Shortcut>& shortcuts();
    // Runs the command of `keys`; false when no command has them.
    bool runShortcut(const QKeySequence& keys);

    // Pictures placed on the canvas: 60 % of the canvas at most, never enlarged, each side at
    // least 60, centred, selected, one undo step. Pictures come through decodeInsertedImage.
    void insertImageAnnotation(const QImage& picture, const QByteArray& bytes);
    // Asks for an image file and inserts it on a later turn (cancel: nothing).
    Q_INVOKABLE void chooseImageAnnotationFile();
    // An image on the clipboard (embedded as PNG), else the first local image file it names.
    Q_INVOKABLE void pasteImageAnnotationFromPasteboard();
    // Whether the clipboard holds an image or names a local image file.
    Q_INVOKABLE bool clipboardHasImage() const;
    // The largest side of a picture that can be inserted, and the largest file read.
    static constexpr int kMaxInsertedSide = 16384;
    static constexpr qint64 kMaxInsertedFileBytes = 256LL * 1024 * 1024;
    // Decodes the bytes of a picture to insert; none when they do not decode or declare a side
    // above kMaxInsertedSide (then an alert says so).
    static std::optional<QImage> decodeInsertedImage(const QByteArray& bytes);

    bool editingText() const { return m_editor->editingTextAnnotationID.has_value(); }

    // The sheets the editor presents over its window and the wallpaper importer's panel; the
    // window shows what sheetsWanted() lists and calls sheetClosed when one goes.
    enum class Sheet { intro, customRule, wallpaperImporter };
    QList<Sheet> sheetsWanted() const;
    // The sheet went: the intro is not shown again, the rule sheet and the importer reset.
    void sheetClosed(Sheet sheet);
    // The inspector's ways in: the rule sheet for the rule `editID` (none: a new rule) and the
    // wallpaper importer's panel.
    void openCustomRuleSheet(std::optional<QUuid> editID);
    Q_INVOKABLE void openWallpaperImporter();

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
    void snappingChanged();
    // sheetsWanted() changed.
    void sheetsChanged();
    void toolbarChanged();
    // Canvas points to repaint.
    void dirty(QRectF canvasRect);
    // Anything shown changed (the probe writes a line).
    void changed();
    void scrollToCentreRequested();

private:
    // The text boxes that track their text and whose text or text settings differ from `before`
    // fit them anew (shrinking too unless the text is being edited).
    void refitChangedTexts(const QList<ShapeAnnotation>& before);
    struct Gesture {
        enum class Kind { none, crop, item, drawing, textTap, markerTap, background };
        Kind kind = Kind::none;
        QPointF start;
        QPointF last;
        bool started = false;
        AnnotationItemController* item = nullptr;
        std::optional<QUuid> clicked{}; // the item under a canvas gesture's press
    };
    // What the window shows, compared before and after each event or command.
    struct Shown {
        Tool tool;
        double zoom;
        ZoomOption option;
        bool busy;
        bool loaded;
        bool uploadEnabled;
        QList<ShapeAnnotation> annotations;
        std::optional<ShapeAnnotation> drawing;
        std::optional<QUuid> selected;
        std::optional<QUuid> editing;
        QList<CanvasSnapLine> guides;
        std::optional<GradientType> background;
        QRectF crop;
        qsizetype undo;
        qsizetype redo;
        bool customRuleSheet;
        bool wallpaperImporter;
        double padding;
        double cornerRadius;
        double innerCornerRadius;
    };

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

    std::shared_ptr<Clipboard> clipboard() const;
    std::shared_ptr<FilePanel> filePanel() const;
    void selectToolByKey(Tool tool);
    // Ends the text editing, the box fitted to its text.
    void finishTextEditing();

    std::unique_ptr<EditorState> m_editor;
    Services m_services;
    Upload m_upload;
    bool m_uploading = false;
    QSizeF m_editorSize;
    double m_barsAlone = kBarsHeight;
    double m_barsBesideInspector = kBarsHeight;
    Gesture m_gesture;
    std::unique_ptr<CropOverlayView> m_crop;
    std::vector<std::unique_ptr<AnnotationItemController>> m_views;
    bool m_viewsStale = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace sv
