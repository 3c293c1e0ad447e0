#pragma once

#include <QWidget>

namespace sv {

class WizardManageConnectionViewController;

// The widget of a page described by data; nullptr for any other page.
QWidget* makeFormPageWidget(WizardManageConnectionViewController* model, QWidget* parent);

} // namespace sv
