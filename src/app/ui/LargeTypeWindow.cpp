#include "app/ui/LargeTypeWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace sv {

LargeTypeWindow::LargeTypeWindow(const QString& url, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("largeType"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    auto* text = new QLabel(url, this);
    text->setObjectName(QStringLiteral("link"));
    QFont font = text->font();
    font.setPointSize(40);
    font.setBold(true);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("color: white"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
}

LargeTypeWindow* LargeTypeWindow::show(const QString& url, int milliseconds) {
    auto* window = new LargeTypeWindow(url);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->setMaximumWidth(area.width() * 9 / 10);
        window->adjustSize();
        QRect frame = window->frameGeometry();
        frame.moveCenter(area.center());
        window->move(frame.topLeft());
    }
    window->QWidget::show();
    window->raise();
    QTimer::singleShot(milliseconds, window, &QWidget::close);
    return window;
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
