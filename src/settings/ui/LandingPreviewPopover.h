#pragma once

// The preview of a built-in landing-page template: a borderless window of 500 × 360 points
// beside the settings window that never takes the keyboard, showing the template filled with
// the sample values.

#include <QFrame>

namespace sv {

class LandingWebPreview;

class LandingPreviewPopover : public QFrame {
    Q_OBJECT
public:
    explicit LandingPreviewPopover(QWidget* anchor);

    LandingWebPreview* preview() const { return m_preview; }
    // Shows `html` beside the anchor's window (to its right, centred on it).
    void showHtml(const QString& html);

Q_SIGNALS:
    // The pointer left the preview after it had been over it.
    void mouseExited();

protected:
    void leaveEvent(QEvent* event) override;

private:
    QWidget* m_anchor;
    LandingWebPreview* m_preview;
};

} // namespace sv
