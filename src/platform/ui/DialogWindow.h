#pragma once

// The kit's dialog: a window bound to a WindowModel. Its title follows the model, its first size
// comes from the model (see WindowFrame), Escape rejects it, Enter presses the default button, its
// buttons sit in a QDialogButtonBox in the platform's order, and the model's closeRequested()
// closes it. It is not modal unless opened as a sheet (open()).

#include "platform/ui/WindowFrame.h"

#include <QDialog>

class QDialogButtonBox;
class QVBoxLayout;

namespace sv {

class WindowModel;

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit DialogWindow(WindowModel* model, QWidget* parent = nullptr);

    WindowModel* windowModel() const { return m_model; }
    WindowFrame& frame() { return m_frame; }
    // The window's column: its content goes here, the button box last.
    QVBoxLayout* contentLayout() const { return m_layout; }
    // The button box at the bottom, made on first use.
    QDialogButtonBox* buttonBox();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void done(int result) override;

private:
    WindowModel* m_model;
    WindowFrame m_frame;
    QVBoxLayout* m_layout;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace sv
