#pragma once

// The settings window's sync-service account scene ("VC_SyncService", reached by name; the
// sidebar has no row for it): the account form with a four-step interval menu (1 to 30 minutes)
// and check boxes for the two options.

#include "settings/SyncServicePane.h"

namespace sv {

class SettingsSyncViewController : public SyncServicePane {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("VC_SyncService");
    // The menu's item as the scene is laid out: 5 minutes.
    static constexpr int kResourceIntervalIndex = 1;

    explicit SettingsSyncViewController(SyncServicePaneServices services = SyncServicePaneServices::standard(),
                                        QObject* parent = nullptr);

protected:
    QList<int> intervalSeconds() const override;
    int resourceIntervalIndex() const override { return kResourceIntervalIndex; }
    int indexForInterval(qint64 seconds) const override;
    qint64 intervalForIndex(int index) const override;
    QString failureText(bool unavailable) const override;
    bool resetsViewsWhenSignedOut() const override { return true; }
};

} // namespace sv
