#include "popover/ui/SmallViews.h"

#include "platform/ui/ElidedLabel.h"
#include "platform/ui/MenuBuilder.h"
#include "platform/ui/TextStyle.h"
#include "popover/PopoverLook.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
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

PyramidView::PyramidView(QWidget* parent)
    : QWidget(parent) {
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
    pyramid::drawCanvas1(painter, QRectF(rect()), pyramid::Resizing::AspectFit, m_colour,
                         devicePixel(this));
}

PopupBackgroundView::PopupBackgroundView(QWidget* parent)
    : QWidget(parent) {
    setAutoFillBackground(false);
}

QColor PopupBackgroundView::headerColour(const QPalette& palette, bool dark) {
    return dark ? palette.color(QPalette::Base) : palette.color(QPalette::Window);
}

void PopupBackgroundView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), headerColour(palette(), isDark(this)));
    QPen border(popoverlook::colour(popoverlook::Colour::popupBorderColor, isDark(this)),
                devicePixel(this));
    painter.setPen(border);
    painter.drawRect(QRectF(rect()).adjusted(0, 0, -devicePixel(this), -devicePixel(this)));
}

VXWhiteRoundCornerView::VXWhiteRoundCornerView(QWidget* parent, double radius)
    : QWidget(parent)
    , m_radius(radius) {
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

VXOpaqueGrayView::VXOpaqueGrayView(QWidget* parent)
    : QWidget(parent) {}

void VXOpaqueGrayView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QWidget* top = window();
    painter.fillRect(event->rect(), top->palette().color(QPalette::Window));
}

VXNoEventsTextView::VXNoEventsTextView(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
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

VXHeaderBarView::VXHeaderBarView(QWidget* parent)
    : QWidget(parent)
    , m_image(new QLabel(this)) {
    setObjectName(QStringLiteral("headerBar"));
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setScaledContents(true);
    // Stretched to the bar: the picture's own width (668 pixels) must not widen the popover once
    // it is loaded.
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
    setFixedHeight(3);
}

void VXHeaderBarView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_image->pixmap().isNull())
        m_image->setPixmap(QPixmap(QStringLiteral(":/popover/Skyvessel-Head-Bar.png")));
}

} // namespace sv
