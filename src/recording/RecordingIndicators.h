#pragma once

// The signs of work while a recording is finalised and converted: a small floating progress
// window at the top right of the screen (also used, with other texts, for framed screenshots
// and AI file names) and a status item of its own in the tray. This is the state and its rules;
// the widgets in ui/ show it. Window controllers are created on first use and kept.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

namespace sv {

namespace recordingTexts {
inline const QString convertingScreenRecording = QStringLiteral("Converting Screen Recording…");
inline const QString creatingPrettyScreenshot = QStringLiteral("Creating Pretty Screenshot…");
inline const QString generatingFilename = QStringLiteral("✨ Generating Filename ✨");
inline const QString statusItemTitle = QStringLiteral("🎥⏳");
inline const QString statusItemToolTipMp4 =
    QStringLiteral("Converting Screen Recording, please wait…");
inline const QString statusItemToolTipGif =
    QStringLiteral("Converting Screen Recording to GIF, please wait…");
} // namespace recordingTexts

// One progress window (VXConvertingScreenRecordingViewController and its window).
class ProgressWindowModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The text to show next time the window appears; empty means the default text.
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // What the label shows: set when the window appears, not while it stays visible.
    QString labelText() const { return m_label; }
    bool isVisible() const { return m_visible; }
    // Shows the window at the floating level, in front (main thread).
    void show();
    void close();

    // Where the window's top-left corner goes: its top-right corner at the top right of the
    // visible area, inset by 8 × the screen's scale on both axes (top-left coordinates).
    static QPoint topRightOrigin(const QRect& visibleArea, const QSize& window, double scale);

Q_SIGNALS:
    // The window appears after having been closed: refresh the label and the position.
    void appeared();
    // An already visible window is brought to front.
    void raised();
    void closed();

private:
    QString m_text;
    QString m_label;
    bool m_visible = false;
};

class RecordingIndicators : public QObject {
    Q_OBJECT
public:
    struct StatusItem {
        QString title;
        QString toolTip;
        bool inStatusBar = true;
        // While recording: highlighted, with the recording menu (Pause, Resume, Stop).
        bool highlighted = false;
        bool hasMenu = false;
        bool menuPauseVisible = false;
        bool menuResumeVisible = false;
    };
    enum class MenuAction { Pause, Resume, Stop };

    using QObject::QObject;
    ~RecordingIndicators() override;

    // Any thread: off the main thread each call re-sends itself to the main queue.
    void showConvertingScreenRecording();
    void showCreatingPrettyScreenshot();
    void showAskingOpenAIForFilename();
    void hideConvertingScreenRecording();
    void hideAskingOpenAIForFilename();

    // Main thread only.
    void addConvertingMenuBarItem();
    void setConvertingStatusItemGif();
    void clearConvertingStatusItem();
    void hideConvertingStatusItem();
    // setRecordingStatusBarItem: the recording controller's item (its clock and menu), in place
    // of the last one; remove takes it out of the tray.
    void setRecordingStatusBarItem(const StatusItem& item);
    void removeRecordingStatusBarItem();
    // A choice in the recording menu of the item.
    Q_INVOKABLE void activateMenu(MenuAction action) { Q_EMIT menuActivated(action); }

    // Nothing before first use.
    ProgressWindowModel* convertingScreenRecording() const { return m_converting.get(); }
    ProgressWindowModel* askingOpenAIWindow() const { return m_askingOpenAI.get(); }
    // The item of the running or last recording (kept after removal until replaced).
    const std::optional<StatusItem>& recordingStatusBarItem() const { return m_statusItem; }
    int windowControllersCreated() const { return m_created; }

Q_SIGNALS:
    void windowCreated(ProgressWindowModel* window);
    void statusItemChanged();
    void menuActivated(MenuAction action);

private:
    ProgressWindowModel* window(std::unique_ptr<ProgressWindowModel>& slot);
    void showWindow(std::unique_ptr<ProgressWindowModel>& slot, const QString& text);
    void replaceStatusItem(const QString& toolTip);

    std::unique_ptr<ProgressWindowModel> m_converting;
    std::unique_ptr<ProgressWindowModel> m_askingOpenAI;
    std::optional<StatusItem> m_statusItem;
    int m_created = 0;
};

} // namespace sv
