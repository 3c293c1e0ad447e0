#include "annotation/editor/AnnotationViewModel.h"

#include "annotation/canvas/AnnotationSnapping.h"
#include "annotation/canvas/ColorString.h"
#include "annotation/canvas/TextAnnotationPlacementMetrics.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/EditorTexts.h"
#include "annotation/editor/EffectSources.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/items/CropOverlayView.h"
#include "annotation/items/LoupeSourceReticleView.h"
#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace sv {

namespace {

bool isDrawingTool(Tool t) {
    switch (t) {
    case Tool::blur:
    case Tool::pixelate:
    case Tool::stamp:
    case Tool::rectangle:
    case Tool::circle:
    case Tool::arrow:
    case Tool::pen:
    case Tool::marker:
    case Tool::highlight:
    case Tool::magnify:
        return true;
    default:
        return false;
    }
}

double length(QPointF d) {
    return std::hypot(d.x(), d.y());
}

struct ToolSymbol {
    const char* name;
    int side;
};
ToolSymbol toolSymbol(Tool t) {
    switch (t) {
    case Tool::pointer:
        return {"cursorarrow", 16};
    case Tool::crop:
        return {"crop", 16};
    case Tool::blur:
        return {"drop.circle", 16};
    case Tool::pixelate:
        return {"checkerboard.rectangle", 16};
    case Tool::text:
        return {"textformat", 18};
    case Tool::enumeration:
        return {"1.circle.fill", 18};
    case Tool::stamp:
        return {"face.smiling", 16};
    case Tool::rectangle:
        return {"rectangle", 16};
    case Tool::circle:
        return {"circle", 16};
    case Tool::arrow:
        return {"arrow.up.left", 14};
    case Tool::pen:
        return {"pencil.and.outline", 18};
    case Tool::marker:
        return {"highlighter", 18};
    case Tool::highlight:
        return {"rectangle.inset.filled", 16};
    case Tool::magnify:
        return {"magnifyingglass", 16};
    case Tool::image:
        return {"photo", 16};
    case Tool::background:
        return {"rectangle.center.inset.fill", 18};
    }
    return {"", 16};
}

} // namespace

AnnotationViewModel::AnnotationViewModel(QImage image, Upload upload, QString filename,
                                         bool prettyPreselected, UserDefaults* defaults,
                                         QObject* parent)
    : WindowModel(parent)
    , m_editor(std::make_unique<EditorState>(std::move(image), EditorState::UploadCallback(),
                                             std::move(filename), prettyPreselected, defaults))
    , m_upload(std::move(upload)) {
    init();
}

AnnotationViewModel::AnnotationViewModel(std::unique_ptr<EditorState> editor, Upload upload,
                                         QObject* parent)
    : WindowModel(parent)
    , m_editor(std::move(editor))
    , m_upload(std::move(upload)) {
    init();
}

void AnnotationViewModel::init() {
    EditorState& e = *m_editor;
    setWindowTitle(editortexts::windowTitle(e.filename));
    setKeepsGeometry(false);
    setInitialSize(windowContentSize(e.nsImage.size(), 1, std::nullopt));
    m_crop = std::make_unique<CropOverlayView>(Binding<QRectF>::of(e.cropRect),
                                               Binding<CropLock>::of(e.cropLock), e.zoomScale);
    e.lastObservedAnnotations = e.annotations;
}

AnnotationViewModel::~AnnotationViewModel() {
    *m_alive = false;
    cancelPendingEffectCacheRebuild(m_editor->effectCacheThrottle());
}

QSize AnnotationViewModel::windowContentSize(QSize pixels, double scale,
                                             std::optional<QSize> screen) {
    const double s = scale > 0 ? scale : 1;
    double w = pixels.width() / s + 500;
    double h = pixels.height() / s + 100;
    if (screen) {
        w = std::min(w, 0.9 * screen->width());
        h = std::min(h, 0.9 * screen->height());
    }
    return QSize(std::max(int(std::lround(w)), kMinimumSize.width()),
                 std::max(int(std::lround(h)), kMinimumSize.height()));
}

QList<AnnotationViewModel::ToolbarEntry> AnnotationViewModel::toolbar() const {
    QList<ToolbarEntry> out;
    for (Tool t : allCases<Tool>()) {
        if (t == Tool::image)
            continue;
        if (t == Tool::blur || t == Tool::background)
            out << ToolbarEntry{.kind = ToolbarEntry::Kind::divider, .tool = t};
        const ToolSymbol symbol = toolSymbol(t);
        ToolbarEntry entry{.tool = t,
                           .symbol = QString::fromLatin1(symbol.name),
                           .side = symbol.side,
                           .help = editortexts::toolHelpText(t),
                           .selected = t == m_editor->selectedTool};
        if (t == Tool::crop && m_editor->selectedBackground) {
            entry.enabled = false;
            entry.help = QString::fromUtf8(editortexts::cropDisabledByBackdrop);
        }
        out << entry;
    }
    return out;
}

// Start-up.

void AnnotationViewModel::appear(QSizeF editorSize) {
    const Shown before = shown();
    EditorState& e = *m_editor;
    m_editorSize = editorSize;
    const QSizeF s = e.originalImageSize;
    e.cropRect = QRectF(0.25 * s.width(), 0.25 * s.height(), 0.5 * s.width(), 0.5 * s.height());
    const QString hex = e.defaults().stringForKey(SettingsKeys::customBackgroundColor);
    if (!hex.isEmpty())
        if (const std::optional<Rgba> colour = colorFromHexString(hex))
            e.customBackgroundColor = *colour;
    const Tool restored = fromRawValue<Tool>(e.defaults().stringForKey(SettingsKeys::lastTool))
                              .value_or(Tool::pointer);
    const Tool previous = e.selectedTool;
    e.selectedTool = restored;
    e.selectTool(previous);
    afterChange(before);
    if (e.introVisible())
        Q_EMIT sheetsChanged();
    QPointer<AnnotationViewModel> self(this);
    // The size by then: the window manager may have resized the window since it was shown.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->prepareInitialView(self->m_editorSize);
    });
}

void AnnotationViewModel::prepareInitialView(QSizeF editorSize) {
    const Shown before = shown();
    EditorState& e = *m_editor;
    m_editorSize = editorSize;
    // The backdrop of a pretty start first: the first zoom makes room for its inspector and fits
    // its margin.
    if (e.prettyPreselected) {
        const Tool previous = e.selectedTool;
        e.selectedTool = Tool::background;
        e.selectTool(previous);
        const QString last = e.lastBackground();
        if (!last.isEmpty())
            if (const std::optional<GradientType> g = fromRawValue<GradientType>(last)) {
                e.setSelectedBackground(*g);
                e.selectedBackground = *g;
            }
    }
    const double aw = editorSize.width() - (inspectorShown() ? kInspectorWidth : 0);
    const double ah =
        editorSize.height() - (inspectorShown() ? m_barsBesideInspector : m_barsAlone);
    const double w = e.originalImageSize.width();
    const double h = e.originalImageSize.height();
    const double p = e.backgroundPadding;
    if (w + 2 * p > 0.9 * aw || h + 2 * p > 0.9 * ah)
        setZoomScale(std::min(aw / (w + 2 * p), ah / (h + 2 * p)), ZoomOption::fit, true);
    else
        setZoomScale(1.0, ZoomOption::one, true);
    e.viewHasLoaded = true;
    afterChange(before);
}

void AnnotationViewModel::resize(QSizeF editorSize) {
    // A resize alone never refits: the next fit, padding or inspector change uses the new size.
    m_editorSize = editorSize;
}

void AnnotationViewModel::setToolBarWrapping(double alone, double besideInspector) {
    m_barsAlone = kBarsHeight + std::max(0.0, alone);
    m_barsBesideInspector = kBarsHeight + std::max(0.0, besideInspector);
}

void AnnotationViewModel::disappear() {
    cancel();
    m_editor->clearEditingHistory();
    cancelPendingEffectCacheRebuild(m_editor->effectCacheThrottle());
    Q_EMIT changed();
}

QList<AnnotationViewModel::Sheet> AnnotationViewModel::sheetsWanted() const {
    const EditorState& e = *m_editor;
    QList<Sheet> out;
    if (e.introVisible())
        out << Sheet::intro;
    if (e.autoRedactCustomSheet)
        out << Sheet::customRule;
    if (e.customBackgroundFileImporterVisible)
        out << Sheet::wallpaperImporter;
    return out;
}

void AnnotationViewModel::sheetClosed(Sheet sheet) {
    const Shown before = shown();
    EditorState& e = *m_editor;
    switch (sheet) {
    case Sheet::intro:
        e.setIntroVisible(false);
        break;
    case Sheet::customRule:
        e.autoRedactCustomSheet.reset();
        break;
    case Sheet::wallpaperImporter:
        e.customBackgroundFileImporterVisible = false;
        break;
    }
    afterChange(before);
}

void AnnotationViewModel::openCustomRuleSheet(std::optional<QUuid> editID) {
    const Shown before = shown();
    m_editor->autoRedactCustomSheet = AutoRedactCustomRuleSheetKind{editID};
    afterChange(before);
    Q_EMIT sheetsChanged(); // another rule while one is open
}

void AnnotationViewModel::openWallpaperImporter() {
    const Shown before = shown();
    m_editor->customBackgroundFileImporterVisible = true;
    afterChange(before);
}

// Tools and zoom.

void AnnotationViewModel::chooseTool(const QString& name) {
    if (const std::optional<Tool> t = fromRawValue<Tool>(name))
        chooseTool(*t);
}

void AnnotationViewModel::chooseTool(Tool tool) {
    if (tool == Tool::crop && m_editor->selectedBackground)
        return; // the button is disabled
    const Shown before = shown();
    const Tool previous = m_editor->selectedTool;
    m_editor->selectedTool = tool;
    m_editor->selectTool(previous);
    afterChange(before);
}

void AnnotationViewModel::setZoomScale(double zoom, ZoomOption option, bool asInitial) {
    m_editor->zoomScale = zoom;
    m_editor->selectedZoomOption = option;
    if (asInitial)
        m_editor->initialZoomScale = zoom;
    m_crop->setViewScale(zoom);
    m_viewsStale = true;
}

double AnnotationViewModel::fitZoom(double p) const {
    const EditorState& e = *m_editor;
    const double reserve = inspectorShown() ? kInspectorWidth : 0;
    const double bars = inspectorShown() ? m_barsBesideInspector : m_barsAlone;
    return std::min((m_editorSize.width() - reserve) / (e.originalImageSize.width() + 2 * p),
                    (m_editorSize.height() - bars) / (e.originalImageSize.height() + 2 * p));
}

void AnnotationViewModel::computeFitZoom() {
    setZoomScale(fitZoom(m_editor->backgroundPadding), ZoomOption::fit, true);
}

void AnnotationViewModel::chooseZoomOption(ZoomOption option) {
    // The zoom follows a change of the option only: choosing the option shown changes nothing.
    if (option == m_editor->selectedZoomOption)
        return;
    const Shown before = shown();
    if (option == ZoomOption::fit) {
        computeFitZoom();
        Q_EMIT scrollToCentreRequested();
    } else if (const std::optional<double> z = zoomScale(option)) {
        setZoomScale(*z, option, true);
    } else {
        m_editor->selectedZoomOption = option;
    }
    afterChange(before);
}

void AnnotationViewModel::setZoom(double zoom) {
    const Shown before = shown();
    setZoomScale(std::clamp(zoom, kMinZoom, kMaxZoom), ZoomOption::custom, true);
    afterChange(before);
}

void AnnotationViewModel::zoomBy(double factor) {
    setZoom(m_editor->zoomScale * factor);
}

void AnnotationViewModel::pinch(double magnification) {
    const Shown before = shown();
    setZoomScale(std::clamp(m_editor->initialZoomScale * magnification, kMinZoom, kMaxZoom),
                 ZoomOption::custom, false);
    afterChange(before);
}

void AnnotationViewModel::pinchBy(double factor) {
    const Shown before = shown();
    setZoomScale(std::clamp(m_editor->zoomScale * factor, kMinZoom, kMaxZoom), ZoomOption::custom,
                 false);
    afterChange(before);
}

QList<AnnotationViewModel::ZoomMenuItem> AnnotationViewModel::zoomMenu() const {
    QList<ZoomMenuItem> out;
    for (ZoomOption option : allCases<ZoomOption>()) {
        if (option != ZoomOption::custom)
            out << ZoomMenuItem{option, rawValue(option)};
        else if (m_editor->selectedZoomOption == ZoomOption::custom)
            out << ZoomMenuItem{option, editortexts::customZoomItem(
                                            static_cast<qint64>(m_editor->zoomScale * 100))};
    }
    return out;
}

QString AnnotationViewModel::zoomLabel() const {
    for (const ZoomMenuItem& item : zoomMenu())
        if (item.option == m_editor->selectedZoomOption)
            return item.text;
    return {};
}

void AnnotationViewModel::zoomToActualSize() {
    const Shown before = shown();
    setZoomScale(1.0, ZoomOption::one, true);
    afterChange(before);
}

void AnnotationViewModel::zoomIn() {
    const Shown before = shown();
    setZoomScale(std::min(m_editor->zoomScale + kZoomStep, kMaxZoom), ZoomOption::custom, true);
    afterChange(before);
}

void AnnotationViewModel::zoomOut() {
    const Shown before = shown();
    setZoomScale(std::max(m_editor->zoomScale - kZoomStep, kMinZoom), ZoomOption::custom, true);
    afterChange(before);
}

QString AnnotationViewModel::snappingHelp() const {
    return QString::fromUtf8(snappingEnabled() ? editortexts::snappingOnHelp
                                               : editortexts::snappingOffHelp);
}

void AnnotationViewModel::toggleSnapping() {
    m_editor->setSnappingEnabled(!m_editor->snappingEnabled());
    Q_EMIT snappingChanged();
    Q_EMIT changed();
}

void AnnotationViewModel::pinchEnded() {
    m_editor->initialZoomScale = m_editor->zoomScale;
}

void AnnotationViewModel::setPadding(double padding) {
    const Shown before = shown();
    EditorState& e = *m_editor;
    e.backgroundPadding = padding;
    if (e.selectedBackground)
        e.setSavedBackgroundPadding(static_cast<qint64>(std::trunc(padding)));
    if (e.selectedZoomOption == ZoomOption::fit)
        computeFitZoom();
    afterChange(before);
}

void AnnotationViewModel::followStoredBackdrop() {
    EditorState& e = *m_editor;
    if (e.selectedBackground != GradientType::customWallpaper ||
        !e.defaults().stringForKey(SettingsKeys::customWallpaperURL).isEmpty())
        return;
    const Shown before = shown();
    e.backgroundPadding = 0;
    e.backgroundCornerRadius = 0;
    e.selectedBackground.reset();
    afterChange(before);
}

void AnnotationViewModel::doubleClick(QPointF point) {
    const Shown before = shown();
    const auto& views = itemViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->hitShape().contains(point)) {
            (*it)->doubleClick();
            break;
        }
    afterChange(before);
}

void AnnotationViewModel::editText(const QUuid& id, const QString& text) {
    const Shown before = shown();
    if (ShapeAnnotation* item = m_editor->annotation(id)) {
        item->textContent = text;
        // The frame rule: a box that tracks its text grows with it while it is edited.
        if (item->shape == Tool::text && item->textFrameTracksContent)
            TextAnnotationPlacementMetrics::fitTextAnnotationFrame(
                *item, m_editor->editingTextAnnotationID != id, m_editor->originalImageSize);
    }
    m_viewsStale = true;
    afterChange(before);
}

void AnnotationViewModel::finishTextEditing() {
    EditorState& e = *m_editor;
    if (!e.editingTextAnnotationID)
        return;
    // The frame rule once the edit is over: a box that tracks its text fits it, shrinking too.
    if (ShapeAnnotation* item = e.annotation(*e.editingTextAnnotationID))
        if (item->shape == Tool::text && item->textFrameTracksContent)
            TextAnnotationPlacementMetrics::fitTextAnnotationFrame(*item, true,
                                                                   e.originalImageSize);
    endTextEditing(e);
    m_viewsStale = true;
}

void AnnotationViewModel::hover(std::optional<QPointF> point) {
    if (m_gesture.kind != Gesture::Kind::none)
        return;
    const bool crop = m_editor->selectedTool == Tool::crop;
    m_crop->hover(crop ? point : std::nullopt);
    bool taken = crop;
    const auto& views = itemViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (!taken && point && (*it)->hitShape().contains(*point)) {
            (*it)->hover(point);
            taken = true;
        } else {
            (*it)->hover(std::nullopt);
        }
    }
}

bool AnnotationViewModel::showsCanvasCrosshair() const {
    const EditorState& e = *m_editor;
    return !e.selectedAnnotationID && isDrawingTool(e.selectedTool);
}

// Canvas input.

const std::vector<std::unique_ptr<AnnotationItemController>>& AnnotationViewModel::itemViews() {
    if (m_viewsStale && m_gesture.kind != Gesture::Kind::item) {
        m_views.clear();
        EditorState& e = *m_editor;
        const CanvasLayers layers = canvasLayers(e.annotations);
        const CanvasSnapInputs snapping = canvasSnapInputs(e);
        for (const auto* list :
             {&layers.below, &layers.effectsAbove, &layers.othersAbove, &layers.highlights})
            for (const ShapeAnnotation& item : *list) {
                AnnotationItemView input = annotationItemView(e, item, snapping);
                input.canvasToViewScale = e.zoomScale;
                input.onActiveGuidesChange = [this](const QList<CanvasSnapLine>& g) {
                    m_editor->activeCanvasGuides = g;
                };
                m_views.push_back(makeItemController(std::move(input)));
            }
        // The magnifiers' source reticles take their drags in front of every item.
        for (const ShapeAnnotation& item : e.annotations) {
            if (item.isHidden || item.shape != Tool::magnify)
                continue;
            AnnotationItemView input = annotationItemView(e, item);
            input.canvasToViewScale = e.zoomScale;
            m_views.push_back(std::make_unique<LoupeSourceReticleView>(
                std::move(input), LoupeReticleRole::interaction, true));
        }
        m_viewsStale = false;
    }
    return m_views;
}

void AnnotationViewModel::press(QPointF point, GestureModifiers modifiers) {
    Q_UNUSED(modifiers);
    EditorState& e = *m_editor;
    if (e.autoRedactBusy || m_gesture.kind != Gesture::Kind::none)
        return;
    const Shown before = shown();
    m_gesture = Gesture{.start = point, .last = point};
    if (e.selectedTool == Tool::crop) {
        if (m_crop->hitTest(point)) {
            m_gesture.kind = Gesture::Kind::crop;
            m_crop->press(point);
        }
    } else {
        // While nothing is selected the canvas gesture of a drawing, text or marker tool comes
        // first: a drag draws over the items and a tap places over them; a click of a drawing
        // tool on an item selects that item.
        const bool selection = e.selectedAnnotationID || e.editingTextAnnotationID;
        const bool canvasGesture =
            !selection && (isDrawingTool(e.selectedTool) || e.selectedTool == Tool::text ||
                           e.selectedTool == Tool::enumeration);
        const auto& views = itemViews();
        for (auto it = views.rbegin(); it != views.rend(); ++it) {
            if (!(*it)->hitShape().contains(point))
                continue;
            if (canvasGesture) {
                m_gesture.clicked = (*it)->annotation().id;
                break;
            }
            if ((*it)->press(point)) {
                m_gesture.kind = Gesture::Kind::item;
                m_gesture.item = it->get();
                break;
            }
        }
        if (m_gesture.kind == Gesture::Kind::none) {
            if (!canvasGesture)
                m_gesture.kind = Gesture::Kind::background;
            else if (isDrawingTool(e.selectedTool))
                m_gesture.kind = Gesture::Kind::drawing;
            else if (e.selectedTool == Tool::text)
                m_gesture.kind = Gesture::Kind::textTap;
            else
                m_gesture.kind = Gesture::Kind::markerTap;
        }
    }
    afterChange(before);
}

void AnnotationViewModel::move(QPointF point, GestureModifiers modifiers) {
    if (m_gesture.kind == Gesture::Kind::none)
        return;
    const Shown before = shown();
    const QPointF translation = point - m_gesture.start;
    switch (m_gesture.kind) {
    case Gesture::Kind::crop:
        m_crop->drag(m_editor->originalImageSize, translation);
        break;
    case Gesture::Kind::item:
        m_gesture.item->drag(translation, modifiers);
        break;
    case Gesture::Kind::drawing:
        // The drag begins once the pointer has moved 2 points from the press.
        if (!m_gesture.started && length(translation) < 2)
            break;
        m_gesture.started = true;
        drawingChanged(point, modifiers);
        break;
    default:
        break;
    }
    m_gesture.last = point;
    afterChange(before);
}

void AnnotationViewModel::release(QPointF point, GestureModifiers modifiers) {
    if (m_gesture.kind == Gesture::Kind::none)
        return;
    if (point != m_gesture.last)
        move(point, modifiers);
    const Shown before = shown();
    const Gesture g = m_gesture;
    m_gesture = Gesture{};
    const double travelled = length(point - g.start);
    EditorState& e = *m_editor;
    switch (g.kind) {
    case Gesture::Kind::crop:
        m_crop->release();
        break;
    case Gesture::Kind::item:
        g.item->release();
        break;
    case Gesture::Kind::drawing:
        if (g.started)
            drawingEnded(modifiers);
        else if (g.clicked)
            if (const ShapeAnnotation* item = e.annotation(*g.clicked))
                selectAnnotation(e, *item);
        break;
    case Gesture::Kind::textTap:
        if (travelled < 8)
            textTap(g.start);
        break;
    case Gesture::Kind::markerTap:
        if (travelled < 8)
            markerTap(g.start);
        break;
    case Gesture::Kind::background:
        // A click on empty canvas ends the editing and drops the selection; the tool stays.
        if (e.editingTextAnnotationID)
            finishTextEditing();
        e.selectedAnnotationID.reset();
        break;
    case Gesture::Kind::none:
        break;
    }
    m_viewsStale = true;
    afterChange(before);
}

void AnnotationViewModel::cancel() {
    if (m_gesture.kind == Gesture::Kind::none)
        return;
    const Shown before = shown();
    const Gesture g = m_gesture;
    m_gesture = Gesture{};
    switch (g.kind) {
    case Gesture::Kind::crop:
        m_crop->release();
        break;
    case Gesture::Kind::item:
        g.item->release();
        break;
    default:
        break;
    }
    // A drawing without its release commits nothing.
    m_editor->currentDrawing.reset();
    m_editor->activeCanvasGuides.clear();
    m_viewsStale = true;
    afterChange(before);
}

ShapeAnnotation AnnotationViewModel::newAnnotation(Tool shape) const {
    const EditorState& e = *m_editor;
    ShapeAnnotation a;
    a.shape = shape;
    a.textFrameTracksContent = true;
    a.shadow = e.defaultShadow;
    switch (shape) {
    case Tool::text:
        a.lineWidth = e.defaultLineWidth;
        a.borderColor = e.defaultBorderColor;
        a.fillEnabled = e.defaultFillEnabled;
        a.fillColor = e.defaultFillColor;
        a.textContent = e.defaultText;
        a.textSize = e.defaultTextSize;
        a.fontFamily = e.defaultFontFamily;
        a.fontBold = e.defaultFontBold;
        a.fontItalic = e.defaultFontItalic;
        a.fontUnderline = e.defaultFontUnderline;
        a.textAlignment = e.defaultTextAlignment;
        a.textVerticalAlignment = e.defaultTextVerticalAlignment;
        a.textBackgroundEnabled = e.defaultTextBackgroundEnabled;
        a.textBackgroundColor = e.defaultTextBackgroundColor;
        a.hasBorder = e.defaultHasBorder;
        break;
    case Tool::enumeration:
        a.size = {44, 44};
        a.lineWidth = 2;
        a.borderColor = colors::red;
        a.fillEnabled = true;
        a.fillColor = e.defaultEnumerationFillColor;
        a.enumerationNumber = e.enumerationNextNumber;
        break;
    case Tool::pen:
        a.lineWidth = e.defaultLineWidth;
        a.borderColor = e.defaultBorderColor;
        a.hasBorder = e.defaultHasBorder;
        break;
    case Tool::marker:
        a.lineWidth = 24;
        a.borderColor = e.defaultMarkerColor;
        a.shadow = 0;
        break;
    default:
        a.lineWidth = shape == Tool::stamp ? 5 : e.defaultLineWidth;
        a.borderColor = e.defaultBorderColor;
        a.fillEnabled = e.defaultFillEnabled;
        a.fillColor = e.defaultFillColor;
        a.pixelation = e.defaultPixelation;
        a.magnification = e.defaultMagnification;
        if (shape == Tool::highlight)
            a.highlightShape = e.defaultHighlightShape;
        a.stamp = e.defaultStamp;
        a.hasBorder = e.defaultHasBorder;
        if (shape == Tool::arrow) {
            a.showsArrowhead = e.defaultShowsArrowhead;
            a.tailArrowhead = e.defaultTailArrowhead;
            a.tipArrowhead = e.defaultTipArrowhead;
        }
        if (shape == Tool::rectangle)
            a.showsRectangleCross = e.defaultShowsRectangleCross;
        break;
    }
    return a;
}

void AnnotationViewModel::drawingChanged(QPointF q, GestureModifiers modifiers) {
    EditorState& e = *m_editor;
    const double W = e.originalImageSize.width();
    const double H = e.originalImageSize.height();
    const auto clamp = [W, H](QPointF p) {
        return QPointF(std::min(W, std::max(p.x(), 0.0)), std::min(H, std::max(p.y(), 0.0)));
    };
    const Tool tool = e.selectedTool;
    const bool stroke = tool == Tool::pen || tool == Tool::marker;
    if (!e.currentDrawing) {
        // The drawing starts where the pointer was pressed, not where the first motion arrived.
        const QPointF s = m_gesture.start;
        e.selectedAnnotationID.reset();
        ShapeAnnotation a = newAnnotation(tool);
        a.origin = stroke ? clamp(s) : s;
        a.size = {0, 0};
        if (stroke)
            a.penPoints = QList<QPointF>{s};
        e.currentDrawing = a;
    }
    ShapeAnnotation& a = *e.currentDrawing;
    if (stroke) {
        if (a.penPoints)
            a.penPoints->append(clamp(q));
        return;
    }
    const QPointF s = a.origin;
    QPointF end = q;
    if (modifiers.ctrl) {
        e.activeCanvasGuides.clear();
    } else {
        const QRectF r(std::min(q.x(), s.x()), std::min(q.y(), s.y()), std::abs(q.x() - s.x()),
                       std::abs(q.y() - s.y()));
        const AnnotationSnapping::SnapResult snapped = AnnotationSnapping::snapDraggedPoint(
            q, s, a.id, editorSnapTargets(e), editorCanvasGuides(e), r, a.strokeOutset(),
            e.originalImageSize, e.zoomScale, e.snappingEnabled());
        e.activeCanvasGuides = snapped.activeGuides;
        end = snapped.point;
    }
    const QPointF d = end - s;
    if (tool == Tool::arrow && modifiers.shift) {
        a.size = std::abs(d.x()) >= std::abs(d.y()) ? QSizeF(d.x(), 0) : QSizeF(0, d.y());
    } else if (tool == Tool::magnify || tool == Tool::stamp ||
               ((tool == Tool::rectangle || tool == Tool::circle) && modifiers.shift)) {
        const double m = std::min(std::abs(d.x()), std::abs(d.y()));
        a.size = QSizeF(d.x() < 0 ? -m : m, d.y() < 0 ? -m : m);
    } else {
        a.size = QSizeF(d.x(), d.y());
    }
}

void AnnotationViewModel::drawingEnded(GestureModifiers modifiers) {
    EditorState& e = *m_editor;
    if (e.currentDrawing) {
        ShapeAnnotation a = *e.currentDrawing;
        bool commit = false;
        if (a.shape == Tool::pen || a.shape == Tool::marker) {
            commit = a.penPoints && a.penPoints->size() >= 3;
        } else if (std::abs(a.size.width()) < 10 && std::abs(a.size.height()) < 10) {
            commit = false;
        } else {
            commit = true;
            if (a.shape != Tool::arrow) {
                const QPointF o = a.origin;
                const double w = a.size.width();
                const double h = a.size.height();
                a.origin = QPointF(std::min(o.x(), o.x() + w), std::min(o.y(), o.y() + h));
                a.size = QSizeF(std::abs(w), std::abs(h));
            }
        }
        if (commit) {
            e.pushUndoSnapshot();
            e.annotations.append(a);
            e.selectedAnnotationID = a.id;
        }
    }
    e.currentDrawing.reset();
    e.activeCanvasGuides.clear();
    if (modifiers.alt)
        e.selectedAnnotationID.reset();
}

void AnnotationViewModel::textTap(QPointF p) {
    EditorState& e = *m_editor;
    const double W = e.originalImageSize.width();
    const double H = e.originalImageSize.height();
    const QSizeF measured = TextAnnotationPlacementMetrics::measureTextAnnotationSize(
        e.defaultText, e.defaultFontFamily, e.defaultFontBold, e.defaultFontItalic,
        e.defaultTextSize, std::max(W - 8, 1.0), H, e.defaultLineWidth, e.defaultHasBorder);
    const QSizeF size(std::min(W, measured.width()), std::min(H, measured.height()));
    ShapeAnnotation a = newAnnotation(Tool::text);
    a.size = size;
    a.origin = QPointF(std::min(std::max(W - size.width(), 0.0), std::max(p.x(), 0.0)),
                       std::min(std::max(H - size.height(), 0.0), std::max(p.y(), 0.0)));
    e.pushUndoSnapshot();
    e.annotations.append(a);
    const Tool previous = e.selectedTool;
    e.selectedTool = Tool::text;
    e.selectTool(previous);
    e.selectedAnnotationID = a.id;
    e.selectAllOnTextEdit = true;
    e.setEditingTextAnnotationID(a.id);
}

void AnnotationViewModel::markerTap(QPointF p) {
    EditorState& e = *m_editor;
    const double W = e.originalImageSize.width();
    const double H = e.originalImageSize.height();
    ShapeAnnotation a = newAnnotation(Tool::enumeration);
    a.origin = QPointF(std::min(std::max(W - 44, 0.0), std::max(p.x() - 22, 0.0)),
                       std::min(std::max(H - 44, 0.0), std::max(p.y() - 22, 0.0)));
    e.pushUndoSnapshot();
    e.annotations.append(a);
    const Tool previous = e.selectedTool;
    e.selectedTool = Tool::enumeration;
    e.selectTool(previous);
    e.selectedAnnotationID = a.id;
    e.enumerationNextNumber = e.enumerationNextNumber < 99 ? e.enumerationNextNumber + 1 : 1;
    if (const std::optional<QString> hex = hexStringFromColor(e.defaultEnumerationFillColor))
        e.defaults().setString(SettingsKeys::enumFillColor, *hex);
}

// Edits from outside the canvas.

void AnnotationViewModel::refitChangedTexts(const QList<ShapeAnnotation>& before) {
    EditorState& e = *m_editor;
    // What the text box's size depends on.
    const auto layout = [](const ShapeAnnotation& a) {
        return std::tuple(a.textContent, a.textSize, a.fontFamily, a.fontBold, a.fontItalic,
                          a.textAlignment, a.hasBorder, a.lineWidth);
    };
    for (ShapeAnnotation& a : e.annotations) {
        if (a.shape != Tool::text || !a.textFrameTracksContent)
            continue;
        const auto old = std::find_if(before.begin(), before.end(),
                                      [&a](const ShapeAnnotation& b) { return b.id == a.id; });
        if (old != before.end() && layout(*old) != layout(a))
            TextAnnotationPlacementMetrics::fitTextAnnotationFrame(
                a, e.editingTextAnnotationID != a.id, e.originalImageSize);
    }
}

void AnnotationViewModel::edit(const std::function<void(EditorState&)>& change) {
    const Shown before = shown();
    change(*m_editor);
    refitChangedTexts(before.annotations);
    afterChange(before);
    // A change of a default alone shows nowhere on the canvas; the inspector still follows it.
    Q_EMIT changed();
}

// Upload.

void AnnotationViewModel::upload() {
    if (!uploadEnabled())
        return;
    std::optional<QImage> rendered = renderAnnotatedImage(*m_editor, true);
    if (!rendered)
        return;
    m_uploading = true;
    Q_EMIT uploadEnabledChanged();
    Q_EMIT changed();
    std::weak_ptr<bool> alive = m_alive;
    QPointer<AnnotationViewModel> self(this);
    m_upload(*rendered, [alive, self](bool started) {
        if (alive.expired() || !self)
            return;
        if (started) {
            Q_EMIT self->closeRequested();
            return;
        }
        self->m_uploading = false;
        Q_EMIT self->uploadEnabledChanged();
        Q_EMIT self->changed();
    });
}

// Change tracking.

QRectF AnnotationViewModel::itemBox(const ShapeAnnotation& item) {
    QRectF r = QRectF(item.origin, item.size).normalized();
    if (item.penPoints && !item.penPoints->isEmpty()) {
        double x0 = item.penPoints->first().x(), x1 = x0;
        double y0 = item.penPoints->first().y(), y1 = y0;
        for (QPointF p : *item.penPoints) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        r = r.united(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    }
    // The stroke, the shadow (blurred by its radius, offset downwards) and the selection glow
    // with the handles outside the frame.
    const double margin = std::max(item.lineWidth, 0.0) + item.shadow * 3 + 16;
    return r.adjusted(-margin, -margin, margin, margin);
}

AnnotationViewModel::Shown AnnotationViewModel::shown() const {
    const EditorState& e = *m_editor;
    return Shown{e.selectedTool,
                 e.zoomScale,
                 e.selectedZoomOption,
                 e.autoRedactBusy,
                 e.viewHasLoaded,
                 uploadEnabled(),
                 e.annotations,
                 e.currentDrawing,
                 e.selectedAnnotationID,
                 e.editingTextAnnotationID,
                 e.activeCanvasGuides,
                 e.selectedBackground,
                 e.cropRect,
                 e.undoStack.size(),
                 e.redoStack.size(),
                 e.autoRedactCustomSheet.has_value(),
                 e.customBackgroundFileImporterVisible,
                 e.backgroundPadding,
                 e.backgroundCornerRadius,
                 e.backgroundInnerCornerRadius};
}

void AnnotationViewModel::afterChange(const Shown& before) {
    EditorState& e = *m_editor;
    const Shown now = shown();
    bool any = false;
    if (before.tool != now.tool || before.background != now.background) {
        Q_EMIT toolChanged();
        Q_EMIT toolbarChanged();
        // The crop frame and its dimming come and go with the crop tool, handles with the
        // pointer: the whole canvas is drawn anew.
        if (before.tool != now.tool)
            Q_EMIT dirty(QRectF(QPointF(0, 0), e.originalImageSize));
        any = true;
    }
    // A fitted zoom follows what it fits: the inspector showing or hiding, the backdrop and its
    // margin coming, changing or going.
    if (e.selectedZoomOption == ZoomOption::fit && !m_editorSize.isEmpty() &&
        ((before.tool == Tool::pointer) != (now.tool == Tool::pointer) ||
         before.background != now.background || before.padding != now.padding))
        computeFitZoom();
    if (before.zoom != e.zoomScale || before.option != e.selectedZoomOption) {
        Q_EMIT zoomChanged();
        Q_EMIT dirty(QRectF(QPointF(0, 0), e.originalImageSize));
        any = true;
    }
    if (before.busy != now.busy) {
        Q_EMIT busyChanged();
        any = true;
    }
    if (before.loaded != now.loaded) {
        Q_EMIT loadedChanged();
        Q_EMIT dirty(QRectF(QPointF(0, 0), e.originalImageSize));
        any = true;
    }
    if (before.uploadEnabled != now.uploadEnabled) {
        Q_EMIT uploadEnabledChanged();
        any = true;
    }
    const bool itemsChanged = !(before.annotations == now.annotations);
    if (itemsChanged) {
        m_viewsStale = true;
        // Every changed, added or removed item, before and after.
        QRectF box;
        const auto find = [](const QList<ShapeAnnotation>& list, const QUuid& id) {
            return std::find_if(list.begin(), list.end(),
                                [&id](const ShapeAnnotation& a) { return a.id == id; });
        };
        bool typedOnly = true; // only the text being edited changed, in the same frame
        for (const ShapeAnnotation& a : now.annotations) {
            const auto old = find(before.annotations, a.id);
            if (old == before.annotations.end()) {
                box = box.united(itemBox(a));
                typedOnly = false;
            } else if (!(*old == a)) {
                ShapeAnnotation retyped = *old;
                retyped.textContent = a.textContent;
                if (!(before.editing == a.id && now.editing == a.id && retyped == a)) {
                    box = box.united(itemBox(a)).united(itemBox(*old));
                    typedOnly = false;
                }
            }
        }
        typedOnly = typedOnly && before.annotations.size() == now.annotations.size();
        for (const ShapeAnnotation& a : before.annotations)
            if (find(now.annotations, a.id) == now.annotations.end())
                box = box.united(itemBox(a));
        // A reorder changes no item but the picture. Typing shows in the inline editor alone:
        // the canvas draws no text under it.
        if (box.isNull() && !typedOnly)
            box = QRectF(QPointF(0, 0), e.originalImageSize);
        // Effects read what lies under them, and highlights dim the whole canvas.
        bool wide = false;
        for (const auto* list : {&before.annotations, &now.annotations})
            for (const ShapeAnnotation& a : *list)
                wide = wide || a.shape == Tool::highlight || toolUsesEffectSource(a.shape);
        if (wide)
            Q_EMIT dirty(QRectF(QPointF(0, 0), e.originalImageSize));
        else if (!box.isNull())
            Q_EMIT dirty(box);
        observeAnnotations(e);
        any = true;
    }
    if (!(before.drawing == now.drawing)) {
        QRectF box;
        if (before.drawing)
            box = box.united(itemBox(*before.drawing));
        if (now.drawing)
            box = box.united(itemBox(*now.drawing));
        const bool wide = (before.drawing && before.drawing->shape == Tool::highlight) ||
                          (now.drawing && now.drawing->shape == Tool::highlight);
        Q_EMIT dirty(wide ? QRectF(QPointF(0, 0), e.originalImageSize) : box);
        any = true;
    }
    if (before.selected != now.selected || before.editing != now.editing) {
        m_viewsStale = true;
        for (const auto& id : {before.selected, now.selected})
            if (id)
                if (const ShapeAnnotation* a = e.annotation(*id))
                    Q_EMIT dirty(itemBox(*a));
        any = true;
    }
    if (before.padding != now.padding || before.cornerRadius != now.cornerRadius ||
        before.innerCornerRadius != now.innerCornerRadius) {
        // The frame around the picture changed: the canvas takes its new size.
        Q_EMIT dirty(QRectF(QPointF(0, 0), e.originalImageSize));
        any = true;
    }
    if (!(before.guides == now.guides) || before.crop != now.crop ||
        before.background != now.background) {
        Q_EMIT dirty(QRectF(QPointF(0, 0), e.originalImageSize));
        any = true;
    }
    if (before.undo != now.undo || before.redo != now.redo)
        any = true;
    if (before.customRuleSheet != now.customRuleSheet ||
        before.wallpaperImporter != now.wallpaperImporter) {
        Q_EMIT sheetsChanged();
        any = true;
    }
    if (any)
        Q_EMIT changed();
}

} // namespace sv
