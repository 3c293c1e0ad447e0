#pragma once

// The licence-agreement window: the agreement, Agree and Disagree. Closing it any other way (its
// close button, Escape) asks, as Disagree does, whether to quit.

#include "platform/ui/DialogWindow.h"

namespace sv {

class EulaViewModel;

class EulaWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit EulaWindow(EulaViewModel* model, QWidget* parent = nullptr);

    void reject() override;

private:
    EulaViewModel* m_model;
};

} // namespace sv
