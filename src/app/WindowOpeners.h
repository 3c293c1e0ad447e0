#pragma once

// The application's windows, opened on demand by name. Each opener creates its window the first
// time, keeps it, and every time shows it, makes it key, brings it to the front and activates the
// application, with the opener's own extras (closing the popover first, a usage event, centring).
// The widgets live in the ui layer behind WindowHost; this class holds the rules.

#include <QString>
#include <QStringList>
#include <memory>

namespace sv {

// What the ui layer provides: one window per name.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual bool hasWindow(const QString& name) const = 0;
    // Makes the window; false when this build has no such window.
    virtual bool createWindow(const QString& name) = 0;
    // Shows it, makes it key and brings it to the front, centred on the screen when asked.
    virtual void showWindow(const QString& name, bool centre) = 0;
    // Closes the window and lets it go; the next opening makes a new one.
    virtual void releaseWindow(const QString& name) = 0;
    virtual void activateApplication() = 0;
};

namespace windows {
inline const QString settings = QStringLiteral("settings");
inline const QString history = QStringLiteral("history");
inline const QString activityLog = QStringLiteral("activity-log");
inline const QString scheduledDeletions = QStringLiteral("scheduled-deletions");
inline const QString whatsNew = QStringLiteral("whats-new");
inline const QString about = QStringLiteral("about");
inline const QString welcome = QStringLiteral("welcome");
inline const QString eula = QStringLiteral("eula");
inline const QString diagnostics = QStringLiteral("diagnostics");
inline const QString survey = QStringLiteral("survey");
inline const QString wizard = QStringLiteral("wizard");
inline const QString composeNote = QStringLiteral("compose-note");
// "Create Access-Restricted URL" for the newest upload with a direct link.
inline const QString createSafe = QStringLiteral("create-safe");
inline const QString screenRecording = QStringLiteral("screen-recording");
} // namespace windows

struct WindowOpenerRule {
    QString name;
    bool closesPopover = false;
    QString usageEvent;           // recorded before the window shows; empty: none
    bool activatesFirst = false;  // activate the application before showing
    bool centres = false;
    QString postsAfterPopover;    // a notification posted right after `closePopover`
};

class WindowOpeners {
public:
    // Every window that can be opened by name, with its rule.
    static const QList<WindowOpenerRule>& rules();
    static QStringList names();

    void setHost(std::shared_ptr<WindowHost> host);
    WindowHost* host() const { return m_host.get(); }

    // False (and a log line) for an unknown name or a window this build does not have.
    bool open(const QString& name);
    // The dismiss handlers: closes and releases the window when there is one.
    void dismiss(const QString& name);

private:
    std::shared_ptr<WindowHost> m_host;
};

} // namespace sv
