#include "settings/legacy/VXSettings_SyncViewController.h"

#include "settings/SyncServiceTexts.h"

namespace sv {

namespace {
const QList<int> kSeconds{30, 60, 300, 900, 1800};
} // namespace

VXSettings_SyncViewController::VXSettings_SyncViewController(SyncServicePaneServices services, QObject* parent)
    : SyncServicePane(std::move(services), parent) {
    showPane();
}

QList<int> VXSettings_SyncViewController::intervalSeconds() const {
    return kSeconds;
}

int VXSettings_SyncViewController::indexForInterval(qint64 seconds) const {
    for (int i = 0; i < kSeconds.size(); ++i)
        if (kSeconds.at(i) == seconds)
            return i;
    return -1;
}

qint64 VXSettings_SyncViewController::intervalForIndex(int index) const {
    // The first item and anything outside the menu store its first value.
    return index >= 1 && index < kSeconds.size() ? kSeconds.at(index) : kSeconds.first();
}

QString VXSettings_SyncViewController::failureText(bool unavailable) const {
    return syncservicetexts::legacyPrefix() + (unavailable ? syncservicetexts::invalidOrUnavailable()
                                                           : syncservicetexts::invalidCredentials());
}

} // namespace sv
