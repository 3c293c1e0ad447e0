#pragma once

// One pixelation window of a recording: a rectangle of the screen the recorder pixelates in
// every frame. It opens 400 × 300 points centred on the target screen at "Med"; it is moved by
// dragging and resized from its 16-point corner handle (the top-left corner stays put) down to
// 180 × 70; the strength control and the close button show while the mouse is over it. While
// recording it is click-through: it ignores the mouse and shows only a thin border, which the
// pixelated rectangle includes. Main thread.

#include "recording/Pixelation.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>

namespace sv {

namespace pixelateTexts {
inline const QString low = QStringLiteral("Low");
inline const QString med = QStringLiteral("Med");
inline const QString high = QStringLiteral("High");
inline const QString close = QStringLiteral("×");
inline const QString title = QStringLiteral("Pixelate");
} // namespace pixelateTexts

class RecordingPixelateModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QRect frame READ frame NOTIFY frameChanged)
    Q_PROPERTY(int tier READ tier WRITE setTier NOTIFY tierChanged)
    Q_PROPERTY(bool clickThrough READ isClickThrough WRITE setClickThrough NOTIFY stateChanged)
    Q_PROPERTY(bool hovering READ isHovering WRITE setHovering NOTIFY stateChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY stateChanged)
    Q_PROPERTY(bool resizeHandleVisible READ controlsVisible NOTIFY stateChanged)
    Q_PROPERTY(QStringList tierLabels READ tierLabels CONSTANT)
    Q_PROPERTY(QString closeTitle READ closeTitle CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;
    static constexpr int kMinimumWidth = 180;
    static constexpr int kMinimumHeight = 70;
    static constexpr int kHandle = 16;

    // Centred on `screen` (global points); an empty screen puts it at the origin.
    explicit RecordingPixelateModel(const QRect& screen, QObject* parent = nullptr);

    QRect frame() const { return m_frame; }
    int tier() const { return int(m_tier); }
    // Indexes above 2 are ignored.
    void setTier(int tier);
    int blockPoints() const { return pixelationBlockPoints(m_tier); }
    bool isClickThrough() const { return m_clickThrough; }
    void setClickThrough(bool on);
    bool isHovering() const { return m_hovering; }
    void setHovering(bool on);
    // The strength control, the close button and the resize handle.
    bool controlsVisible() const { return m_hovering && !m_clickThrough; }
    QStringList tierLabels() const;
    QString closeTitle() const { return pixelateTexts::close; }
    QString title() const { return pixelateTexts::title; }

    // A press at `global` (screen) that lies at `local` in the window; then drags and release.
    void mousePressed(const QPoint& global, const QPoint& local);
    void mouseDragged(const QPoint& global);
    void mouseReleased();
    // The window was moved or resized by other means.
    void setFrame(const QRect& frame);

    Q_INVOKABLE void close();

Q_SIGNALS:
    void frameChanged();
    void tierChanged();
    void stateChanged();
    void closeRequested();

private:
    QRect m_frame;
    PixelationTier m_tier = PixelationTier::Med;
    bool m_clickThrough = false;
    bool m_hovering = false;
    bool m_resizing = false;
    bool m_pressed = false;
    QPoint m_pressPoint;
    QRect m_pressFrame;
};

} // namespace sv
