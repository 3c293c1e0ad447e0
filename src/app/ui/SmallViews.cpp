#include "app/ui/SmallViews.h"

#include "popover/PopoverLook.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/TextStyle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace sv {

namespace {

bool isDark(const QWidget* w) {
    return w->palette().color(QPalette::Window).lightness() < 128;
}

double devicePixel(const QWidget* w) {
    return 1.0 / (w->devicePixelRatioF() > 0 ? w->devicePixelRatioF() : 1.0);
}

} // namespace

bool setAnimatedStringValue(QLabel* label, const QString& text) {
    static const char* const kTarget = "svAnimatedTarget";
    const QVariant pending = label->property(kTarget);
    if ((pending.isValid() ? pending.toString() : label->text()) == text)
        return false;
    label->setProperty(kTarget, text);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(label);
        label->setGraphicsEffect(effect);
    }
    auto* out = new QPropertyAnimation(effect, "opacity", label);
    out->setDuration(150);
    out->setStartValue(effect->opacity());
    out->setEndValue(0.0);
    out->setEasingCurve(QEasingCurve::OutQuad);
    QObject::connect(out, &QPropertyAnimation::finished, label, [label, effect] {
        const QVariant target = label->property(kTarget);
        if (!target.isValid())
            return;
        label->setText(target.toString());
        label->setProperty(kTarget, QVariant());
        auto* in = new QPropertyAnimation(effect, "opacity", label);
        in->setDuration(150);
        in->setStartValue(0.0);
        in->setEndValue(1.0);
        in->setEasingCurve(QEasingCurve::InQuad);
        in->start(QAbstractAnimation::DeleteWhenStopped);
    });
    out->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

PyramidView::PyramidView(QWidget* parent) : QWidget(parent) {
    setFixedSize(35, 15);
    setAttribute(Qt::WA_TranslucentBackground);
    m_colour = PopupBackgroundView::headerColour(palette(), isDark(this));
}

void PyramidView::setPointsDown(bool down) {
    m_down = down;
    update();
}

void PyramidView::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

void PyramidView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_down) {
        painter.translate(0, height());
        painter.scale(1, -1);
    }
    pyramid::drawCanvas1(painter, QRectF(rect()), pyramid::Resizing::AspectFit, m_colour, devicePixel(this));
}

PopupBackgroundView::PopupBackgroundView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

QColor PopupBackgroundView::headerColour(const QPalette& palette, bool dark) {
    return dark ? palette.color(QPalette::Base) : palette.color(QPalette::Window);
}

void PopupBackgroundView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), headerColour(palette(), isDark(this)));
    QPen border(popoverlook::colour(popoverlook::Colour::popupBorderColor, isDark(this)), devicePixel(this));
    painter.setPen(border);
    painter.drawRect(QRectF(rect()).adjusted(0, 0, -devicePixel(this), -devicePixel(this)));
}

VXWhiteRoundCornerView::VXWhiteRoundCornerView(QWidget* parent, double radius) : QWidget(parent), m_radius(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void VXWhiteRoundCornerView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(event->rect()), m_radius, m_radius);
    painter.fillPath(path, Qt::white);
    drawBorder(painter, event->rect());
}

VXOpaqueGrayView::VXOpaqueGrayView(QWidget* parent) : QWidget(parent) {}

void VXOpaqueGrayView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QWidget* top = window();
    painter.fillRect(event->rect(), top->palette().color(QPalette::Window));
}

VXNoEventsTextView::VXNoEventsTextView(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AutoSelectTextField::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    selectAll();
    event->accept();
}

void VXScreenshotView::setImage(const QImage& image) {
    m_image = image;
    update();
}

void VXScreenshotView::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize filled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    QRect target(QPoint(0, 0), filled);
    target.moveCenter(rect().center());
    painter.setClipRect(rect());
    painter.drawImage(target, m_image);
}

VXRecentUploadView::VXRecentUploadView(RecentUploadTile tile, QWidget* parent)
    : QWidget(parent), m_tile(std::move(tile)) {
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("recentUpload"));
    // The row is as tall as its two lines, at rest and under the pointer alike.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    m_name = new ElidedLabel(m_tile.nameText(), this);
    m_name->setObjectName(QStringLiteral("filename"));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_name->setElideMode(Qt::ElideMiddle);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    text->addWidget(m_name);
    // One line for the time at rest and the connection under the pointer.
    m_secondary = new ElidedLabel(this);
    m_secondary->setObjectName(QStringLiteral("secondaryLine"));
    m_secondary->setAttribute(Qt::WA_TransparentForMouseEvents);
    makeSecondary(m_secondary);
    text->addWidget(m_secondary);
    row->addLayout(text, 1);
    m_copy = new QPushButton(RecentUploadTile::copyTitle(), this);
    m_copy->setObjectName(QStringLiteral("cpyButton"));
    m_copy->setEnabled(!m_tile.upload().url.isEmpty());
    // A hidden button keeps its room, so the texts do not move.
    QSizePolicy keep = m_copy->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_copy->setSizePolicy(keep);
    connect(m_copy, &QPushButton::clicked, this, [this] { Q_EMIT copyRequested(m_tile.upload().url); });
    row->addWidget(m_copy);
    applyLook();
}

void VXRecentUploadView::applyLook() {
    const RecentUploadLook look = m_tile.look();
    m_secondary->setText(m_tile.secondaryText());
    m_copy->setVisible(look.copyButton);
    update();
}

QString VXRecentUploadView::secondaryText() const {
    return m_secondary->text();
}

void VXRecentUploadView::enterEvent(QEnterEvent*) {
    m_tile.pointerEntered();
    applyLook();
}

void VXRecentUploadView::leaveEvent(QEvent*) {
    m_tile.pointerLeft();
    applyLook();
}

void VXRecentUploadView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (m_tile.mouseDown()) {
        QPointer<VXRecentUploadView> self(this);
        QTimer::singleShot(RecentUploadTile::kDragDelayMs, this, [self] {
            if (self && self->m_tile.dragStartDue())
                self->startDrag();
        });
    }
}

void VXRecentUploadView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_tile.mouseUp();
}

void VXRecentUploadView::startDrag() {
    const RecentUploadDrag content = m_tile.dragContent();
    auto* mime = new QMimeData;
    if (content.kind == RecentUploadDrag::Image) {
        mime->setImageData(content.image);
        mime->setUrls({QUrl(content.fileUrl)});
    } else if (content.kind == RecentUploadDrag::Text) {
        mime->setText(content.text);
    } else {
        delete mime;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The tile as it looks at rest.
    m_tile.pointerLeft();
    applyLook();
    drag->setPixmap(grab());
    m_tile.pointerEntered();
    applyLook();
    drag->exec(Qt::CopyAction);
    m_tile.mouseUp();
}

void VXRecentUploadView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu;
    if (m_tile.hasContextMenu()) {
        const QString link = m_tile.upload().url;
        menu.addAction(menus::actionText(RecentUploadTile::copyLinkTitle()), this,
                       [this, link] { Q_EMIT copyRequested(link); });
        menu.addAction(menus::actionText(RecentUploadTile::openLinkTitle()), this,
                       [this, link] { Q_EMIT openRequested(link); });
    }
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

void VXRecentUploadView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const auto which = m_tile.isActive() ? popoverlook::Colour::popupActiveBackgroundColor
                                         : popoverlook::Colour::popupBackgroundColor;
    painter.fillRect(event->rect(), popoverlook::colour(which, isDark(this)));
    painter.setPen(QPen(popoverlook::colour(popoverlook::Colour::popupSeparatorColor, isDark(this)), devicePixel(this)));
    painter.drawLine(QPointF(0, height() - devicePixel(this)), QPointF(width(), height() - devicePixel(this)));
}

} // namespace sv
