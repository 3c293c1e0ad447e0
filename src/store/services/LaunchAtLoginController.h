#pragma once

// Whether the application starts when the user logs in, as an XDG autostart entry. The General
// settings page makes one controller, shows startAtLogin in a check box and applies it on save.
//
// Whatever identifier a caller sets, the controller acts on the application's own desktop-file
// id (helperIdentifier()); while no identifier is set it answers false and changes nothing.
// Observers are told of "startAtLogin" and "enabled" by hand: setStartAtLogin() emits both
// signals on every call, also when a value did not change.

#include "store/services/AutostartEntry.h"

#include <QObject>
#include <QString>
#include <optional>

namespace sv {

class LaunchAtLoginController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool startAtLogin READ startAtLogin WRITE setStartAtLogin NOTIFY startAtLoginChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    static inline const QString kHelperIdentifier = QStringLiteral("net.lumeno.Skyvessel");
    static inline const QString kApplicationName = QStringLiteral("Skyvessel");

    explicit LaunchAtLoginController(QObject* parent = nullptr);
    explicit LaunchAtLoginController(const QString& identifier, QObject* parent = nullptr);
    ~LaunchAtLoginController() override;

    // The desktop-file id of the autostart entry (the application's own).
    static QString helperIdentifier();
    // What the entry starts: the installed program, the application's name and icon.
    static autostart::EntryFields entryFields();

    std::optional<QString> identifier() const { return m_identifier; }
    // Stores it; a non-empty one queries startAtLogin and logs whether the launcher is
    // configured to start at login.
    void setIdentifier(const std::optional<QString>& identifier);

    // True when the entry exists and is not disabled. Brings `enabled` up to date (emitting
    // enabledChanged when it changes).
    bool startAtLogin();
    // Writes or removes the entry. `enabled` becomes the flag on success and false on failure
    // (logged as "Launch at login: …").
    void setStartAtLogin(bool flag);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool flag) { setStartAtLogin(flag); }

Q_SIGNALS:
    void startAtLoginChanged();
    void enabledChanged();

private:
    std::optional<QString> m_identifier;
    bool m_enabled = false;
};

} // namespace sv
