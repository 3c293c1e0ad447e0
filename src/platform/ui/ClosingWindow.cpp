#include "platform/ui/ClosingWindow.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>

namespace sv {

ClosingWindow::ClosingWindow(WindowModel* model, QWidget* parent)
    : DocumentWindow(model, parent)
    , m_close(new QAction(this)) {
    m_close->setObjectName(QStringLiteral("closeWindow"));
    m_close->setShortcuts(QKeySequence::Close);
    m_close->setShortcutContext(Qt::WindowShortcut);
    connect(m_close, &QAction::triggered, this, &QWidget::close);
    addAction(m_close);
}

void ClosingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Close)) {
        event->accept();
        close();
        return;
    }
    DocumentWindow::keyPressEvent(event);
}

} // namespace sv
