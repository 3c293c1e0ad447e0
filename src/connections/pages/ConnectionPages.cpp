#include "connections/pages/WizardAPIViewController.h"
#include "connections/pages/WizardApiKeyViewController.h"
#include "connections/pages/WizardBunnyViewController.h"
#include "connections/pages/WizardCloudLoginViewController.h"
#include "connections/pages/WizardDropboxViewController.h"
#include "connections/pages/WizardDrive2ViewController.h"
#include "connections/pages/WizardFTPViewController.h"
#include "connections/pages/WizardGoogleCloudViewController.h"
#include "connections/pages/WizardManageCloudViewController.h"
#include "connections/pages/WizardObjectStoreViewController.h"
#include "connections/pages/WizardOneDriveViewController.h"
#include "connections/pages/WizardS3CompatibleViewController.h"
#include "connections/pages/WizardS3ViewController.h"
#include "connections/pages/WizardSignInController.h"
#include "connections/pages/WizardSshViewController.h"
#include "connections/pages/WizardWebDavViewController.h"
#include "connections/pages/WizardiCloudController.h"
#include "connections/wizard/WizardPageFactory.h"

namespace sv {

namespace {

template <class Page> void registerFormPage(const QString& identifier) {
    WizardPageFactory::registerPage(identifier, [](QObject* parent) { return new Page(parent); });
}

} // namespace

void registerConnectionPages() {
    WizardPageFactory::registerPage(WizardDrive2ViewController::kIdentifier, [](QObject* parent) {
        return new WizardDrive2ViewController(parent);
    });
    WizardPageFactory::registerPage(WizardOneDriveViewController::kIdentifier, [](QObject* parent) {
        return new WizardOneDriveViewController(parent);
    });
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
    registerFormPage<WizardSCPViewController>(QStringLiteral("WizardSCP"));
    registerFormPage<WizardSCPNewViewController>(QStringLiteral("WizardSCPNew"));
    registerFormPage<WizardSFTPViewController>(QStringLiteral("WizardSFTP"));
    registerFormPage<WizardFTPViewController>(QStringLiteral("WizardFTP"));
    registerFormPage<WizardCustomS3ViewController>(QStringLiteral("WizardCustomS3"));
    registerFormPage<WizardMinioViewController>(QStringLiteral("WizardMinio"));
    registerFormPage<WizardAlibabaViewController>(QStringLiteral("WizardAlibaba"));
    registerFormPage<WizardFilebaseViewController>(QStringLiteral("WizardFilebase"));
    registerFormPage<WizardiDriveConnectionViewController>(QStringLiteral("WizardIDrive"));
    registerFormPage<WizardMegaViewController>(QStringLiteral("WizardMega"));
    registerFormPage<WizardScalewayViewController>(QStringLiteral("WizardScaleway"));
    registerFormPage<WizardHetznerViewController>(QStringLiteral("WizardHetzner"));
    registerFormPage<WizardLinodeViewController>(QStringLiteral("WizardLinode"));
    registerFormPage<WizardContaboViewController>(QStringLiteral("WizardContabo"));
    registerFormPage<WizardSpacesConnectionViewController>(QStringLiteral("WizardSpaces"));
    registerFormPage<WizardAzureViewController>(QStringLiteral("WizardAzure"));
    registerFormPage<WizardRackspaceViewController>(QStringLiteral("WizardRackspace"));
    registerFormPage<WizardBackblazeViewController>(QStringLiteral("WizardB2"));
    registerFormPage<WizardGoogleCloudViewController>(QStringLiteral("WizardGoogleCloud"));
    registerFormPage<WizardBunnyViewController>(QStringLiteral("WizardBunny"));
    registerFormPage<WizardAPIViewController>(QStringLiteral("WizardAPI"));
    registerFormPage<WizardImgbbController>(QStringLiteral("WizardImgbb"));
    registerFormPage<WizardVgyController>(QStringLiteral("WizardVgy"));
    registerFormPage<WizardLensdumpController>(QStringLiteral("WizardLensdump"));
    registerFormPage<WizardHorizonController>(QStringLiteral("WizardHorizon"));
    registerFormPage<WizardWetransferViewController>(QStringLiteral("WizardWetransfer"));
    registerFormPage<WizardKDriveController>(QStringLiteral("WizardKDrive"));
    registerFormPage<WizardKoofrController>(QStringLiteral("WizardKoofr"));
    registerFormPage<WizardiCloudController>(WizardiCloudController::kIdentifier);
    registerFormPage<WizardZohoController>(WizardZohoController::kIdentifier);
    registerFormPage<WizardPcloudController>(WizardPcloudController::kIdentifier);
    registerFormPage<WizardFlickrController>(WizardFlickrController::kIdentifier);
    registerFormPage<WizardImgurController>(WizardImgurController::kIdentifier);
    registerFormPage<WizardBoxViewController>(WizardBoxViewController::kIdentifier);
    registerFormPage<WizardManageCloudViewController>(WizardManageCloudViewController::kIdentifier);
    registerFormPage<WizardCloudLoginViewController>(WizardCloudLoginViewController::kIdentifier);
    registerFormPage<WizardDropboxViewController>(WizardDropboxViewController::kIdentifier);
}

} // namespace sv
