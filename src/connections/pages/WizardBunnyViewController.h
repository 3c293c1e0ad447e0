#pragma once

// The Bunny Storage page: the storage zone, its access key, the pull zone's host and one of the
// nine storage regions (no choice stores the main region, the empty code).

#include "connections/pages/WizardFormViewController.h"

namespace sv {

PageDescriptor bunnyPageDescriptor();

class WizardBunnyViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardBunnyViewController(QObject* parent = nullptr)
        : WizardFormViewController(bunnyPageDescriptor(), parent) {}
};

} // namespace sv
