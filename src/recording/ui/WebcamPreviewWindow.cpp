#include "recording/ui/WebcamPreviewWindow.h"

#include "platform/ui/Bindings.h"
#include "recording/RecordingWindowModels.h"

#include <QMouseEvent>
#include <QPainter>

namespace sv {

namespace {
constexpr int kSpinnerSpokes = 12;
} // namespace

WebcamPreviewWindow::WebcamPreviewWindow(WebcamPreviewModel* model, QWidget* parent)
    // Above the selection overlays, which the window manager does not stack.
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::Tool)
    , m_model(model) {
    setObjectName(QStringLiteral("webcam-preview"));
    model->setParent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(model->windowTitle());
    setMinimumSize(WebcamPreviewModel::minimumSize());
    setMaximumSize(WebcamPreviewModel::maximumSize());
    resize(model->initialSize());
    setAutoFillBackground(true);
    bindProperty(this, model, &WebcamPreviewModel::positionChanged, [this] {
        if (!m_model->position().isNull())
            move(m_model->position());
    });
    m_spin.setInterval(80);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % kSpinnerSpokes;
        update(WebcamPreviewModel::spinnerRect());
    });
    bindProperty(this, model, &WebcamPreviewModel::frameChanged, [this] {
        if (m_model->spinning())
            m_spin.start();
        else
            m_spin.stop();
        update();
    });
    connect(model, &WindowModel::closeRequested, this, &QWidget::close);
}

void WebcamPreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void WebcamPreviewWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void WebcamPreviewWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage frame = m_model->frame();
    if (frame.isNull()) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = WebcamPreviewModel::spinnerRect();
        p.translate(r.center());
        QColor colour = palette().color(QPalette::WindowText);
        for (int i = 0; i < kSpinnerSpokes; ++i) {
            const int age = (m_spinStep - i + kSpinnerSpokes) % kSpinnerSpokes;
            colour.setAlphaF(1.0 - age / double(kSpinnerSpokes));
            p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -r.height() / 4), QPointF(0, -r.height() / 2 + 1.5));
            p.rotate(-360.0 / kSpinnerSpokes);
        }
        return;
    }
    // Filled: the picture keeps its shape and its middle shows.
    const QSizeF fill = QSizeF(frame.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - fill.width()) / 2, (height() - fill.height()) / 2), fill);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame);
}

void WebcamPreviewWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - pos();
}

void WebcamPreviewWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        m_model->setPosition(event->globalPosition().toPoint() - m_dragOffset);
}

} // namespace sv
