#pragma once

// The diagnostics window: the support summary with its copy button, and the log files, bound to
// DiagnosticsViewModel.

#include "platform/ui/DialogWindow.h"

namespace sv {

class DiagnosticsViewModel;

class DiagnosticsWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit DiagnosticsWindow(DiagnosticsViewModel* model, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    DiagnosticsViewModel* m_model;
};

} // namespace sv
