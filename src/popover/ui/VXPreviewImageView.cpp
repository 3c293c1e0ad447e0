#include "popover/ui/VXPreviewImageView.h"

#include "platform/LocalImageFile.h"
#include "popover/PopoverLook.h"
#include "popover/PreviewPanel.h"
#include "popover/RecentUploadRowModel.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace sv {

namespace {

bool isDark(const QWidget* widget) {
    return widget->palette().color(QPalette::Window).lightness() < 128;
}

void drawFilled(QPainter& painter, const QImage& image, const QRectF& target) {
    const QRectF source = previewpanel::aspectFillSource(target.size(), QSizeF(image.size()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image, source);
}

} // namespace

PreviewPanelWindow::PreviewPanelWindow(const QImage& image, const QRect& frame, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_image(image)
    , m_imageFrame(frame) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("previewPanel"));
    resize(frame.x() * 2 + frame.width(), frame.height());
}

void PreviewPanelWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = isDark(this);
    painter.fillRect(rect(), popoverlook::colour(popoverlook::Colour::popupBackgroundColor, dark));
    if (!m_image.isNull())
        drawFilled(painter, m_image, QRectF(m_imageFrame));
    // One device pixel of border.
    const double border = 1.0 / std::max(1.0, devicePixelRatioF());
    painter.setPen(
        QPen(popoverlook::colour(popoverlook::Colour::popupSeparatorColor, dark), border));
    painter.drawRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2));
}

VXPreviewImageView::VXPreviewImageView(QWidget* parent)
    : QWidget(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(previewpanel::kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &VXPreviewImageView::openPopover);
    setMouseTracking(true);
}

VXPreviewImageView::~VXPreviewImageView() {
    closePopover();
}

void VXPreviewImageView::setImage(const QImage& image) {
    m_image = image;
    update();
}

void VXPreviewImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), 5, 5);
    painter.setClipPath(frame);
    if (m_image.isNull()) {
        painter.fillRect(rect(), QColor(211, 211, 211));
        return;
    }
    drawFilled(painter, m_image, QRectF(rect()));
}

void VXPreviewImageView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (m_timer.isActive() || m_fired)
        return;
    const QPoint inWindow = mapTo(window(), event->position().toPoint());
    if (!previewpanel::shouldShow(m_inPopoverRow, window()->height() - inWindow.y()))
        return;
    m_timer.start();
}

void VXPreviewImageView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    closePopover();
}

void VXPreviewImageView::closePopover() {
    m_timer.stop();
    m_fired = false;
    if (m_registry && m_panel)
        m_registry->removePreviewPopuover(m_panel);
    if (m_panel)
        m_panel->close();
    m_panel = nullptr;
}

void VXPreviewImageView::openPopover() {
    m_fired = true;
    if (!m_upload || m_upload->identifier.isEmpty() || !m_thumbnailPath)
        return;
    const QString path = m_thumbnailPath(m_upload->identifier);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QImage thumbnail = localimage::read(path).valueOr(QImage());
    const QRect frame =
        previewpanel::frameForThumbnail(thumbnail.isNull() ? QSize() : thumbnail.size());
    auto* panel = new PreviewPanelWindow(thumbnail, frame, nullptr);
    panel->setPalette(palette());
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    const double border = 1.0 / std::max(1.0, devicePixelRatioF());
    panel->move(previewpanel::panelOrigin(onScreen, panel->size(), m_small, border));
    panel->show();
    m_panel = panel;
    if (m_registry)
        m_registry->addPreviewPopuover(panel);
}

void VXPreviewImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    closePopover();
    m_fired = true;
    event->accept();
    if (m_upload && m_openUrl) {
        const QString link = RecentUploadRowModel::escapedLink(m_upload->url);
        if (!link.isEmpty())
            m_openUrl(link);
    }
}

void VXPreviewImageView::contextMenuEvent(QContextMenuEvent* event) {
    closePopover();
    // No menu of its own: the row's menu answers.
    event->ignore();
}

} // namespace sv
