#include "annotation/editor/ui/DragHandleView.h"

#include "annotation/editor/ExportRendering.h"
#include "annotation/editor/ExportTexts.h"
#include "platform/SymbolNames.h"
#include "platform/ui/SymbolIcons.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace sv {

namespace {
constexpr int kPreviewSide = 100;
}

DragHandleView::DragHandleView(std::function<QString()> fileProvider,
                               std::function<std::optional<QImage>()> annotatedImage,
                               QWidget* parent)
    : QWidget(parent)
    , m_fileProvider(std::move(fileProvider))
    , m_annotatedImage(std::move(annotatedImage)) {
    setObjectName(QStringLiteral("dragHandle"));
    setAccessibleName(exporttexts::drag());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    auto* symbol = new QLabel(this);
    const int side = fontMetrics().height();
    symbol->setPixmap(
        symbolicons::templateIcon(symbols::photo, palette().color(QPalette::WindowText), side)
            .pixmap(side, side));
    auto* text = new QLabel(exporttexts::drag(), this);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(text, 0, Qt::AlignVCenter);
    setCursor(Qt::OpenHandCursor);
    removeDragFilesAtExit();
}

void DragHandleView::postPreviewRefresh() {
    QTimer::singleShot(
        0, this, [this] { m_preview = m_annotatedImage ? m_annotatedImage() : std::nullopt; });
}

QMimeData* DragHandleView::makeDragData() {
    postPreviewRefresh();
    auto* data = new QMimeData;
    const QString path = m_fileProvider ? m_fileProvider() : QString();
    if (path.isEmpty())
        return data;
    data->setUrls({QUrl::fromLocalFile(path)});
    const QImage image(path);
    if (!image.isNull())
        data->setImageData(image);
    return data;
}

void DragHandleView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    postPreviewRefresh();
}

void DragHandleView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor plate = palette().color(QPalette::WindowText);
    plate.setAlphaF(0.1f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, plate);
}

void DragHandleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressAt = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void DragHandleView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressAt).manhattanLength() <
            QApplication::startDragDistance())
        return;
    m_pressed = false;
    const std::optional<QImage> preview = m_preview;
    QMimeData* data = makeDragData();
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (preview && !preview->isNull()) {
        const QSize side(kPreviewSide, kPreviewSide);
        QPixmap pixmap = QPixmap::fromImage(preview->scaled(
            side * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        drag->setPixmap(pixmap);
    }
    drag->exec(Qt::CopyAction);
}

} // namespace sv
