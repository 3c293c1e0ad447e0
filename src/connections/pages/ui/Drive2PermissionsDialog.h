#pragma once

// The sharing sheet of the Google Drive page (Drive2PermissionsSheet): the kind of sharing,
// the address or domain for it, Cancel and Save.

#include "platform/ui/DialogWindow.h"

namespace sv {

class Drive2PermissionsSheet;

class Drive2PermissionsDialog : public DialogWindow {
    Q_OBJECT
public:
    explicit Drive2PermissionsDialog(Drive2PermissionsSheet* model, QWidget* parent = nullptr);
};

} // namespace sv
