#include "app/ui/LargeTypeWindow.h"

#include "app/LargeTypeViewModel.h"
#include "platform/X11KeyWatch.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/WindowTranslucency.h"
#include "popover/DropMime.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace sv {

namespace {

QPointer<LargeTypeWindow>& shown() {
    static QPointer<LargeTypeWindow> window;
    return window;
}

} // namespace

LargeTypeWindow::LargeTypeWindow(LargeTypeViewModel* model, DropSink* drops, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_model(model)
    , m_drops(drops)
    , m_look(new WindowTranslucency(this)) {
    m_model->setParent(this);
    setObjectName(QStringLiteral("largeType"));
    setWindowTitle(m_model->windowTitle());
    connect(m_look, &WindowTranslucency::changed, this, &LargeTypeWindow::applyShape);
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(drops != nullptr);
    // The text is drawn on the window's own dark glass; a new link may need another height.
    connect(m_model, &LargeTypeViewModel::linkChanged, this, [this] {
        if (isVisible())
            centre();
        update();
    });
    resize(m_model->width(), LargeTypeViewModel::kHeight);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    connect(m_model, &LargeTypeViewModel::linkChanged, this, &LargeTypeWindow::restartTimer);
    connect(m_model, &WindowModel::closeRequested, this, &QWidget::close);
    restartTimer();
}

LargeTypeWindow::~LargeTypeWindow() {
    if (m_keyWatch)
        if (X11KeyWatch* keys = X11KeyWatch::shared())
            keys->unwatch(m_keyWatch);
}

void LargeTypeWindow::restartTimer() {
    if (m_model->milliseconds() > 0)
        m_timer->start(m_model->milliseconds());
}

LargeTypeWindow* LargeTypeWindow::current() {
    return shown().data();
}

LargeTypeWindow* LargeTypeWindow::show(const QString& url, int milliseconds, DropSink* drops) {
    if (LargeTypeWindow* window = shown().data(); window && window->isVisible()) {
        window->m_model->setLink(url);
        window->raise();
        return window;
    }
    auto* window = new LargeTypeWindow(new LargeTypeViewModel(url, milliseconds), drops);
    shown() = window;
    window->QWidget::show();
    window->raise();
    window->activateWindow();
    return window;
}

LargeTypeWindow::TextFit LargeTypeWindow::fit(const QString& text, const QFont& base, int width,
                                              int maxHeight) {
    TextFit out;
    out.font = base;
    out.height = LargeTypeViewModel::kHeight;
    const int room = std::max(1, width - 2 * kSideMargin);
    // The largest size that sets the whole text on one line.
    for (int points = LargeTypeViewModel::kPointSize; points >= kMinimumPointSize; --points) {
        out.font.setPointSize(points);
        if (QFontMetrics(out.font).horizontalAdvance(text) <= room)
            return out;
    }
    // Even the smallest is too wide: that size on as many lines as it takes.
    out.wraps = true;
    const QRect used =
        QFontMetrics(out.font).boundingRect(QRect(0, 0, room, 100000), Qt::TextWrapAnywhere, text);
    out.height = std::clamp(used.height() + 2 * kSideMargin, LargeTypeViewModel::kHeight,
                            std::max(LargeTypeViewModel::kHeight, maxHeight));
    return out;
}

void LargeTypeWindow::centre() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // At most 90 % of a screen narrower than the window, and as high as the text needs.
    const QRect area = screen->availableGeometry();
    const int width = std::min(m_model->width(), area.width() * 9 / 10);
    const TextFit text = fit(m_model->text(), font(), width, area.height() * 9 / 10);
    QRect frame(QPoint(), QSize(width, text.height));
    frame.moveCenter(screen->geometry().center());
    setGeometry(frame);
}

void LargeTypeWindow::showEvent(QShowEvent* event) {
    centre();
    QWidget::showEvent(event);
    // The first key pressed anywhere hides it; the key still goes where it was typed.
    X11KeyWatch* keys = X11KeyWatch::shared();
    if (keys && !m_keyWatch) {
        QPointer<LargeTypeWindow> self = this;
        m_keyWatch = keys->watch(X11KeyWatch::kAnyKey, [self] {
            if (self)
                self->close();
        });
    }
}

void LargeTypeWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_keyWatch)
        if (X11KeyWatch* keys = X11KeyWatch::shared())
            keys->unwatch(std::exchange(m_keyWatch, 0));
}

void LargeTypeWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyShape();
}

void LargeTypeWindow::applyShape() {
    // Unblended, the corners outside the rounded panel would show black: the window is cut to it.
    if (m_look->translucent()) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), LargeTypeViewModel::kRadius, LargeTypeViewModel::kRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void LargeTypeWindow::mousePressEvent(QMouseEvent*) {
    close();
}

void LargeTypeWindow::keyPressEvent(QKeyEvent*) {
    close();
}

void LargeTypeWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (m_drops && data && (data->hasUrls() || data->hasText()))
        event->acceptProposedAction();
}

void LargeTypeWindow::dropEvent(QDropEvent* event) {
    if (!m_drops || !event->mimeData())
        return;
    event->acceptProposedAction();
    droprouter::route(
        dropmime::input(*event->mimeData(), DropTarget::Zone, event->modifiers(), true), *m_drops);
}

void LargeTypeWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), LargeTypeViewModel::kRadius, LargeTypeViewModel::kRadius);
    // Dark glass over the desktop, or a solid panel of about its tone where nothing blends.
    painter.fillPath(path, m_look->translucent() ? QColor(0, 0, 0, 190) : QColor(24, 24, 24));
    // The text centred inside the side margins, in the size that fits it whole.
    const TextFit text = fit(m_model->text(), font(), width(), height());
    painter.setFont(text.font);
    painter.setPen(Qt::white);
    painter.setClipPath(path);
    painter.drawText(rect().adjusted(kSideMargin, 0, -kSideMargin, 0),
                     Qt::AlignCenter | (text.wraps ? Qt::TextWrapAnywhere : Qt::TextSingleLine),
                     m_model->text());
}

} // namespace sv
