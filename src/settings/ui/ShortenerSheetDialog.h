#pragma once

// The set-up sheet of one URL shortener, built from the sheet's fields in ShortenerSheetsModel:
// line edits (credentials masked), check boxes and pop-ups, the test with its busy and success
// marks, the Dub sign-in button, the provider's and the help page, Cancel and Save.

#include "platform/ui/DialogWindow.h"

namespace sv {

class ShortenerSheetsModel;
class WindowModel;

class ShortenerSheetDialog : public DialogWindow {
    Q_OBJECT
public:
    // Shows the sheet `model` has open (ShortenerSheetsModel::open).
    ShortenerSheetDialog(ShortenerSheetsModel* model, QWidget* parent = nullptr);

protected:
    void reject() override;

private:
    ShortenerSheetsModel* m_model;
    bool m_ending = false;
};

} // namespace sv
