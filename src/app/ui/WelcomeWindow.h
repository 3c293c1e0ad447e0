#pragma once

// The welcome window of the first start, bound to WelcomeViewModel.

#include "platform/ui/DialogWindow.h"

namespace sv {

class WelcomeViewModel;

class WelcomeWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit WelcomeWindow(WelcomeViewModel* model, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WelcomeViewModel* m_model;
};

} // namespace sv
