#pragma once

// The pages whose credential is an API key or token: ImgBB, vgy, Lensdump, Horizon and
// WeTransfer (the key alone), kDrive (token, drive id and folder) and Koofr (user name and app
// password).

#include "connections/pages/WizardFormViewController.h"

namespace sv {

// The descriptor of "WizardImgbb", "WizardVgy", "WizardLensdump", "WizardHorizon",
// "WizardWetransfer", "WizardKDrive" or "WizardKoofr".
PageDescriptor apiKeyPageDescriptor(const QString& identifier);

class WizardImgbbController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardImgbbController(QObject* parent = nullptr)
        : WizardFormViewController(apiKeyPageDescriptor(QStringLiteral("WizardImgbb")), parent) {}
};

class WizardVgyController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardVgyController(QObject* parent = nullptr)
        : WizardFormViewController(apiKeyPageDescriptor(QStringLiteral("WizardVgy")), parent) {}
};

class WizardLensdumpController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardLensdumpController(QObject* parent = nullptr)
        : WizardFormViewController(apiKeyPageDescriptor(QStringLiteral("WizardLensdump")), parent) {
    }
};

class WizardHorizonController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardHorizonController(QObject* parent = nullptr)
        : WizardFormViewController(apiKeyPageDescriptor(QStringLiteral("WizardHorizon")), parent) {}
};

class WizardWetransferViewController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardWetransferViewController(QObject* parent = nullptr)
        : WizardFormViewController(apiKeyPageDescriptor(QStringLiteral("WizardWetransfer")),
                                   parent) {}
};

// kDrive fills in the folder and reads a drive id out of a pasted link before it checks the
// form.
class WizardKDriveController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardKDriveController(QObject* parent = nullptr)
        : WizardFormViewController(apiKeyPageDescriptor(QStringLiteral("WizardKDrive")), parent) {}
    bool validateInput() override;
};

class WizardKoofrController : public WizardFormViewController {
    Q_OBJECT
public:
    explicit WizardKoofrController(QObject* parent = nullptr)
        : WizardFormViewController(apiKeyPageDescriptor(QStringLiteral("WizardKoofr")), parent) {}
};

} // namespace sv
