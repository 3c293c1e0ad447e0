#pragma once

// The About window: name, version, copyright, credits, and the acknowledgements, log-files and
// support-profile buttons, bound to AboutViewModel.

#include "platform/ui/DialogWindow.h"

namespace sv {

class AboutViewModel;

class AboutWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit AboutWindow(AboutViewModel* model, QWidget* parent = nullptr);

private:
    void showSupportPanel();

    AboutViewModel* m_model;
};

} // namespace sv
