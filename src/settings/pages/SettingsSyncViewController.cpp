#include "settings/pages/SettingsSyncViewController.h"

#include "settings/SyncServiceTexts.h"

namespace sv {

namespace {
const QList<int> kSeconds{60, 300, 900, 1800};
} // namespace

SettingsSyncViewController::SettingsSyncViewController(SyncServicePaneServices services, QObject* parent)
    : SyncServicePane(std::move(services), parent) {
    showPane();
}

QList<int> SettingsSyncViewController::intervalSeconds() const {
    return kSeconds;
}

int SettingsSyncViewController::indexForInterval(qint64 seconds) const {
    // Never set: the menu stays as laid out. Any value off the first three is the last item.
    if (seconds == 0)
        return -1;
    for (int i = 0; i < 3; ++i)
        if (kSeconds.at(i) == seconds)
            return i;
    return 3;
}

qint64 SettingsSyncViewController::intervalForIndex(int index) const {
    return index >= 0 && index < 3 ? kSeconds.at(index) : kSeconds.last();
}

QString SettingsSyncViewController::failureText(bool unavailable) const {
    return unavailable ? syncservicetexts::invalidOrUnavailable() : syncservicetexts::invalidCredentials();
}

} // namespace sv
