#pragma once

// The diagnostics window: the support summary with its copy button, and the log files.

#include <QWidget>

namespace sv {

class DiagnosticsViewModel;

class DiagnosticsWindow : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsWindow(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    DiagnosticsViewModel* m_model;
};

} // namespace sv
