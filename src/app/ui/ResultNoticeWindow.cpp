#include "app/ui/ResultNoticeWindow.h"

#include "app/ShellTexts.h"
#include "platform/BrowserService.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace sv {

namespace {

constexpr int kMargin = 12;
constexpr int kWidth = 360;

QList<QPointer<ResultNoticeWindow>>& shown() {
    static QList<QPointer<ResultNoticeWindow>> windows;
    windows.removeAll(nullptr);
    return windows;
}

} // namespace

ResultNoticeWindow::ResultNoticeWindow(const QString& title, const QString& body, const QString& link,
                                       QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("resultNotice"));
    setWindowTitle(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(4);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    if (!body.isEmpty()) {
        auto* text = new QLabel(body, this);
        text->setObjectName(QStringLiteral("body"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    if (!link.isEmpty()) {
        // The link as written, whatever it holds; a click opens it.
        auto* anchor = new QLabel(this);
        anchor->setObjectName(QStringLiteral("link"));
        anchor->setTextFormat(Qt::RichText);
        anchor->setWordWrap(true);
        anchor->setText(shelltexts::noticeLink(link));
        anchor->setAccessibleName(link);
        anchor->setToolTip(link);
        connect(anchor, &QLabel::linkActivated, this, [this, link] {
            (void)browser::openUrl(link);
            close();
        });
        layout->addWidget(anchor);
    }
    QTimer::singleShot(kMilliseconds, this, &QWidget::close);
}

ResultNoticeWindow* ResultNoticeWindow::show(const QString& title, const QString& body, const QString& link) {
    auto* window = new ResultNoticeWindow(title, body, link);
    window->adjustSize();
    window->place();
    shown().append(window);
    window->QWidget::show();
    return window;
}

void ResultNoticeWindow::place() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Under the ones still shown on this screen, wholly within its free area.
    int top = area.top() + kMargin;
    for (const QPointer<ResultNoticeWindow>& other : shown())
        if (other && other != this && other->isVisible() && area.intersects(other->frameGeometry()))
            top = std::max(top, other->frameGeometry().bottom() + 1 + kMargin / 2);
    top = std::min(top, std::max(area.top(), area.bottom() + 1 - height()));
    move(std::max(area.left(), area.right() + 1 - kMargin - width()), top);
}

void ResultNoticeWindow::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    close();
}

void ResultNoticeWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace sv
