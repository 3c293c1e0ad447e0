#pragma once

// The What's New window: the release's new features, "Get Started" and "Open Changelog".

#include "platform/ui/DialogWindow.h"

namespace sv {

class WhatsNewViewModel;

class WhatsNewWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit WhatsNewWindow(WhatsNewViewModel* model, QWidget* parent = nullptr);

private:
    WhatsNewViewModel* m_model;
};

} // namespace sv
