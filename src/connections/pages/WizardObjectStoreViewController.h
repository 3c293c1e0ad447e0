#pragma once

// The pages of the object stores with an interface of their own: Azure Blob Storage (SAS
// token), Rackspace Cloud Files (API key, UK or US) and Backblaze B2 (application key).

#include "connections/pages/WizardFormViewController.h"

namespace sv {

PageDescriptor azurePageDescriptor();
PageDescriptor rackspacePageDescriptor();
PageDescriptor backblazePageDescriptor();

class WizardAzureViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardAzureViewController(QObject* parent = nullptr)
        : WizardFormViewController(azurePageDescriptor(), parent) {}
};

class WizardRackspaceViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardRackspaceViewController(QObject* parent = nullptr)
        : WizardFormViewController(rackspacePageDescriptor(), parent) {}
};

class WizardBackblazeViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardBackblazeViewController(QObject* parent = nullptr)
        : WizardFormViewController(backblazePageDescriptor(), parent) {}
};

} // namespace sv
