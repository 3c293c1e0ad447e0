#include "app/ui/WelcomeWindow.h"

#include "app/VXAppController.h"
#include "app/VXAppDelegate.h"

#include <QApplication>
#include <QHBoxLayout>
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
                       "popover or menu, and the link lands on your clipboard.</p>"
                       "<p>Continue to set up the first connection.</p>"),
        this);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    auto* row = new QHBoxLayout;
    auto* guide = new QPushButton(QStringLiteral("User Guide"), this);
    guide->setObjectName(QStringLiteral("userGuide"));
    connect(guide, &QPushButton::clicked, this, [] {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            delegate->openUrl(VXAppController::helpURL());
    });
    row->addWidget(guide);
    row->addStretch(1);
    auto* next = new QPushButton(QStringLiteral("Continue"), this);
    next->setObjectName(QStringLiteral("continueSetup"));
    next->setDefault(true);
    // Continue opens the connection wizard and closes the welcome.
    connect(next, &QPushButton::clicked, this, [this] {
        if (VXAppDelegate* delegate = VXAppDelegate::shared())
            delegate->openWizardWindow(false);
        close();
    });
    row->addWidget(next);
    layout->addLayout(row);
    resize(460, 360);
}

} // namespace sv
