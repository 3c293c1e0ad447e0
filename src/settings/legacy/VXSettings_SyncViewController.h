#pragma once

// The older window's "Sync" pane (tag 5): the sync-service account form with a five-step
// interval menu (30 seconds to 30 minutes) and switches for the two options. Its sign-in texts
// begin with "Unable to log in: ".

#include "settings/SyncServicePane.h"

namespace sv {

class VXSettings_SyncViewController : public SyncServicePane {
    Q_OBJECT
    Q_PROPERTY(QString statusMessageLoggedIn READ statusMessageLoggedIn CONSTANT)
public:
    static inline const QString kIdentifier = QStringLiteral("VXSettings_SyncViewController");
    // The menu's item as the pane is laid out: 5 minutes.
    static constexpr int kResourceIntervalIndex = 2;

    explicit VXSettings_SyncViewController(SyncServicePaneServices services = SyncServicePaneServices::standard(),
                                           QObject* parent = nullptr);

    // Part of the layout; nothing writes it.
    QString statusMessageLoggedIn() const { return {}; }

protected:
    QList<int> intervalSeconds() const override;
    int resourceIntervalIndex() const override { return kResourceIntervalIndex; }
    int indexForInterval(qint64 seconds) const override;
    qint64 intervalForIndex(int index) const override;
    QString failureText(bool unavailable) const override;
    bool resetsViewsWhenSignedOut() const override { return false; }
};

} // namespace sv
