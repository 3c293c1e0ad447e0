#pragma once

// A settings page's own stores (a plain and an encrypted user-defaults file in a folder of its
// own), recording alerts and opener, and the page services over them.

#include "RecordingAlerts.h"
#include "RecordingUrlOpener.h"
#include "TestEnvironment.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsPageServices.h"

#include <QUuid>
#include <memory>

namespace sv::test {

struct SettingsFixture {
    SettingsFixture()
        : plain(makeFolder(QStringLiteral("settings-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces)) +
                QStringLiteral("/defaults.plist"))
        , secure(plain) {
        secure.setSecret(QStringLiteral("settings-test-secret"));
    }

    SettingsPageServices services() {
        return SettingsPageServices{
            .stores = {plain, secure},
            .urls = urls,
            .alerts = alerts,
            .openWindow = [this](const QString& name) { opened << name; },
            .setUpWiggle = [this] { ++wiggleSetUps; },
            .invalidateDraggingWindow = [this] { ++zoneInvalidations; },
            .isCommandAvailable =
                [this](const QString& command) {
                    lookedUp << command;
                    return commandFound;
                },
            .reloadObserverStatus = [this] { ++observerReloads; },
            .dragsVisible = [] { return true; },
        };
    }

    UserDefaults plain;
    SecureDefaults secure;
    std::shared_ptr<RecordingAlerts> alerts = std::make_shared<RecordingAlerts>();
    std::shared_ptr<RecordingUrlOpener> urls = std::make_shared<RecordingUrlOpener>();
    QStringList opened;
    QStringList lookedUp;
    int wiggleSetUps = 0;
    int zoneInvalidations = 0;
    int observerReloads = 0;
    bool commandFound = false;
};

} // namespace sv::test
