#pragma once

// A one-line label that never asks for more room than it gets: text that does not fit ends in
// "…" (or is cut where the elide mode says), and the whole text shows as its tool tip then. Its
// preferred width is the whole text; its minimum width a few characters, so a long name cannot
// widen a window or a row.

#include <QLabel>

namespace sv {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // Hides QLabel::setText, so the tool tip follows the text.
    void setText(const QString& text);
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_mode; }
    // The whole text is the tool tip even when it fits.
    void setToolTipAlways(bool always);
    // The text as drawn at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshToolTip();

    Qt::TextElideMode m_mode = Qt::ElideRight;
    bool m_toolTipAlways = false;
};

} // namespace sv
