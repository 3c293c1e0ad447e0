#pragma once

// The HTTP API page: the whole exchange with a service of the user's own in one record (the
// upload request, how the link is read from the answer, how an upload is deleted, which files
// go), thirteen keys written on every save, and the Basic password as the connection's secret.
// The file field takes input only for multipart bodies; troubleshooting opens diagnostics.

#include "connections/pages/WizardFormViewController.h"

namespace sv {

PageDescriptor apiPageDescriptor();

class WizardAPIViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardAPIViewController(QObject* parent = nullptr)
        : WizardFormViewController(apiPageDescriptor(), parent) {}

    Q_INVOKABLE void troubleshooting();
};

} // namespace sv
