#pragma once

// The "Create Access-Restricted URL" window: the widgets over CreateSafeViewModel. It shows the
// file of one history record, takes the password, the expiry day and time and the tracking
// choice (each set on the model as it is edited), and runs the model's request with the button
// disabled and a busy bar showing.

#include "links/CreateSafeViewModel.h"
#include "platform/ui/DialogWindow.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimeEdit;

namespace sv {

class ElidedLabel;

class CreateSafeWindow : public DialogWindow {
    Q_OBJECT
public:
    // The window of this model; `picture` is the record's preview or its file's icon.
    CreateSafeWindow(CreateSafeViewModel* model, const QImage& picture, QWidget* parent = nullptr);
    // `timePhrase`: when the record was uploaded, as a relative phrase ("2 hours ago").
    CreateSafeWindow(std::shared_ptr<Upload> upload, const QString& timePhrase, QWidget* parent = nullptr);

    CreateSafeViewModel& model() { return *m_model; }
    QLineEdit* filenameField() const { return m_filename; }
    QLineEdit* passwordField() const { return m_password; }
    QDateEdit* dateField() const { return m_date; }
    QTimeEdit* timeField() const { return m_time; }
    QCheckBox* trackingBox() const { return m_tracking; }
    QPushButton* createButton() const { return m_create; }
    QProgressBar* busyBar() const { return m_busy; }

private:
    CreateSafeViewModel* m_model;
    QLabel* m_icon = nullptr;
    QLineEdit* m_filename = nullptr;
    ElidedLabel* m_timestamp = nullptr;
    QLineEdit* m_password = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QCheckBox* m_tracking = nullptr;
    QProgressBar* m_busy = nullptr;
    QPushButton* m_create = nullptr;
};

} // namespace sv
