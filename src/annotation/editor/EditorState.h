#pragma once

// The state of one annotation editor: its four inputs and the state that every part of the editor
// reads and writes under these names. Most of it is transient; the tool defaults are loaded from
// the user defaults once, when the editor is built; seven settings are read from and written to
// the user defaults on every access, so all editors see the same values.
//
// The image is one shared, immutable QImage whose size in points is its size in pixels; it serves
// as the working image, its displayed form and the source of the effect items alike.
//
// Main thread only.

#include "annotation/canvas/CanvasSnapLine.h"
#include "annotation/canvas/EffectCacheRebuildThrottle.h"
#include "annotation/canvas/GradientType.h"
#include "annotation/canvas/Rgba.h"
#include "annotation/model/AutoRedactSettings.h"
#include "annotation/model/CropTypes.h"
#include "annotation/model/Enumerations.h"
#include "annotation/model/ShapeAnnotation.h"
#include "annotation/model/UndoEntry.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

class UserDefaults;

class EditorState {
public:
    using UploadCallback = std::function<void(const QImage&)>;

    // Reads the tool defaults from `defaults` (the application's when not given), which the editor
    // keeps using for its stored settings.
    EditorState(QImage originalImage, UploadCallback uploadCallback, QString filename,
                bool prettyPreselected, UserDefaults* defaults = nullptr);
    ~EditorState();
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    // Inputs.
    const QImage originalImage;
    const UploadCallback uploadCallback;
    const QString filename;
    const bool prettyPreselected;

    // Image, crop and items.
    QImage nsImage;
    QSizeF originalImageSize;
    std::optional<QImage> underlyingCIImage; // none when the editor has no image
    QRectF cropRect;
    CropLock cropLock;
    CropLockMode cropLockMode = CropLockMode::free;
    QString cropAspectPresetID = QStringLiteral("1:1");
    double cropSizeWidth = 0;
    double cropSizeHeight = 0;
    QImage image;
    QList<ShapeAnnotation> annotations;
    std::optional<ShapeAnnotation> currentDrawing;
    std::optional<QUuid> selectedAnnotationID;
    std::optional<QUuid> editingTextAnnotationID;
    bool selectAllOnTextEdit = false;
    std::optional<ShapeAnnotation> clipboardAnnotation;
    std::optional<ShapeAnnotation> textEditUndoBase;
    bool viewHasLoaded = false;
    bool showingIconAlert = false;
    QList<AnnotationUndoEntry> undoStack;
    QList<AnnotationUndoEntry> redoStack;
    bool isUndoRestoring = false;
    bool autoRedactBusy = false;
    AutoRedactMatchOptions autoRedactMatchOptions;
    QList<AutoRedactCustomRule> autoRedactCustomRules;
    std::optional<AutoRedactCustomRuleSheetKind> autoRedactCustomSheet;
    // Bumped by every change of the picture (a crop, a reset, a restore that carries a picture):
    // a redaction run started on an older picture drops its result.
    quint64 imageGeneration = 0;

    // Zoom and tool.
    double zoomScale = 1;
    double initialZoomScale = 1;
    ZoomOption selectedZoomOption = ZoomOption::one;
    Tool selectedTool = Tool::pointer; // every assignment is followed by selectTool

    // Defaults of new items.
    double defaultLineWidth = 2;
    double defaultPixelation = 5;
    double defaultMagnification = 2;
    QString defaultText = QStringLiteral("Text");
    Rgba defaultBorderColor = colors::red;
    Rgba defaultMarkerColor = markerYellow();
    Rgba defaultEnumerationFillColor = colors::red;
    qint64 enumerationNextNumber = 1;
    double defaultTextSize = 16;
    QString defaultFontFamily;
    bool defaultFontBold = false;
    bool defaultFontItalic = false;
    bool defaultFontUnderline = false;
    TextVerticalAlignment defaultTextVerticalAlignment = TextVerticalAlignment::top;
    bool defaultTextBackgroundEnabled = false;
    Rgba defaultTextBackgroundColor = colors::white;
    ImageClipShape defaultHighlightShape = ImageClipShape::rectangle;
    double highlightDim() const; // stored setting
    void setHighlightDim(double value);
    double defaultImageOpacity = 1;
    ImageClipShape defaultImageClipShape = ImageClipShape::rectangle;
    TextAlignment defaultTextAlignment = TextAlignment::leading;
    bool defaultFillEnabled = false;
    Rgba defaultFillColor = colors::white;
    QString defaultStamp = QStringLiteral("face.smiling");
    double defaultShadow = 0;
    bool defaultHasBorder = false;
    bool defaultShowsArrowhead = true;
    ArrowheadStyle defaultTailArrowhead = ArrowheadStyle::none;
    ArrowheadStyle defaultTipArrowhead = ArrowheadStyle::open;
    bool defaultShowsRectangleCross = false;

    // Backdrop, settings and caches.
    std::optional<GradientType> selectedBackground; // assignments follow setSelectedBackground
    double backgroundPadding = 0;
    double backgroundCornerRadius = 20;
    double backgroundInnerCornerRadius = 0;
    bool customBackgroundFileImporterVisible = false;
    Rgba customBackgroundColor = colors::white;
    bool introVisible() const; // stored settings
    void setIntroVisible(bool value);
    qint64 savedBackgroundPadding() const;
    void setSavedBackgroundPadding(qint64 value);
    qint64 savedBackgroundRadius() const;
    void setSavedBackgroundRadius(qint64 value);
    qint64 savedBackgroundInnerRadius() const;
    void setSavedBackgroundInnerRadius(qint64 value);
    QString lastBackground() const;
    void setLastBackground(const QString& value);
    bool snappingEnabled() const;
    void setSnappingEnabled(bool value);
    QList<CanvasSnapLine> activeCanvasGuides;
    QHash<QUuid, QImage> effectSourceCache;
    // Where each source was drawn (a source is transparent elsewhere).
    QHash<QUuid, QRegion> effectSourceReach;
    EffectCacheRebuildThrottle& effectCacheThrottle(); // created on first use
    QList<ShapeAnnotation> lastObservedAnnotations;

    // Where the crop origins applied since the input image add up (see AnnotationCanvasSnapshot).
    QPointF cropOffset;

    // Recomputes effectSourceCache (buildEffectSourceCache over the current items and image
    // unless replaced).
    std::function<void(EditorState&)> effectSourceRebuilder;

    UserDefaults& defaults() const { return *m_defaults; }
    // Runs `work` on a later turn of the event loop, after the current event; dropped when the
    // editor goes first.
    void post(std::function<void()> work);
    // An object that lives exactly as long as the editor (a QPointer to it tells a late
    // completion, such as a file panel's, that the editor has gone).
    QObject* lifetime() const { return m_queue.get(); }

    static constexpr Rgba markerYellow() { return {1, 1, 0, 0.45}; }

    // The step after every assignment of selectedTool: a change of tool drops the selection; the
    // tool is remembered in every case.
    void selectTool(Tool previous);
    // The step before every assignment of selectedBackground: padding and radii for the new
    // backdrop, and the backdrop remembered.
    void setSelectedBackground(std::optional<GradientType> next);

    // The item with that id, first match; nothing for an unknown id.
    ShapeAnnotation* annotation(const QUuid& id);
    qsizetype indexOfAnnotation(const QUuid& id) const;

    // Undo and redo (EditorUndo.cpp).
    AnnotationCanvasSnapshot makeCanvasSnapshot() const;
    void restoreCanvasSnapshot(const AnnotationCanvasSnapshot& snapshot);
    void trimUndoStack();
    void pushUndoSnapshot();
    void pushReplaceAnnotationUndo(const ShapeAnnotation& before);
    void undo();
    void redo();
    void runUnlessEditingText(const std::function<void()>& action);
    void trackTextEditUndoBase(const std::optional<QUuid>& editing);
    // Sets editingTextAnnotationID and runs its change handler.
    void setEditingTextAnnotationID(const std::optional<QUuid>& editing);
    void reloadOriginalImage();
    void clearEditingHistory();
    void rebuildEffectSourceCache();
    static constexpr qsizetype kUndoLimit = 30;

    // Crop (EditorCrop.cpp).
    void applyCrop();
    QRectF clampCropRect(double width, double height, double centerX, double centerY) const;

    // Tool-settings persistence (ToolSettingsPersistence.cpp).
    void persistShapeToolDefaults();
    void saveToolSettings();
    // The next numbered marker shows 1 again; the markers' fill colour is stored.
    void resetEnumerationNumber();

private:
    void setImage(const QImage& next);

    UserDefaults* m_defaults;
    std::unique_ptr<EffectCacheRebuildThrottle> m_throttle;
    // Owner of the calls queued for a later turn of the event loop; they die with the editor.
    std::unique_ptr<QObject> m_queue;
};

// Items in the cropped image's coordinates: moved by the crop origin, kept when they still touch
// the crop rectangle (pen strokes when one of their points lies inside it), otherwise dropped.
QList<ShapeAnnotation> cropAnnotations(const QList<ShapeAnnotation>& items, const QRectF& crop);
std::optional<ShapeAnnotation> cropAnnotation(const ShapeAnnotation& item, const QRectF& crop);
// The rectangle a crop actually cuts: standardised, widened to whole pixels (minimum edges down,
// maximum edges up) and cut to the image. Empty when nothing of the image is left.
QRect cropPixelRect(const QRectF& crop, const QSize& imageSize);
// Moves an item by (dx, dy): its origin, its stroke points and its magnifier source.
ShapeAnnotation translated(const ShapeAnnotation& item, QPointF delta);

} // namespace sv
