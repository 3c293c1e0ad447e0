#include "recording/ui/RecordingPixelateWindow.h"

#include "platform/ui/WindowTranslucency.h"
#include "recording/RecordingPixelateModel.h"

#include <QButtonGroup>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>

namespace sv {

RecordingPixelateWindow::RecordingPixelateWindow(RecordingPixelateModel* model, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_model(model)
    , m_look(new WindowTranslucency(this)) {
    setObjectName(QStringLiteral("recordingPixelate"));
    setWindowTitle(model->title());
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    if (!model->parent())
        model->setParent(this);

    m_tiers = new QWidget(this);
    m_tiers->setObjectName(QStringLiteral("pixelateStrength"));
    m_tiers->setFixedSize(180, 24);
    auto* row = new QHBoxLayout(m_tiers);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_tierGroup = new QButtonGroup(this);
    m_tierGroup->setExclusive(true);
    const QStringList labels = model->tierLabels();
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels.at(i), m_tiers);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        m_tierGroup->addButton(button, i);
        row->addWidget(button);
    }
    m_tierGroup->button(model->tier())->setChecked(true);
    connect(m_tierGroup, &QButtonGroup::idClicked, model, &RecordingPixelateModel::setTier);
    connect(model, &RecordingPixelateModel::tierChanged, this, [this] {
        if (QAbstractButton* b = m_tierGroup->button(m_model->tier()))
            b->setChecked(true);
    });

    m_close = new QPushButton(model->closeTitle(), this);
    m_close->setObjectName(QStringLiteral("pixelateClose"));
    m_close->setFixedSize(18, 18);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::ArrowCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; "
                                          "border-radius: 9px; background: rgba(0,0,0,102); }"));
    connect(m_close, &QPushButton::clicked, model, &RecordingPixelateModel::close);
    connect(model, &RecordingPixelateModel::closeRequested, this, &QWidget::close);
    connect(model, &RecordingPixelateModel::frameChanged, this,
            [this] { setGeometry(m_model->frame()); });
    connect(model, &RecordingPixelateModel::stateChanged, this,
            &RecordingPixelateWindow::applyState);
    setGeometry(model->frame());
    applyState();
}

void RecordingPixelateWindow::applyState() {
    const bool through = m_model->isClickThrough();
    if (testAttribute(Qt::WA_TransparentForMouseEvents) != through) {
        setAttribute(Qt::WA_TransparentForMouseEvents, through);
        const bool shown = isVisible();
        setWindowFlag(Qt::WindowTransparentForInput, through);
        if (shown)
            show();
    }
    m_tiers->setVisible(m_model->controlsVisible());
    m_close->setVisible(m_model->controlsVisible());
    setCursor(through ? Qt::ArrowCursor : Qt::OpenHandCursor);
    updateMask();
    update();
}

void RecordingPixelateWindow::updateMask() {
    // Only the outline and the controls take up the screen: what lies inside stays visible
    // (and the recorder pixelates it), with or without a compositor.
    const int border = m_model->isClickThrough() ? 1 : 2;
    QRegion shape =
        QRegion(rect()).subtracted(QRegion(rect().adjusted(border, border, -border, -border)));
    if (m_model->controlsVisible()) {
        shape += m_tiers->geometry();
        shape += m_close->geometry();
        const int side = RecordingPixelateModel::kHandle;
        shape += QRect(width() - side, height() - side, side, side);
    } else if (!m_model->isClickThrough()) {
        // The hover must still reach the window: a faint inner band takes the mouse.
        shape += QRegion(rect()).subtracted(QRegion(rect().adjusted(12, 12, -12, -12)));
    }
    setMask(shape);
}

void RecordingPixelateWindow::placeControls() {
    m_tiers->move((width() - m_tiers->width()) / 2, (height() - m_tiers->height()) / 2);
    m_close->move(8, 8);
}

void RecordingPixelateWindow::resizeEvent(QResizeEvent*) {
    placeControls();
    updateMask();
    if (m_model->frame() != geometry())
        m_model->setFrame(geometry());
}

void RecordingPixelateWindow::showEvent(QShowEvent* event) {
    // The screen as it is before the window first maps: what its tint lies over where nothing
    // blends (a later showing, after a change of its flags, would find the window's own hole).
    if (!m_look->hasScreenPicture())
        m_look->takeScreenPicture();
    QWidget::showEvent(event);
}

// Moved by the window manager or the user: the recorder's rectangle follows.
void RecordingPixelateWindow::moveEvent(QMoveEvent*) {
    if (m_model->frame() != geometry())
        m_model->setFrame(geometry());
}

void RecordingPixelateWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_look->translucent())
        m_look->drawScreenPicture(painter, rect());
    const QColor accent = palette().color(QPalette::Highlight);
    if (m_model->isClickThrough()) {
        // Only a thin border shows: the recorder pixelates the rectangle, border included.
        painter.setPen(QPen(accent, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.fillRect(rect(), QColor(128, 128, 128, 90));
    painter.setPen(QPen(accent, 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
    if (m_model->controlsVisible()) {
        QColor handle = accent;
        handle.setAlphaF(0.4);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(handle);
        const int side = RecordingPixelateModel::kHandle;
        painter.drawRoundedRect(QRect(width() - side, height() - side, side, side), 3, 3);
    }
}

void RecordingPixelateWindow::enterEvent(QEnterEvent*) {
    m_model->setHovering(true);
}
void RecordingPixelateWindow::leaveEvent(QEvent*) {
    m_model->setHovering(false);
}

void RecordingPixelateWindow::mousePressEvent(QMouseEvent* event) {
    m_model->mousePressed(event->globalPosition().toPoint(), event->position().toPoint());
}

void RecordingPixelateWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const int side = RecordingPixelateModel::kHandle;
    if (!(event->buttons() & Qt::LeftButton)) {
        setCursor(p.x() >= width() - side && p.y() >= height() - side ? Qt::SizeHorCursor
                                                                      : Qt::OpenHandCursor);
        return;
    }
    m_model->mouseDragged(event->globalPosition().toPoint());
}

void RecordingPixelateWindow::mouseReleaseEvent(QMouseEvent*) {
    m_model->mouseReleased();
}

} // namespace sv
