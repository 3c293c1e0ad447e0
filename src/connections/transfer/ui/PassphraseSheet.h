#pragma once

// The passphrase sheet's widget: two masked fields, the hint, Export (the default button, enabled
// once both fields agree) and Cancel (also Escape).

#include "platform/ui/DialogWindow.h"

namespace sv {

class PassphraseSheetModel;

class PassphraseSheet : public DialogWindow {
    Q_OBJECT
public:
    explicit PassphraseSheet(PassphraseSheetModel* model, QWidget* parent = nullptr);

    // Makes the export flows ask through this sheet, shown over the window of that name.
    static void install();
};

} // namespace sv
