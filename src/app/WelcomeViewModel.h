#pragma once

// The welcome window of the first start: what Skyvessel is for and how it is used (the tray
// menu's Capture items, hot keys on the Shortcuts page, with a button to that page), the user
// guide, and Continue, which opens the connection wizard. Its last line reads as the user's
// connections stand: the first one to set up, or the ones that are ready.

#include "app/ShellServices.h"
#include "platform/WindowModel.h"

#include <QString>

namespace sv {

class WelcomeViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString introduction READ introduction CONSTANT)
    Q_PROPERTY(QString howTo READ howTo CONSTANT)
    Q_PROPERTY(QString nextStep READ nextStep NOTIFY nextStepChanged)
    Q_PROPERTY(QString userGuideTitle READ userGuideTitle CONSTANT)
    Q_PROPERTY(QString continueTitle READ continueTitle CONSTANT)
    Q_PROPERTY(QString shortcutsTitle READ shortcutsTitle CONSTANT)
public:
    explicit WelcomeViewModel(ShellServices services = ShellServices::standard(), QObject* parent = nullptr);

    QString heading() const;
    QString introduction() const;
    // How: the tray menu's Capture items, the hot keys of the Shortcuts page.
    QString howTo() const;
    QString nextStep() const { return m_nextStep; }
    QString userGuideTitle() const;
    QString continueTitle() const;
    QString shortcutsTitle() const;

    // Reads the connections again (each showing).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openUserGuide();
    // Opens the settings window at its Shortcuts page; the welcome stays.
    Q_INVOKABLE void openShortcuts();
    // Opens the connection wizard and closes the welcome.
    Q_INVOKABLE void continueSetup();
    // The window went, however it was closed.
    Q_INVOKABLE void closed();

Q_SIGNALS:
    void nextStepChanged();

private:
    ShellServices m_services;
    QString m_nextStep;
};

} // namespace sv
