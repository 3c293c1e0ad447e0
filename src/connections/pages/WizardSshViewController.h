#pragma once

// The pages of the connections over SSH: the older SCP type (a key pair), the newer SCP type
// and SFTP (a private key). Host, user, path and URL are required; the password is also the
// key's passphrase. A "~" in the path becomes the user's home folder, SFTP paths end in "/",
// and an address without a scheme gets "http://".

#include "connections/pages/WizardFormViewController.h"

namespace sv {

// The descriptor of "WizardSCP", "WizardSCPNew" or "WizardSFTP".
PageDescriptor sshPageDescriptor(const QString& identifier);

class WizardSCPViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardSCPViewController(QObject* parent = nullptr)
        : WizardFormViewController(sshPageDescriptor(QStringLiteral("WizardSCP")), parent) {}
};

class WizardSCPNewViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardSCPNewViewController(QObject* parent = nullptr)
        : WizardFormViewController(sshPageDescriptor(QStringLiteral("WizardSCPNew")), parent) {}
};

class WizardSFTPViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardSFTPViewController(QObject* parent = nullptr)
        : WizardFormViewController(sshPageDescriptor(QStringLiteral("WizardSFTP")), parent) {}
};

} // namespace sv
