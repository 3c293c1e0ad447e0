#pragma once

// The Google Cloud Storage page: the bucket, an optional alias (the base of the links) and the
// service account's JSON key file, stored as its plain path. Bucket and key file are required.

#include "connections/pages/WizardFormViewController.h"

namespace sv {

PageDescriptor googleCloudPageDescriptor();

class WizardGoogleCloudViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardGoogleCloudViewController(QObject* parent = nullptr)
        : WizardFormViewController(googleCloudPageDescriptor(), parent) {}
};

} // namespace sv
