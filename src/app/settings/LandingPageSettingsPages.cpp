#include "app/settings/LandingPageSettingsPages.h"

#include "app/VXAppDelegate.h"
#include "settings/SettingsSplitViewController.h"
#include "settings/landing/SettingsLandingPageViewController.h"

namespace sv {

void registerLandingPageSettingsPage() {
    SettingsPageFactory::registerPage(
        SettingsLandingPageViewController::kIdentifier, [](QObject* parent) -> QObject* {
            LandingPageServices services = LandingPageServices::standard();
            services.loadDesign = [](qint64 index, std::function<void()> done) {
                if (VXAppDelegate* app = VXAppDelegate::shared())
                    app->loadLandingPage(quint64(index), [done](SyncOutcome) {
                        if (done)
                            done();
                    });
            };
            services.pushDesign = [](qint64 index, std::function<void()> done) {
                if (VXAppDelegate* app = VXAppDelegate::shared())
                    app->syncLandingPage(quint64(index), [done](SyncOutcome) {
                        if (done)
                            done();
                    });
                else if (done)
                    done();
            };
            return new SettingsLandingPageViewController(std::move(services), parent);
        });
}

} // namespace sv
