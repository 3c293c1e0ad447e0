#include "connections/wizard/ui/WizardWindow.h"

#include "connections/wizard/WizardWindowController.h"
#include "connections/wizard/ui/WizardPageWidgets.h"
#include "connections/wizard/ui/WizardPages.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>

namespace sv {

WizardWindow::WizardWindow(WizardWindowController* model, const QString& initialPage,
                           QWidget* parent)
    : DocumentWindow(model, parent)
    , m_model(model)
    , m_initialPage(initialPage) {
    setObjectName(QStringLiteral("WizardWindow"));
    connect(model, &WizardWindowController::pageChanged, this, &WizardWindow::showContent);
    connect(model, &WizardWindowController::centreRequested, this, &WizardWindow::centre);
    // Escape closes the window on its first page, the chooser; a connection page has its own
    // Escape (back to the chooser), so this one is off there.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escape->setContext(Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, this, &QWidget::close);
    showContent();
}

void WizardWindow::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        m_model->reset();
        if (!m_initialPage.isEmpty())
            m_model->showPage(std::exchange(m_initialPage, QString()));
    }
    DocumentWindow::showEvent(event);
}

void WizardWindow::showContent() {
    QWidget* widget = nullptr;
    if (m_model->chooser())
        widget = new WizardChooserPage(m_model->chooser(), this);
    else if (m_model->success())
        widget = new WizardSuccessPage(m_model->success(), this);
    else if (m_model->page())
        widget = WizardPageWidgets::create(m_model->pageIdentifier(), m_model->page(), this);
    if (!widget)
        widget = new QWidget(this);
    // The old widget may be the one whose click swapped the page: it goes on the next turn.
    if (QWidget* old = takeCentralWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_content = widget;
    setCentralWidget(widget);
    m_escape->setEnabled(m_model->chooser() != nullptr);
    // A page's first field takes the keys.
    if (auto* first = widget->findChild<QLineEdit*>())
        first->setFocus();
    else
        widget->setFocus();
}

void WizardWindow::centre() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || !isVisible())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace sv
