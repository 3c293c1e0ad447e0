#pragma once

// The pages of the S3-compatible stores: those whose endpoint the user types (custom S3, MinIO,
// Alibaba, IDrive e2) or that the transport knows (Filebase), and those that offer the
// provider's regions (MEGA, Scaleway, Hetzner, Linode, Contabo, Spaces), whose rows come from
// the S3 family's table. All keep the secret key under the "s3" account and are named after
// their bucket.

#include "connections/pages/WizardFormViewController.h"

namespace sv {

// The descriptor of one of the eleven page identifiers ("WizardCustomS3", "WizardMega", ...).
PageDescriptor s3CompatiblePageDescriptor(const QString& identifier);
// The identifiers, in the order of the chooser.
QStringList s3CompatiblePageIdentifiers();

class WizardCustomS3ViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardCustomS3ViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardCustomS3")),
                                   parent) {}
};

class WizardMinioViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardMinioViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardMinio")),
                                   parent) {}
};

class WizardAlibabaViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardAlibabaViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardAlibaba")),
                                   parent) {}
};

class WizardFilebaseViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardFilebaseViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardFilebase")),
                                   parent) {}
};

class WizardiDriveConnectionViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardiDriveConnectionViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardIDrive")),
                                   parent) {}
};

class WizardMegaViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardMegaViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardMega")),
                                   parent) {}
};

class WizardScalewayViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardScalewayViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardScaleway")),
                                   parent) {}
};

class WizardHetznerViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardHetznerViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardHetzner")),
                                   parent) {}
};

class WizardLinodeViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardLinodeViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardLinode")),
                                   parent) {}
};

class WizardContaboViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardContaboViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardContabo")),
                                   parent) {}
};

class WizardSpacesConnectionViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardSpacesConnectionViewController(QObject* parent = nullptr)
        : WizardFormViewController(s3CompatiblePageDescriptor(QStringLiteral("WizardSpaces")),
                                   parent) {}
};

} // namespace sv
