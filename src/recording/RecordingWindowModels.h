#pragma once

// The models of the small windows around a recording: the screen chooser (whole display on a
// machine with several screens) and the first-run stop help.

#include "platform/WindowModel.h"
#include "recording/RecordingControlRules.h"
#include "recording/RecordingControlTexts.h"

#include <QImage>
#include <QList>
#include <algorithm>
#include <functional>

namespace sv {

class ShortcutRecorderModel;

class ScreenChooserModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(bool selectEnabled READ selectEnabled NOTIFY selectionChanged)
public:
    ScreenChooserModel(QList<RecordingScreen> screens, int preselected, QObject* parent = nullptr)
        : WindowModel(recordingControlTexts::chooserTitle,
                      screenChooserLayout(int(screens.size())).content, parent)
        , m_screens(std::move(screens))
        , m_layout(screenChooserLayout(int(m_screens.size())))
        , m_selected(preselected >= 0 && preselected < m_screens.size()
                         ? preselected
                         : (m_screens.isEmpty() ? -1 : 0)) {
        setKeepsGeometry(false);
    }
    // The tiles' layout, widened so that the title fits above a single tile.
    static QSize initialSize(int screens) {
        const QSize content = screenChooserLayout(screens).content;
        return QSize(std::max(content.width(), 380), content.height());
    }
    const QList<RecordingScreen>& screens() const { return m_screens; }
    const ScreenChooserLayout& layout() const { return m_layout; }
    // The tile's name: the screen's, else "Display N".
    QString tileName(int i) const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index) {
        if (index >= -1 && index < m_screens.size() && index != m_selected) {
            m_selected = index;
            Q_EMIT selectionChanged();
        }
    }
    bool selectEnabled() const { return m_selected >= 0; }
    QString selectTitle() const { return recordingControlTexts::chooserSelect; }
    QString cancelTitle() const { return recordingControlTexts::chooserCancel; }

    Q_INVOKABLE void select() {
        if (m_selected < 0)
            return;
        Q_EMIT chosen(m_selected);
        close();
    }
    Q_INVOKABLE void cancel() {
        Q_EMIT chosen(-1);
        close();
    }

Q_SIGNALS:
    void selectionChanged();
    void chosen(int screen);

private:
    QList<RecordingScreen> m_screens;
    ScreenChooserLayout m_layout;
    int m_selected;
};

class StopHelpModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString shortcutText READ shortcutText NOTIFY shortcutChanged)
public:
    explicit StopHelpModel(std::function<QString()> shortcut, QObject* parent = nullptr);
    QString text() const { return recordingControlTexts::stopHelpText; }
    QString shortcutLabel() const { return recordingControlTexts::stopHelpShortcutLabel; }
    QString continueTitle() const { return recordingControlTexts::stopHelpContinue; }
    // The recording shortcut as stored.
    QString shortcutText() const;
    // The recorder of the recording shortcut ("screenRecordingShortcut"): a shortcut recorded
    // here is stored at once and works for the recording being prepared.
    ShortcutRecorderModel* recorder() const { return m_recorder; }
    // The short movie of a stop played in a loop above the text: a file of the private
    // temporary folder written from the program's resource; empty when it cannot be written.
    static QString moviePath();
    static constexpr QSize kMovieSize{480, 150};
    Q_INVOKABLE void continueRecording() {
        close();
        Q_EMIT continued();
    }

Q_SIGNALS:
    void shortcutChanged();
    void continued();

private:
    std::function<QString()> m_shortcut;
    ShortcutRecorderModel* m_recorder = nullptr;
};

// The webcam preview: a small window above the control window, moved by its background, between
// 80 × 60 and 800 × 600. It spins until the camera's first picture arrives, then shows the
// camera's pictures (mirrored when asked to).
class WebcamPreviewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QPoint position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(QImage frame READ frame NOTIFY frameChanged)
    Q_PROPERTY(bool spinning READ spinning NOTIFY frameChanged)
    Q_PROPERTY(bool mirrored READ mirrored CONSTANT)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
public:
    explicit WebcamPreviewModel(bool mirrored = false, QObject* parent = nullptr)
        : WindowModel(recordingControlTexts::webcamTitle, QSize(320, 240), parent)
        , m_mirrored(mirrored) {
        setKeepsGeometry(false);
    }
    static QSize minimumSize() { return {80, 60}; }
    static QSize maximumSize() { return {800, 600}; }
    // The spinner's place in the 320 × 240 preview.
    static QRect spinnerRect() { return {144, 88, 32, 32}; }
    // Where the preview goes for a choice (top-left of the window).
    QPoint position() const { return m_position; }
    void setPosition(const QPoint& position) {
        if (position != m_position) {
            m_position = position;
            Q_EMIT positionChanged();
        }
    }
    // The newest camera picture as shown (already mirrored); null until the first.
    QImage frame() const { return m_frame; }
    void setCameraFrame(const QImage& picture) {
        m_frame = m_mirrored ? picture.mirrored(true, false) : picture;
        Q_EMIT frameChanged();
    }
    bool spinning() const { return m_frame.isNull(); }
    bool mirrored() const { return m_mirrored; }
    // The window is on screen (set by the window).
    bool shown() const { return m_shown; }
    void setShown(bool shown) {
        if (shown != m_shown) {
            m_shown = shown;
            Q_EMIT shownChanged();
        }
    }

Q_SIGNALS:
    void positionChanged();
    void frameChanged();
    void shownChanged();

private:
    QPoint m_position;
    QImage m_frame;
    bool m_mirrored = false;
    bool m_shown = false;
};

// The help shown before the first pixelation window; Continue asks for the window.
class PixelationHelpModel : public WindowModel {
    Q_OBJECT
public:
    explicit PixelationHelpModel(QObject* parent = nullptr)
        : WindowModel(recordingControlTexts::pixelationHelpTitle, QSize(460, 200), parent) {
        setKeepsGeometry(false);
    }
    QString text() const { return recordingControlTexts::pixelationHelpText; }
    QString continueTitle() const { return recordingControlTexts::pixelationHelpContinue; }
    // cont:
    Q_INVOKABLE void continueToWindow() {
        Q_EMIT continued();
        close();
    }

Q_SIGNALS:
    void continued();
};

} // namespace sv
