#pragma once

// A document window that the platform's close key (Ctrl+W) closes, as its close button does,
// wherever the focus is inside it. Everything else is the document window's.

#include "platform/ui/DocumentWindow.h"

class QAction;

namespace sv {

class ClosingWindow : public DocumentWindow {
    Q_OBJECT
public:
    explicit ClosingWindow(WindowModel* model, QWidget* parent = nullptr);

    QAction* closeAction() const { return m_close; }

protected:
    // The key reaches the window when no shortcut took it (the window not yet active).
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* m_close;
};

} // namespace sv
