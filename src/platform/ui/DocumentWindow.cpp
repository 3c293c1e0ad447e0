#include "platform/ui/DocumentWindow.h"

#include "platform/WindowModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QScreen>
#include <QToolBar>

namespace sv {

DocumentWindow::DocumentWindow(WindowModel* model, QWidget* parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_frame(this, model) {
    if (!m_model->parent())
        m_model->setParent(this);
    setWindowTitle(m_model->windowTitle());
    connect(m_model, &WindowModel::windowTitleChanged, this,
            [this] { setWindowTitle(m_model->windowTitle()); });
    connect(m_model, &WindowModel::closeRequested, this, &QWidget::close);
}

bool DocumentWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    m_frame.noteEvent(event);
    return handled;
}

void DocumentWindow::setVisible(bool visible) {
    if (visible)
        m_frame.prepare();
    QMainWindow::setVisible(visible);
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
    m_frame.remember();
    QMainWindow::closeEvent(event);
}

void DocumentWindow::applyMinimumSize(QSize minimum) {
    if (const QScreen* screen = this->screen())
        minimum = minimum.boundedTo(screen->availableSize() * 0.9);
    setMinimumSize(minimum);
}

QToolBar* DocumentWindow::addTrailingToolBar() {
    QToolBar* bar = addToolBar(m_model->windowTitle());
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    auto* room = new QWidget(bar);
    room->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(room);
    return bar;
}

} // namespace sv
