#pragma once

// The window that explains the screen permission, shown when the desktop's screenshot portal
// refused Skyvessel the screen: "Open Settings" asks the portal again and closes the window,
// "Already Granted?" says what to try when the permission was given and captures still fail.

#include "app/ShellServices.h"
#include "platform/WindowModel.h"

#include <functional>

namespace sv {

class PrivacyCaptureViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString line READ line CONSTANT)
public:
    // `requestAccess` asks the desktop for the screen (may block: it runs on a global queue).
    explicit PrivacyCaptureViewModel(ShellServices services = ShellServices::standard(),
                                     std::function<bool()> requestAccess = {},
                                     QObject* parent = nullptr);

    QString heading() const;
    QString line() const;
    QString openSettingsTitle() const;
    QString alreadyGrantedTitle() const;

    Q_INVOKABLE void openPrivacySettings();
    Q_INVOKABLE void alreadyGranted();

private:
    ShellServices m_services;
    std::function<bool()> m_requestAccess;
};

} // namespace sv
