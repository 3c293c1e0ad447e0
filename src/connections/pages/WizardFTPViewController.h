#pragma once

// The FTP page: server, user, password, path and URL stored as typed (only the path and the
// password may be empty), and the switches for explicit TLS, passive mode and smaller parts.

#include "connections/pages/WizardFormViewController.h"

namespace sv {

PageDescriptor ftpPageDescriptor();

class WizardFTPViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardFTPViewController(QObject* parent = nullptr)
        : WizardFormViewController(ftpPageDescriptor(), parent) {}
};

} // namespace sv
