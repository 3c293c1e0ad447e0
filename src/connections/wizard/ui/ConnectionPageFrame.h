#pragma once

// The frame every connection page's widget shares: back button, provider title and subtitle,
// the page's form, and Help, the spinner, Cancel (editing sheets) and Test and Save at the
// bottom. Escape goes back to the chooser; the test sheet opens as a sheet of the page.

#include <QWidget>

class QFormLayout;
class QLabel;
class QPushButton;

namespace sv {

class WizardManageConnectionViewController;
class WizardTestViewController;

class ConnectionPageFrame : public QWidget {
    Q_OBJECT
public:
    ConnectionPageFrame(WizardManageConnectionViewController* model, const QString& subtitle,
                        QWidget* parent);

    QFormLayout* form() const { return m_form; }
    // The main button (Test and Save); a page without a test gives it its own action.
    QPushButton* mainButton() const { return m_mainButton; }
    WizardManageConnectionViewController* pageModel() const { return m_model; }

private:
    void openSheet(WizardTestViewController* sheet);

    WizardManageConnectionViewController* m_model;
    QFormLayout* m_form;
    QPushButton* m_mainButton = nullptr;
};

} // namespace sv
