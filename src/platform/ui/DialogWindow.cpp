#include "platform/ui/DialogWindow.h"

#include "platform/WindowModel.h"
#include "platform/ui/DialogButtonOrder.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QVBoxLayout>

namespace sv {

DialogWindow::DialogWindow(WindowModel* model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_frame(this, model)
    , m_layout(new QVBoxLayout(this)) {
    if (!m_model->parent())
        m_model->setParent(this);
    setWindowTitle(m_model->windowTitle());
    connect(m_model, &WindowModel::windowTitleChanged, this,
            [this] { setWindowTitle(m_model->windowTitle()); });
    connect(m_model, &WindowModel::closeRequested, this, &QDialog::close);
}

QDialogButtonBox* DialogWindow::buttonBox() {
    if (!m_buttons) {
        m_buttons = new QDialogButtonBox(this);
        m_buttons->setObjectName(QStringLiteral("buttons"));
        buttonorder::apply(m_buttons);
        m_layout->addWidget(m_buttons);
    }
    return m_buttons;
}

bool DialogWindow::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    m_frame.noteEvent(event);
    return handled;
}

void DialogWindow::setVisible(bool visible) {
    if (visible) {
        m_frame.prepare();
        m_frame.keepTextWhole();
    }
    QDialog::setVisible(visible);
}

void DialogWindow::done(int result) {
    m_frame.remember();
    QDialog::done(result);
}

} // namespace sv
