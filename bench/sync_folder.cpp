// The settings and landing-page synchronisation through a sync folder, timed inside one process:
// push and load of every synchronised setting (each with a value, the encrypted ones through the
// encrypted store), and push and load of a landing page of SIZE bytes with its preview, each
// ROUNDS times. Loads are confirmed at once. Before each load the local values are changed (not
// timed), so that every load really writes. Prints the median of each in seconds:
//
//   sync_folder FOLDER ROUNDS SIZE
//   settings 96 travel 89
//   push-settings 0.004211
//   …
// bench/sync-folder runs it next to the same file work done by Python's plistlib.
#include "app/LandingPageSync.h"
#include "app/SettingsSync.h"
#include "app/SyncedSettings.h"
#include "links/VXLandingPageService.h"
#include "platform/AlertService.h"
#include "platform/ApplicationSecret.h"
#include "platform/Log.h"
#include "platform/SecureDefaults.h"
#include "platform/SyncFolder.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sv;

namespace {

// Confirms every question at once (on a later turn of the loop, as a person would).
class Confirming final : public AlertService {
protected:
    void present(const Alert& alert) override {
        AlertResponse response;
        response.buttonIndex = 0;
        response.buttonTitle = alert.buttons.value(0);
        finishLater(response);
    }
};

QStringList distinctKeys() {
    QStringList keys;
    QSet<QString> seen;
    for (const QString& key : syncedsettings::syncedSettingsKeys())
        if (!seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    return keys;
}

// One of two sets of values for every setting, of the kinds such settings have.
void storeSettings(const QStringList& keys, int variant) {
    SecureDefaults& secure = SecureDefaults::standard();
    Dict plain;
    Dict encrypted;
    int n = 0;
    for (const QString& key : keys) {
        QVariant value;
        if (key.endsWith(QLatin1String("Shortcut")) ||
            key == QLatin1String("screenRecordingDefaults"))
            value = QByteArray(180, char('a' + variant));
        else if (++n % 3 == 0)
            value = qint64(n * 10 + variant);
        else if (n % 3 == 1)
            value = QStringLiteral("%1 value %2").arg(key).arg(variant);
        else
            value = bool(variant);
        (syncedsettings::isEncrypted(key) ? encrypted : plain).insert(key, value);
    }
    UserDefaults::standard().update([&](Dict& values) -> Status {
        for (auto it = plain.cbegin(); it != plain.cend(); ++it)
            values.insert(it.key(), it.value());
        return {};
    });
    secure.update(encrypted.keys(), [&](Dict& values) -> Status {
        for (auto it = encrypted.cbegin(); it != encrypted.cend(); ++it)
            values.insert(it.key(), it.value());
        return {};
    });
}

double seconds(const std::function<void(SettingsSync::Done)>& start) {
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    start([&finished](SyncOutcome outcome) {
        if (outcome != SyncOutcome::Completed) {
            std::fprintf(stderr, "sync_folder: an operation did not complete\n");
            std::exit(1);
        }
        finished = true;
        QCoreApplication::quit();
    });
    if (!finished)
        QCoreApplication::exec();
    return double(clock.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QByteArray pageOf(qint64 size, char fill) {
    QByteArray page = "<!DOCTYPE html><html><body><p>";
    page += QByteArray(size - page.size() - 18, fill);
    page += "</p></body></html>";
    return page;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: sync_folder FOLDER ROUNDS SIZE\n");
        return 2;
    }
    log::setConsoleEnabled(false);
    const int rounds = args.at(2).toInt();
    const qint64 size = args.at(3).toLongLong();
    SecureDefaults::standard().setSecret(makeApplicationSecret());
    if (const Status set = SyncFolder::shared().setFolder(args.at(1)); !set) {
        std::fprintf(stderr, "sync_folder: %s\n", set.error().message.toUtf8().constData());
        return 1;
    }
    AlertService::setShared(std::make_shared<Confirming>());
    SettingsSync settings(SyncFolder::shared(), SecureDefaults::standard());
    LandingPageSync pages(SyncFolder::shared());

    const QStringList keys = distinctKeys();
    storeSettings(keys, 0);
    const Dict pushed = settings.settingsToPush();
    std::printf("settings %lld travel %lld\n", qint64(keys.size()), qint64(pushed.size()));
    std::vector<double> push, load, pushPage, loadPage;
    for (int i = 0; i < rounds; ++i)
        push.push_back(seconds([&](SettingsSync::Done d) { settings.syncUserDefaults(d); }));
    for (int i = 0; i < rounds; ++i) {
        storeSettings(keys, 1);
        load.push_back(seconds([&](SettingsSync::Done d) { settings.loadUserDefaults(d); }));
    }
    if (settings.settingsToPush() != pushed) {
        std::fprintf(stderr, "sync_folder: the load did not bring the pushed settings back\n");
        return 1;
    }

    const QByteArray preview(200 * 1024, char(0x5a));
    VXLandingPageService::storeCustomLandingPage(QString::fromLatin1(pageOf(size, 'a')), 0);
    QFile image(VXLandingPageService::previewImagePathForCustomLandingPage(0));
    if (!image.open(QIODevice::WriteOnly) || image.write(preview) != preview.size())
        return 1;
    image.close();
    for (int i = 0; i < rounds; ++i)
        pushPage.push_back(seconds([&](SettingsSync::Done d) { pages.syncLandingPage(0, d); }));
    for (int i = 0; i < rounds; ++i) {
        VXLandingPageService::storeCustomLandingPage(QString::fromLatin1(pageOf(size, 'b')), 0);
        loadPage.push_back(seconds([&](SettingsSync::Done d) { pages.loadLandingPage(0, d); }));
    }
    if (VXLandingPageService::customLandingPage().toLatin1() != pageOf(size, 'a')) {
        std::fprintf(stderr, "sync_folder: the load did not bring the pushed page back\n");
        return 1;
    }
    std::printf("push-settings %.6f\nload-settings %.6f\npush-lp %.6f\nload-lp %.6f\n",
                median(push), median(load), median(pushPage), median(loadPage));
    return 0;
}
