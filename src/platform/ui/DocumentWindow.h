#pragma once

// The kit's document window: a main window (tool bars, a central view) bound to a WindowModel.
// Its title follows the model, its first size comes from the model (see WindowFrame), its
// geometry is kept when it closes, and the model's closeRequested() closes it. Escape belongs to
// its content: a document window does not close on it.

#include "platform/ui/WindowFrame.h"

#include <QMainWindow>

class QToolBar;

namespace sv {

class WindowModel;

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(WindowModel* model, QWidget* parent = nullptr);

    WindowModel* windowModel() const { return m_model; }
    WindowFrame& frame() { return m_frame; }

    void setVisible(bool visible) override;

protected:
    // A minimum size kept within 90 % of the screen.
    void applyMinimumSize(QSize minimum);
    // A fixed tool bar named "toolbar" whose items after this call stand at its trailing end.
    QToolBar* addTrailingToolBar();

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WindowModel* m_model;
    WindowFrame m_frame;
};

} // namespace sv
