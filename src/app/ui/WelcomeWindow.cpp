#include "app/ui/WelcomeWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sv {

WelcomeWindow::WelcomeWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Welcome to Skyvessel"));
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* text = new QLabel(
        QStringLiteral("<h2>Welcome to Skyvessel</h2>"
                       "<p>Skyvessel lives in your panel's tray. Upload a file or what you copied from its "
                       "menu, and the link lands on your clipboard.</p>"
                       "<p>Connections are added with <code>svtool connections add</code> until the connection "
                       "window arrives.</p>"),
        this);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    auto* close = new QPushButton(QStringLiteral("Continue"), this);
    close->setObjectName(QStringLiteral("continueSetup"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close);
    resize(460, 360);
}

} // namespace sv
