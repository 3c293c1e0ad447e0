#include "connections/pages/WizardS3ViewController.h"
#include "connections/pages/WizardWebDavViewController.h"
#include "connections/wizard/WizardPageFactory.h"

namespace sv {

void registerConnectionPages() {
    WizardPageFactory::registerPage(WizardS3ViewController::kIdentifier, [](QObject* parent) {
        return new WizardS3ViewController(parent);
    });
    WizardPageFactory::registerPage(QStringLiteral("WizardWebdav"), [](QObject* parent) {
        return new WizardWebDavViewController(parent);
    });
    WizardPageFactory::registerPage(QStringLiteral("WizardFastmail"), [](QObject* parent) {
        return new WizardFastmailViewController(parent);
    });
    WizardPageFactory::registerPage(QStringLiteral("WizardNextcloud"), [](QObject* parent) {
        return new WizardNextcloudViewController(parent);
    });
}

} // namespace sv
