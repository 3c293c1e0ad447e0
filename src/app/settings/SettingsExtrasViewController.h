#pragma once

// The Updates page of the settings window ("VC_Updates", also reached as "VC_Extras"): the
// version and how the application is updated. The system's package manager updates it, so the
// page has no update channels and no check of its own.

#include "platform/WindowModel.h"

namespace sv {

class SettingsExtrasViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)
    Q_PROPERTY(QString updatesText READ updatesText CONSTANT)
public:
    static inline const QString kIdentifier = QStringLiteral("VC_Updates");
    explicit SettingsExtrasViewController(QObject* parent = nullptr);

    // "Release 5.0.0 (Build 1)"
    QString versionLabel() const;
    static QString versionLabel(const QString& shortVersion, const QString& build);
    QString updatesText() const;
};

} // namespace sv
