#pragma once

// The sheets of the older connection pane, each a dialog of the kit over the pane's sheet
// window model: the edit sheet (provider tabs and the form of the edited type), the Azure,
// Google Drive and cloud account sheets, the test, shortcut, rename, export and import sheets.
// Rejecting a sheet (Escape, Cancel) cancels it in the model; its confirming button only asks the
// model, which ends the sheet when it accepts (a refused form keeps it open).

#include <QString>

class QWidget;

namespace sv {

class DialogWindow;
class VXSettings_ServerViewController;

namespace legacysheets {

// A new dialog for the model's current sheet; null for none.
DialogWindow* create(VXSettings_ServerViewController* model, QWidget* parent);
// A form of the model ("scp", "s3", ...): each control bound both ways to its field.
QWidget* form(VXSettings_ServerViewController* model, const QString& name, QWidget* parent);

} // namespace legacysheets
} // namespace sv
