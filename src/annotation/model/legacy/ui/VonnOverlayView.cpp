#include "annotation/model/legacy/ui/VonnOverlayView.h"

#include "annotation/items/AnnotationEffects.h"
#include "annotation/model/legacy/LegacyAnnotationTexts.h"
#include "annotation/model/legacy/LegacyAnnotationViewModel.h"

#include <QDrag>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace sv {

namespace {

// A 16 × 16 double-headed diagonal arrow, hot spot in the middle.
QCursor diagonalCursor(bool rising) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (!rising) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPainterPath arrow;
    arrow.moveTo(1, 15);
    arrow.lineTo(1, 9);
    arrow.lineTo(3.5, 11.5);
    arrow.lineTo(11.5, 3.5);
    arrow.lineTo(9, 1);
    arrow.lineTo(15, 1);
    arrow.lineTo(15, 7);
    arrow.lineTo(12.5, 4.5);
    arrow.lineTo(4.5, 12.5);
    arrow.lineTo(7, 15);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.end();
    return QCursor(QPixmap::fromImage(image), 8, 8);
}

QColor overlayColour(bool selected, double alpha) {
    QColor c = selected ? QColor(255, 0, 0) : QColor(0, 0, 255);
    c.setAlphaF(alpha);
    return c;
}

} // namespace

const QCursor& VonnOverlayView::northEastSouthWestResizeCursor() {
    static const QCursor cursor = diagonalCursor(true);
    return cursor;
}

const QCursor& VonnOverlayView::northWestSouthEastResizeCursor() {
    static const QCursor cursor = diagonalCursor(false);
    return cursor;
}

VonnOverlayView::VonnOverlayView(LegacyAnnotationViewModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("imageView"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    connect(model, &LegacyAnnotationViewModel::imageChanged, this,
            &VonnOverlayView::pictureChanged);
    connect(model, &LegacyAnnotationViewModel::annotationsChanged, this,
            &VonnOverlayView::pictureChanged);
    connect(model, &LegacyAnnotationViewModel::overlaysChanged, this, [this] { update(); });
    connect(model, &LegacyAnnotationViewModel::toolChanged, this, [this] {
        m_pressed = false;
        update();
    });
    pictureChanged();
}

void VonnOverlayView::pictureChanged() {
    m_shown = m_model->imageWithOptions();
    m_patches.clear();
    update();
}

QRectF VonnOverlayView::imageRect() const {
    const QImage& image = m_model->image();
    if (image.isNull())
        return {};
    // Zoomed to fit, never enlarged, in device-independent pixels.
    const double dpr = devicePixelRatioF();
    QSizeF size = QSizeF(image.size()) / dpr;
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QPointF VonnOverlayView::pixelPoint(QPointF p) const {
    const QRectF r = imageRect();
    if (r.isEmpty())
        return {};
    const QSize image = m_model->image().size();
    return QPointF((p.x() - r.x()) * image.width() / r.width(),
                   (p.y() - r.y()) * image.height() / r.height());
}

QPointF VonnOverlayView::imagePoint(QPointF p) const {
    const QPointF pixel = pixelPoint(p);
    return QPointF(pixel.x(), m_model->image().height() - pixel.y());
}

QImage VonnOverlayView::patch(const QRectF& rect, int tool) {
    const QString key = overlayRectString(rect) + QString::number(tool);
    if (const auto it = m_patches.constFind(key); it != m_patches.constEnd())
        return *it;
    const QSize size = m_shown.size();
    const QRect p = QRect(int(std::lround(rect.x())),
                          int(std::lround(size.height() - rect.y() - rect.height())),
                          int(std::lround(rect.width())), int(std::lround(rect.height())))
                        .intersected(QRect(QPoint(0, 0), size));
    QImage out;
    if (!p.isEmpty())
        out = tool ? AnnotationEffects::pixelate(m_shown, p, 10)
                   : AnnotationEffects::boxBlur(m_shown, p, 25);
    m_patches.insert(key, out);
    return out;
}

void VonnOverlayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRectF target = imageRect();
    if (m_shown.isNull() || target.isEmpty())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_shown);
    const QSize size = m_shown.size();
    const double sx = target.width() / size.width(), sy = target.height() / size.height();
    // Image rectangles (origin bottom-left) to widget rectangles.
    const auto toWidget = [&](const QRectF& r) {
        return QRectF(target.x() + r.x() * sx,
                      target.y() + (size.height() - r.y() - r.height()) * sy, r.width() * sx,
                      r.height() * sy);
    };
    VonnOverlayRules& rules = m_model->overlay();
    if (rules.overlayShown()) {
        for (const VonnOverlayRules::Layer& layer : rules.layers()) {
            const QRectF r = toWidget(layer.frame);
            if (layer.done) {
                const QImage piece = patch(layer.frame, layer.tool);
                if (!piece.isNull())
                    p.drawImage(r, piece);
                if (layer.selected) {
                    p.setPen(QPen(overlayColour(true, 1), 1, Qt::DashLine));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(r);
                }
            } else {
                p.setPen(QPen(overlayColour(layer.selected, 1), rules.overlayBorderWidth()));
                p.setBrush(overlayColour(layer.selected, 0.5));
                p.drawRect(r);
            }
        }
    }
    if (!m_pressed)
        return;
    const QRectF dragged = QRectF(
        target.x() + m_pressPixel.x() * sx, target.y() + m_pressPixel.y() * sy,
        (m_currentPixel.x() - m_pressPixel.x()) * sx, (m_currentPixel.y() - m_pressPixel.y()) * sy);
    if (m_model->toolMode() == LegacyAnnotationViewModel::toolModeSelect) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawRect(dragged.normalized());
    } else if (m_model->toolMode() == LegacyAnnotationViewModel::toolModeAnnotate) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::red, m_model->strokeWidth() * sx));
        p.setBrush(Qt::NoBrush);
        switch (m_model->annotationType()) {
        case LegacyAnnotationViewModel::oval:
            p.drawEllipse(dragged.normalized());
            break;
        case LegacyAnnotationViewModel::arrow:
            p.drawLine(dragged.topLeft(), dragged.bottomRight());
            break;
        default:
            p.drawRect(dragged.normalized());
            break;
        }
    }
}

void VonnOverlayView::updateCursor(QPointF widgetPoint) {
    using C = VonnOverlayRules::Cursor;
    if (m_model->toolMode() != LegacyAnnotationViewModel::toolModeNone) {
        setCursor(Qt::CrossCursor);
        return;
    }
    if (m_model->overlay().isCursorMode) {
        setCursor(imageRect().contains(widgetPoint) ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return;
    }
    switch (m_model->overlay().cursorAt(imagePoint(widgetPoint))) {
    case C::arrow:
        setCursor(Qt::ArrowCursor);
        break;
    case C::crosshair:
        setCursor(Qt::CrossCursor);
        break;
    case C::openHand:
        setCursor(Qt::OpenHandCursor);
        break;
    case C::closedHand:
        setCursor(Qt::ClosedHandCursor);
        break;
    case C::northEastSouthWest:
        setCursor(northEastSouthWestResizeCursor());
        break;
    case C::northWestSouthEast:
        setCursor(northWestSouthEastResizeCursor());
        break;
    }
}

void VonnOverlayView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPointF at = event->position();
    if (event->button() != Qt::LeftButton)
        return;
    const int mode = m_model->toolMode();
    if (mode != LegacyAnnotationViewModel::toolModeNone) {
        m_pressed = imageRect().contains(at);
        m_pressPixel = m_currentPixel = pixelPoint(at);
        update();
        return;
    }
    if (!m_model->overlay().mouseDown(imagePoint(at)) || !imageRect().contains(at))
        return;
    // The pointer tool: the finished picture leaves as a private file.
    const QString path = m_model->dragOutFile();
    if (path.isEmpty() || m_model->overlay().abortDrag())
        return;
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(path)});
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(
        m_shown.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->exec(Qt::CopyAction);
}

void VonnOverlayView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (m_pressed) {
        m_currentPixel = pixelPoint(at);
        const QSize size = m_model->image().size();
        m_currentPixel.setX(std::clamp(m_currentPixel.x(), 0.0, double(size.width())));
        m_currentPixel.setY(std::clamp(m_currentPixel.y(), 0.0, double(size.height())));
        update();
    } else if (event->buttons() & Qt::LeftButton) {
        if (m_model->overlay().mouseDragged(imagePoint(at)))
            update();
    }
    updateCursor(at);
}

void VonnOverlayView::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (event->button() == Qt::RightButton) {
        m_model->overlay().rightMouseUp(imagePoint(at));
        update();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (m_pressed) {
        m_pressed = false;
        const QPointF from = m_pressPixel, to = m_currentPixel;
        if (m_model->toolMode() == LegacyAnnotationViewModel::toolModeSelect) {
            m_model->setCropSelection(QRectF(from, to));
        } else if (m_model->annotationType() == LegacyAnnotationViewModel::text) {
            bool ok = false;
            const QString text = QInputDialog::getText(
                this, legacyannotationtexts::textPromptTitle(), legacyannotationtexts::textPrompt(),
                QLineEdit::Normal, QString(), &ok);
            if (ok)
                m_model->addAnnotation(from, to, text);
        } else {
            m_model->addAnnotation(from, to);
        }
        update();
        return;
    }
    int modifiers = VonnOverlayRules::noModifier;
    if (event->modifiers() & Qt::ShiftModifier)
        modifiers |= VonnOverlayRules::shift;
    if (event->modifiers() & Qt::ControlModifier)
        modifiers |= VonnOverlayRules::control;
    if (event->modifiers() & Qt::AltModifier)
        modifiers |= VonnOverlayRules::alternate;
    m_model->overlay().mouseUp(imagePoint(at), modifiers, 1);
    update();
    updateCursor(at);
}

void VonnOverlayView::keyReleaseEvent(QKeyEvent* event) {
    using K = VonnOverlayRules::Key;
    std::optional<K> key;
    switch (event->key()) {
    case Qt::Key_Left:
        key = K::left;
        break;
    case Qt::Key_Right:
        key = K::right;
        break;
    case Qt::Key_Down:
        key = K::down;
        break;
    case Qt::Key_Up:
        key = K::up;
        break;
    default:
        break;
    }
    if (key && m_model->overlay().keyUp(*key))
        update();
    QWidget::keyReleaseEvent(event);
}

} // namespace sv
