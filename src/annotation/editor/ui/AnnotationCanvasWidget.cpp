#include "annotation/editor/ui/AnnotationCanvasWidget.h"

#include "annotation/canvas/Backdrops.h"
#include "annotation/canvas/LayerPainting.h"
#include "annotation/canvas/TextAnnotationPlacementMetrics.h"
#include "annotation/canvas/ui/InlineTextEditorView.h"
#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/CanvasContent.h"
#include "annotation/editor/ExportRendering.h"
#include "annotation/items/CropOverlayView.h"
#include "annotation/items/EditableTextAnnotationView.h"
#include "annotation/items/ItemPainting.h"
#include "annotation/items/LoupeSourceReticleView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWheelEvent>
#include <cmath>

namespace sv {

namespace {

// The canvas whose widget receives the cursor stack's choice.
AnnotationCanvasWidget* g_cursorOwner = nullptr;

GestureModifiers keys(Qt::KeyboardModifiers m) {
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
            m.testFlag(Qt::AltModifier)};
}

} // namespace

AnnotationCanvasWidget::AnnotationCanvasWidget(AnnotationViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("annotationCanvas"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    connect(model, &AnnotationViewModel::dirty, this, [this](const QRectF& box) {
        update(QRectF(toWidget(box.topLeft()), toWidget(box.bottomRight()))
                   .toAlignedRect()
                   .adjusted(-2, -2, 2, 2));
    });
    connect(model, &AnnotationViewModel::zoomChanged, this, &AnnotationCanvasWidget::syncSize);
    connect(model, &AnnotationViewModel::changed, this, &AnnotationCanvasWidget::syncCrosshair);
    connect(model, &AnnotationViewModel::changed, this, &AnnotationCanvasWidget::syncTextEditor);
    connect(model, &AnnotationViewModel::changed, this, [this] {
        // The backdrop's padding frames the canvas.
        if (size() != framedSize())
            syncSize();
    });
    connect(model, &AnnotationViewModel::busyChanged, this, qOverload<>(&QWidget::update));
    connect(model, &AnnotationViewModel::loadedChanged, this, qOverload<>(&QWidget::update));
    syncSize();
}

AnnotationCanvasWidget::~AnnotationCanvasWidget() {
    if (g_cursorOwner == this) {
        AnnotationCursorManager::shared().setSink(nullptr);
        g_cursorOwner = nullptr;
    }
}

void AnnotationCanvasWidget::syncCrosshair() {
    if (m_inside && m_model->showsCanvasCrosshair())
        m_crosshair.hoverMove();
    else
        m_crosshair.hoverLeave();
}

void AnnotationCanvasWidget::enterEvent(QEnterEvent* event) {
    // Two editors may be open: the one under the pointer shows the cursors.
    AnnotationCursorManager::shared().setSink(this);
    g_cursorOwner = this;
    m_inside = true;
    syncCrosshair();
    QWidget::enterEvent(event);
}

void AnnotationCanvasWidget::leaveEvent(QEvent* event) {
    m_inside = false;
    m_model->hover(std::nullopt);
    m_crosshair.hoverLeave();
    QWidget::leaveEvent(event);
}

QPointF AnnotationCanvasWidget::canvasOffset() const {
    const double p = m_model->editor().backgroundPadding * m_model->zoom();
    return QPointF(p, p);
}

QPointF AnnotationCanvasWidget::toCanvas(QPointF p) const {
    const double z = m_model->zoom();
    p -= canvasOffset();
    return z > 0 ? p / z : p;
}

QPointF AnnotationCanvasWidget::toWidget(QPointF p) const {
    return p * m_model->zoom() + canvasOffset();
}

QSize AnnotationCanvasWidget::framedSize() const {
    const EditorState& e = m_model->editor();
    const double p = e.backgroundPadding;
    const QSizeF s =
        QSizeF(e.originalImageSize.width() + 2 * p, e.originalImageSize.height() + 2 * p) *
        m_model->zoom();
    return QSize(std::max(1, int(std::ceil(s.width()))), std::max(1, int(std::ceil(s.height()))));
}

void AnnotationCanvasWidget::syncSize() {
    setFixedSize(framedSize());
    update();
}

const QImage& AnnotationCanvasWidget::displayImage() {
    // Below half size a copy scaled once draws much faster than the full picture each time.
    const EditorState& e = m_model->editor();
    const double z = m_model->zoom() * devicePixelRatioF();
    if (z >= 0.5)
        return e.image;
    if (m_reducedZoom != z || m_reducedKey != e.image.cacheKey()) {
        m_reduced = e.image.scaled((QSizeF(e.image.size()) * z).toSize().expandedTo({1, 1}),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_reducedZoom = z;
        m_reducedKey = e.image.cacheKey();
    }
    return m_reduced;
}

void AnnotationCanvasWidget::paintEvent(QPaintEvent* event) {
    QElapsedTimer timer;
    timer.start();
    QPainter p(this);
    p.setClipRegion(event->region());
    p.fillRect(event->rect(), palette().color(QPalette::Window).darker(125)); // the margin
    EditorState& e = m_model->editor();
    const QSizeF canvas = e.originalImageSize;
    if (!m_model->loaded()) {
        // The spinner until the first zoom is chosen.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::WindowText), 3));
        const QRectF r(width() / 2.0 - 12, height() / 2.0 - 12, 24, 24);
        p.drawArc(r, 90 * 16, -270 * 16);
        return;
    }
    const double z = m_model->zoom();
    if (e.selectedBackground) {
        // The backdrop fills the framed box under the canvas, clipped to its corner radius.
        p.save();
        p.scale(z, z);
        const double pad = e.backgroundPadding;
        const QRectF framed(0, 0, canvas.width() + 2 * pad, canvas.height() + 2 * pad);
        QPainterPath clip;
        const double r = std::max(0.0, e.backgroundCornerRadius);
        clip.addRoundedRect(framed, r, r);
        p.setClipPath(clip, Qt::IntersectClip);
        p.setRenderHint(QPainter::Antialiasing);
        paintBackdrop(p, framed, *e.selectedBackground, backdropEnvironment(e));
        p.restore();
    }
    p.save();
    p.translate(canvasOffset());
    p.scale(z, z);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    {
        p.save();
        const double r = std::max(0.0, e.backgroundInnerCornerRadius);
        if (r > 0) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(QPointF(0, 0), canvas), r, r);
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipPath(clip, Qt::IntersectClip);
        }
        p.drawImage(QRectF(QPointF(0, 0), canvas), displayImage());
        p.restore();
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The magnifiers' source rings and leaders lie under every item.
    for (const ShapeAnnotation& a : e.annotations) {
        if (a.isHidden || a.shape != Tool::magnify)
            continue;
        AnnotationItemView v;
        v.annotation = Binding<ShapeAnnotation>::constant(a);
        v.canvasSize = canvas;
        v.isSelected = e.selectedAnnotationID == a.id;
        v.canvasToViewScale = z;
        v.onSelect = [] {};
        const LoupeSourceReticleView reticle(std::move(v), LoupeReticleRole::underlay, false);
        reticle.paint(p, reticle.drawContext());
    }
    const CanvasLayers layers = canvasLayers(e.annotations, e.currentDrawing);
    const auto& views = m_model->itemViews();
    const size_t underDim = size_t(layers.below.size() + layers.effectsAbove.size());
    for (size_t i = 0; i < views.size(); ++i) {
        if (i == underDim && layers.dim)
            paintHighlightDimMask(p, layers.highlights, canvas, e.highlightDim());
        views[i]->paint(p, views[i]->drawContext());
    }
    if (views.size() <= underDim && layers.dim)
        paintHighlightDimMask(p, layers.highlights, canvas, e.highlightDim());
    if (std::optional<AnnotationItemView> drawing = drawingItemView(e)) {
        const auto view = makeItemController(*drawing);
        view->paint(p, view->drawContext());
    }
    for (const CanvasSnapLine& guide : e.activeCanvasGuides)
        SnapGuideLineView::paint(p, guide, canvas, z);
    if (e.selectedTool == Tool::crop)
        m_model->cropOverlay()->paint(p, canvas);
    p.restore();
    if (m_model->busy()) {
        // The busy panel keeps its size on screen whatever the zoom.
        p.fillRect(rect(), QColor(0, 0, 0, 60));
        const QRectF panel(width() / 2.0 - 60, height() / 2.0 - 40, 120, 80);
        p.setBrush(palette().color(QPalette::Window));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(panel, 10, 10);
    }
    m_lastPaintMs = double(timer.nsecsElapsed()) / 1e6;
    Q_EMIT painted();
}

void AnnotationCanvasWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_model->press(toCanvas(event->position()), keys(event->modifiers()));
}

void AnnotationCanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_model->doubleClick(toCanvas(event->position()));
}

void AnnotationCanvasWidget::syncTextEditor() {
    EditorState& e = m_model->editor();
    const ShapeAnnotation* item =
        e.editingTextAnnotationID ? e.annotation(*e.editingTextAnnotationID) : nullptr;
    if (!item) {
        if (m_textEditor) {
            m_textEditor->coordinator().dismantle();
            m_textEditor->hide();
            m_textEditor->deleteLater();
            m_textEditor = nullptr;
            setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const double z = m_model->zoom();
    InlineTextEditorView::Value value{
        .text = item->textContent,
        .font = TextAnnotationPlacementMetrics::textAnnotationFont(
            item->fontFamily, item->textSize * z, item->fontBold, item->fontItalic),
        .textColor = item->borderColor.toQColor(),
        .alignment = item->textAlignment == TextAlignment::center     ? Qt::AlignHCenter
                     : item->textAlignment == TextAlignment::trailing ? Qt::AlignRight
                                                                      : Qt::AlignLeft,
        .onExitEditing =
            [model = QPointer<AnnotationViewModel>(m_model)] {
                if (model)
                    model->handleEscape();
            },
        .selectAllOnAppear = e.selectAllOnTextEdit,
        .hasBorder = item->hasBorder,
        .logicalLineWidth = item->lineWidth,
        .fontUnderline = item->fontUnderline,
    };
    if (!m_textEditor || m_editingID != item->id) {
        if (m_textEditor) {
            m_textEditor->coordinator().dismantle();
            m_textEditor->deleteLater();
        }
        m_editingID = item->id;
        e.selectAllOnTextEdit = false;
        const QUuid id = item->id;
        QPointer<AnnotationViewModel> model(m_model);
        m_textEditor = new InlineTextEditorView(
            value,
            [model, id] {
                const ShapeAnnotation* a = model ? model->editor().annotation(id) : nullptr;
                return a ? a->textContent : QString();
            },
            [model, id](const QString& text) {
                if (model)
                    model->editText(id, text);
            },
            this);
        m_textEditor->show();
    } else {
        m_textEditor->applyUpdate(value);
    }
    const QRectF box = EditableTextAnnotationView::editorRect(*item);
    const QRect geometry = QRectF(toWidget(box.topLeft()), box.size() * z).toAlignedRect();
    if (m_textEditor->geometry() != geometry)
        m_textEditor->setGeometry(geometry);
}

void AnnotationCanvasWidget::contextMenuEvent(QContextMenuEvent* event) {
    Q_EMIT contextMenuRequested(toCanvas(event->pos()), event->globalPos());
    event->accept();
}

void AnnotationCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        m_model->move(toCanvas(event->position()), keys(event->modifiers()));
    else
        m_model->hover(toCanvas(event->position()));
}

void AnnotationCanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_model->release(toCanvas(event->position()), keys(event->modifiers()));
}

void AnnotationCanvasWidget::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    m_model->zoomBy(std::pow(1.0015, event->angleDelta().y()));
    event->accept();
}

void AnnotationCanvasWidget::keyPressEvent(QKeyEvent* event) {
    // The arrow keys move the selected item; without one they scroll the canvas as usual.
    if (m_model->nudgeSelection(event->key(), keys(event->modifiers()))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AnnotationCanvasWidget::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_model->zoomBy(1 + gesture->value());
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            m_model->pinchEnded();
            return true;
        }
    }
    if (event->type() == QEvent::UngrabMouse)
        m_model->cancel(); // the grab went elsewhere: the drag ends without its release
    return QWidget::event(event);
}

} // namespace sv
