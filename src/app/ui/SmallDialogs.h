#pragma once

// Two small dialogs: the user survey and the explanation of the screen permission.

#include "platform/ui/DialogWindow.h"

namespace sv {

class SurveyViewModel;
class PrivacyCaptureViewModel;

class SurveyWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit SurveyWindow(SurveyViewModel* model, QWidget* parent = nullptr);
};

class PrivacyCaptureWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit PrivacyCaptureWindow(PrivacyCaptureViewModel* model, QWidget* parent = nullptr);
};

} // namespace sv
