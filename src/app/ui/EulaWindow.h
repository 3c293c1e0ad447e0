#pragma once

// The licence-agreement window: the agreement, Agree and Disagree. It cannot be closed but by
// its buttons.

#include <QWidget>

namespace sv {

class EulaViewModel;

class EulaWindow : public QWidget {
    Q_OBJECT
public:
    explicit EulaWindow(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    EulaViewModel* m_model;
    bool m_closing = false;
};

} // namespace sv
