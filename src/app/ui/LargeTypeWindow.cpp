#include "app/ui/LargeTypeWindow.h"

#include "app/LargeTypeViewModel.h"
#include "platform/ui/TextStyle.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace sv {

LargeTypeWindow::LargeTypeWindow(LargeTypeViewModel* model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_model(model) {
    m_model->setParent(this);
    setObjectName(QStringLiteral("largeType"));
    setWindowTitle(m_model->windowTitle());
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    auto* text = m_text = new QLabel(m_model->link(), this);
    text->setObjectName(QStringLiteral("link"));
    text->setTextFormat(Qt::PlainText);
    makeHeading(text, 3.6);
    // Light text on the window's own dark glass, whatever the theme.
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    text->setPalette(palette);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    connect(m_model, &WindowModel::closeRequested, this, &QWidget::close);
    if (m_model->milliseconds() > 0)
        QTimer::singleShot(m_model->milliseconds(), this, &QWidget::close);
}

LargeTypeWindow* LargeTypeWindow::show(const QString& url, int milliseconds) {
    auto* window = new LargeTypeWindow(new LargeTypeViewModel(url, milliseconds));
    window->QWidget::show();
    window->raise();
    return window;
}

void LargeTypeWindow::centre() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize most(area.width() * 9 / 10, area.height() * 9 / 10);
    const QMargins margins = layout()->contentsMargins();
    const int across = margins.left() + margins.right(), down = margins.top() + margins.bottom();
    // A wrapped label's own hint is not the height its text needs at a given width: ask for it.
    QSize needed;
    for (int step = 0; step < 12; ++step) {
        const int natural = QFontMetrics(m_text->font()).horizontalAdvance(m_text->text()) + across + 2;
        const int width = std::min(natural, most.width());
        needed = QSize(width, m_text->heightForWidth(width - across) + down);
        if (needed.height() <= most.height())
            break;
        QFont smaller = m_text->font();
        if (smaller.pointSizeF() > 0)
            smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
        else
            smaller.setPixelSize(std::max(1, static_cast<int>(smaller.pixelSize() * 0.85)));
        m_text->setFont(smaller);
    }
    resize(needed.boundedTo(most));
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void LargeTypeWindow::showEvent(QShowEvent* event) {
    centre();
    QWidget::showEvent(event);
}

void LargeTypeWindow::mousePressEvent(QMouseEvent*) {
    close();
}

void LargeTypeWindow::keyPressEvent(QKeyEvent*) {
    close();
}

void LargeTypeWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 18, 18);
    painter.fillPath(path, QColor(0, 0, 0, 190));
}

} // namespace sv
