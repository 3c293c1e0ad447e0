#pragma once

// The test sheet over a connection page: title, progress or result text, a check mark on
// success, a spinner and Cancel, bound to WizardTestViewController. Escape is Cancel.

#include <QDialog>
#include <QPointer>

namespace sv {

class WizardTestViewController;

class WizardTestSheet : public QDialog {
    Q_OBJECT
public:
    WizardTestSheet(WizardTestViewController* model, QWidget* parent);

protected:
    void reject() override;

private:
    QPointer<WizardTestViewController> m_model;
};

} // namespace sv
