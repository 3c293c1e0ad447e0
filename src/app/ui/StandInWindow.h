#pragma once

// A window whose real content comes with a later release, bound to StandInViewModel.

#include "platform/ui/DialogWindow.h"

namespace sv {

class StandInViewModel;

class StandInWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit StandInWindow(StandInViewModel* model, QWidget* parent = nullptr);
};

} // namespace sv
