#include "platform/ui/DocumentWindow.h"

#include "platform/WindowModel.h"

#include <QCloseEvent>

namespace sv {

DocumentWindow::DocumentWindow(WindowModel* model, QWidget* parent)
    : QMainWindow(parent), m_model(model), m_frame(this, model) {
    if (!m_model->parent())
        m_model->setParent(this);
    setWindowTitle(m_model->windowTitle());
    connect(m_model, &WindowModel::windowTitleChanged, this,
            [this] { setWindowTitle(m_model->windowTitle()); });
    connect(m_model, &WindowModel::closeRequested, this, &QWidget::close);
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

} // namespace sv
