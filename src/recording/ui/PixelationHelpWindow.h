#pragma once

// The help shown before the first pixelation window, with its Continue button.

#include "platform/ui/DialogWindow.h"

namespace sv {

class PixelationHelpModel;

class PixelationHelpWindow : public DialogWindow {
    Q_OBJECT
public:
    // Takes the model (its parent becomes this window).
    explicit PixelationHelpWindow(PixelationHelpModel* model, QWidget* parent = nullptr);
};

} // namespace sv
