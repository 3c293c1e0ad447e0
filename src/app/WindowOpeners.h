#pragma once

// The application's windows, opened on demand by name. Each opener creates its window the first
// time, keeps it, and every time shows it, makes it key, brings it to the front and activates the
// application, with the opener's own extras (closing the popover first, a usage event, centring).
// The widgets live in the ui layer behind WindowHost; this class holds the rules.

#include "platform/Error.h"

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
    // Makes the window for these inputs (`--show NAME ARGS`); by default as without them.
    virtual bool createWindow(const QString& name, const QStringList& arguments) {
        return arguments.isEmpty() ? createWindow(name) : false;
    }
    // Shows it, makes it key and brings it to the front, centred on the screen when asked.
    virtual void showWindow(const QString& name, bool centre) = 0;
    // Closes the window and lets it go; the next opening makes a new one.
    virtual void releaseWindow(const QString& name) = 0;
    virtual void activateApplication() = 0;
};

namespace windows {
inline const QString settings = QStringLiteral("settings");
// The older settings window with a tool bar; `older-settings:TAG` opens it on pane TAG (0-6).
inline const QString olderSettings = QStringLiteral("older-settings");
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
// The page `--show wizard --page ID` (or `--show wizard:ID`) and `--show settings:ID` open on.
inline const QString pageOption = QStringLiteral("--page");
// The record `--show create-safe --record ID` opens the window for.
inline const QString recordOption = QStringLiteral("--record");
// A link in large type across the screen.
inline const QString largeType = QStringLiteral("large-type");
// The drop zone (the large centre box) and the wiggle detector's radial panel, for a look;
// drops on them are not taken.
inline const QString dropZone = QStringLiteral("drop-zone");
inline const QString radialPanel = QStringLiteral("radial-panel");
// The connection chooser, for a made-up pending "example.png" whose choice is only logged.
inline const QString connectionChooser = QStringLiteral("connection-chooser");
// The trim editor of a recording (`--show video-editor PATH`, or `video-editor:PATH`).
inline const QString videoEditor = QStringLiteral("video-editor");
// A photo or a scan from the phone, taken from the clipboard or a drop.
inline const QString importDevice = QStringLiteral("import-device");
// The older annotation window on a generated sample picture, or on a picture file
// (`--show annotation-legacy --image PATH`).
inline const QString annotationLegacy = QStringLiteral("annotation-legacy");
inline const QString imageOption = QStringLiteral("--image");
// The annotation editor on a generated sample picture, Upload disabled.
inline const QString annotationEditor = QStringLiteral("annotation-editor");
// The editor's introduction, and the custom redaction rule sheet adding a rule to the stored list.
inline const QString annotationIntro = QStringLiteral("annotation-intro");
inline const QString annotationRuleSheet = QStringLiteral("annotation-rule-sheet");
// The recording's first-run stop help and the screen chooser of a whole-display recording.
inline const QString recordingStopHelp = QStringLiteral("recording-stop-help");
inline const QString recordingScreenChooser = QStringLiteral("recording-screen-chooser");
inline const QString webcamPreview = QStringLiteral("webcam-preview");
// The keystroke overlay of recordings, with two sample bezels.
inline const QString keystrokeOverlay = QStringLiteral("keystroke-overlay");
// One pixelation window of recordings, centred on the primary screen.
inline const QString pixelation = QStringLiteral("pixelation");
// The help shown before the first pixelation window.
inline const QString pixelationHelp = QStringLiteral("pixelation-help");
// What the screen permission is about, shown when the desktop refused it.
inline const QString privacyCapture = QStringLiteral("privacy-capture");
// The file-name pattern editor for the global patterns, on its own.
inline const QString patternEditor = QStringLiteral("pattern-editor");
// A sheet of the Uploads page on its own (`--show uploads-sheet:NAME`, the advanced shortener's
// without a name): randomLength, encryption, automaticDeletion, shortener-1 … shortener-10.
inline const QString uploadsSheet = QStringLiteral("uploads-sheet");
// The history's tag manager, with its own view model; `manage-tags:rule` and `manage-tags:icon`
// open it with the rule or icon sheet of its first tag.
inline const QString manageTags = QStringLiteral("manage-tags");
// The passphrase sheet of the connection and preferences exports, on its own (the passphrase is
// only logged).
inline const QString exportPassphrase = QStringLiteral("export-passphrase");
// The older connection pane in a window of its own (`legacy-connections:SHEET` also opens one of
// its sheets on the selected connection: edit, rename, shortcut, export, import, test).
inline const QString legacyConnections = QStringLiteral("legacy-connections");
// The edit page of a stored connection (`--show edit-connection:KEY`), as the connection list
// opens it.
inline const QString editConnection = QStringLiteral("edit-connection");
// The popover by the tray icon (opened by the icon's model, not by a window host).
inline const QString popover = QStringLiteral("popover");
// The popover's list alone, for `skyvessel --grab popover-list OUT.png`.
inline const QString popoverList = QStringLiteral("popover-list");
// The list-style history window, a second front end over the history.
inline const QString listHistory = QStringLiteral("list-history");
} // namespace windows

struct WindowOpenerRule {
    QString name;
    bool closesPopover = false;
    QString usageEvent;          // recorded before the window shows; empty: none
    bool activatesFirst = false; // activate the application before showing
    bool centres = false;
    QString postsAfterPopover; // a notification posted right after `closePopover`
    // The inputs `--show NAME` takes for this window: options with a value ("--record") and
    // whether one plain value follows the name (a link).
    QStringList options{};
    bool takesValue = false;
    QString valueName{};        // how the usage names that value
    bool valueOptional = false; // the window has a value of its own when none is given
    // Posted after the window shows when it is opened without inputs (the wizard starts on its
    // chooser again, also when it was open on another page); empty: nothing.
    QString postsWhenShown{};
};

class WindowOpeners {
public:
    // Every window that can be opened by name, with its rule.
    static const QList<WindowOpenerRule>& rules();
    static QStringList names();
    static const WindowOpenerRule* rule(const QString& name);

    // `--show NAME [ARGS]` read from a command line: the name, the window's inputs, and how
    // many arguments that took (from `--show` on). An unknown or missing name gives an Error
    // whose message lists every name with its inputs.
    struct ShowRequest {
        QString name;
        QStringList arguments;
        qsizetype used = 0;
    };
    static Result<ShowRequest> parseShow(const QStringList& arguments, qsizetype at);
    // Every `--show` of a command line read as above; the first Error.
    static Status checkShowArguments(const QStringList& arguments);
    // Every name `--show` takes (the popover too), with its inputs: "create-safe [--record ID]".
    static QStringList usageLines();

    void setHost(std::shared_ptr<WindowHost> host);
    WindowHost* host() const { return m_host.get(); }

    // False (and a log line) for an unknown name or a window this build does not have.
    bool open(const QString& name, const QStringList& arguments = {});
    // The dismiss handlers: closes and releases the window when there is one.
    void dismiss(const QString& name);

private:
    std::shared_ptr<WindowHost> m_host;
};

} // namespace sv
