#pragma once

// The About window: name, version, copyright, credits, the maker's web links, and the licence,
// agreement, acknowledgements, log-files and support-profile buttons, bound to AboutViewModel.

#include "platform/ui/DialogWindow.h"

#include <QPointer>

namespace sv {

class AboutViewModel;

class AboutWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit AboutWindow(AboutViewModel* model, QWidget* parent = nullptr);

private:
    void showSupportPanel();
    void showAgreement();

    AboutViewModel* m_model;
    QPointer<QWidget> m_agreement;
};

} // namespace sv
